// Base64 with the standard alphabet and "=" padding (RFC 4648).
#pragma once

namespace Sorn {

// A new NUL-terminated text of 4 * ceil(n / 3) characters, freed by the caller with delete[];
// null when it cannot be allocated.
char* EncodeBase64(const unsigned char* data, unsigned n);

// A new byte array (not NUL-terminated) freed by the caller with delete[], its length in n.
// Reading stops at the first "=" or at any character outside the alphabet (a blank, a line
// end); a final partial group of 2 or 3 characters gives 1 or 2 bytes. Null (n = 0) for a null
// text or when the array cannot be allocated.
unsigned char* DecodeBase64(const char* text, unsigned& n);

}  // namespace Sorn
