// The document form of the bit-set words, written one way for requests and answers documents.
#include <vexa/bits.h>

#include <sorn/generic_data_format.h>

namespace Vexa {

bool WriteBitNames(Sorn::GenericDataFormat::Writer& writer, const char* name, const BitFieldInterface& bits) {
  if (!writer.OpenArray(name)) return false;
  for (unsigned n = 1; n <= bits.GetNumberOfBits(); ++n) {
    const char* bit = bits.ToStringBit(n);
    if (bits.Test(n) && bit != nullptr && !writer.ArrayElement(bit)) return false;
  }
  return writer.CloseArray();
}

}  // namespace Vexa
