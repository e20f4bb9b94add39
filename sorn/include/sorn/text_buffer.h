// A text of any length that keeps its room between uses, so that a reader filling one token after
// another allocates only when a longer text arrives than any before it; texts of up to
// INLINE_LENGTH characters need no allocation at all. The text may hold NUL bytes; c_str() is
// always terminated after the last one.
#pragma once

#include <cstring>

namespace Sorn {

class TextBuffer {
 public:
  static constexpr unsigned INLINE_LENGTH = 2048;

  TextBuffer() : Data(Inline), Length(0), Capacity(sizeof Inline) { Inline[0] = '\0'; }
  TextBuffer(const TextBuffer& other);
  TextBuffer& operator=(const TextBuffer& other);
  ~TextBuffer();

  const char* c_str() const { return Data; }
  char* data() { return Data; }
  unsigned size() const { return Length; }
  bool empty() const { return Length == 0; }
  void clear() {
    Length = 0;
    Data[0] = '\0';
  }

  // Each of these leaves the text unchanged and fails with SYSTEM_OUT_OF_MEMORY when no room
  // can be had.
  bool Append(const char* text, unsigned n) {
    if (n >= Capacity - Length && !Grow(n)) return false;
    std::memcpy(Data + Length, text, n);
    Length += n;
    Data[Length] = '\0';
    return true;
  }
  bool Append(char c) { return Append(&c, 1); }
  bool Assign(const char* text, unsigned n) {
    clear();
    return Append(text, n);
  }
  bool Assign(const char* text) { return Assign(text, static_cast<unsigned>(std::strlen(text))); }
  // n characters, of which those past the old end are undefined until written through data().
  bool Resize(unsigned n);

 private:
  // Room for n more characters and the NUL.
  bool Grow(unsigned n);

  char* Data;
  unsigned Length;
  unsigned Capacity;  // bytes at Data, the NUL's included
  char Inline[INLINE_LENGTH + 1];
};

// The value of a token, of any length: Value always points at the whole text, NUL-terminated,
// held by the object itself (a copy holds its own).
class TextValue {
 public:
  TextValue() { Value = Text.c_str(); }
  TextValue(const TextValue& other) : Text(other.Text) { Value = Text.c_str(); }
  TextValue& operator=(const TextValue& other) {
    Text = other.Text;
    Value = Text.c_str();
    return *this;
  }

  const char* Value;

  unsigned ValueLength() const { return Text.size(); }
  void ClearValue() { Text.clear(); }
  // False (SYSTEM_OUT_OF_MEMORY) when no room can be had; the value is then unchanged.
  bool SetValue(const char* text, unsigned n) { return Sync(Text.Assign(text, n)); }
  bool SetValue(const char* text) { return Sync(Text.Assign(text)); }
  bool AppendValue(const char* text, unsigned n) { return Sync(Text.Append(text, n)); }
  bool AppendValue(char c) { return Sync(Text.Append(c)); }

 private:
  bool Sync(bool ok) {
    Value = Text.c_str();
    return ok;
  }

  TextBuffer Text;
};

}  // namespace Sorn
