// Field lists: a list of fields kept as offsets into one text or byte buffer, which is either a
// caller's buffer (read only, not copied) or an owned buffer that grows as fields are appended.
// FieldsBySeparators writes and reads fields separated by characters of its own list (the
// printer packets use FS).
//
// Fields of any length are stored whole: a field that cannot be stored (no memory) is not stored
// at all, and the operation fails with the current error set. The rotating copies of
// GetTextField and GetBinaryField are for short fields; GetWholeField and CopyWholeField give any
// field whole.
#pragma once

#include <sorn/array.h>
#include <sorn/text_buffer.h>

#include <cstdarg>
#include <cstdint>
#include <string_view>

namespace Sorn {

class Fields {
 public:
  struct Field {
    uint32_t begin;
    uint32_t end;  // exclusive
  };

  // Steps in which an owned buffer grows.
  static constexpr unsigned BLOCK = 2048;

  // No owned buffer and no field; the text (if any) is the caller's and is not split.
  Fields();
  explicit Fields(const char* text);
  Fields(const Fields& other);
  Fields& operator=(const Fields& other);
  virtual ~Fields();

  // The text: the owned buffer, else the caller's text (possibly null).
  virtual const char* ToString() const;
  // The text and its length in bytes: the used part of the owned buffer, else the caller's size.
  virtual const unsigned char* GetBinary(unsigned& n) const;
  // Empties the text and the field list, in an owned buffer: the one the list has (whatever it
  // grew to), else a new one of BLOCK bytes.
  virtual void NewString();
  // Rebuilds the field list from the text; a plain list does not split and gives 0.
  virtual unsigned Split();

  // Append a printf-style field, whole; returns its length (0 too when nothing was appended). A
  // list without an owned buffer first moves its fields into one. The formatted text is appended
  // through NewBinaryField, so a subclass that frames fields does so in one place.
  virtual unsigned NewTextField(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual unsigned vNewTextField(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
  // Replace field i, or append empty fields up to i and then the new one. True when field i
  // holds the whole new text (an empty one included); on failure the list is left as it was.
  virtual bool SetTextField(unsigned i, const char* format, ...) __attribute__((format(printf, 3, 4)));
  virtual bool vSetTextField(unsigned i, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
  // Append n bytes (zero bytes when data is null), whole; returns the count (0 too when nothing
  // was appended). The bytes may lie in this list's own text.
  virtual unsigned NewBinaryField(const unsigned char* data, unsigned n);
  // As vSetTextField, with n bytes, which may lie in this list's own text.
  virtual bool SetBinaryField(unsigned i, const unsigned char* data, unsigned n);
  // Take the caller's text (not copied) or n bytes; the field list is emptied, an owned buffer
  // freed, nothing split.
  virtual void SetString(const char* text);
  virtual void SetBinary(const unsigned char* data, unsigned n);

  unsigned GetNumberOfFields() const { return fields.size(); }
  // end - begin of field i; 0 out of range.
  unsigned GetFieldSize(unsigned i) const;
  // snprintf of the field text into buffer; its result, 0 out of range.
  int CopyTextField(unsigned i, char* buffer, unsigned size) const;
  // A copy of field i in the calling thread's ring of field texts (valid until it wraps); the
  // empty text out of range or for an empty field. A field too large for the ring gives the empty
  // text with the current error set (SYSTEM_OUT_OF_MEMORY): take such a field whole below.
  const char* GetTextField(unsigned i) const;
  // Copies min(max, field size) bytes; returns the count, 0 out of range.
  unsigned CopyBinaryField(unsigned i, unsigned char* buffer, unsigned max) const;
  // A copy of field i's bytes in the ring and its length in n; n = 0 out of range, and, with the
  // current error set, for a field too large for the ring.
  const unsigned char* GetBinaryField(unsigned i, unsigned& n) const;
  // Field i whole where it lies in the text, valid until the list changes; empty out of range.
  std::string_view GetWholeField(unsigned i) const;
  // Field i whole into text (the empty text out of range); false, with text empty, when text
  // cannot get the room.
  bool CopyWholeField(unsigned i, TextBuffer& text) const;

 protected:
  // The bytes of the text that fields may cover.
  const char* Text() const { return owned != nullptr ? owned : external; }
  unsigned TextLength() const { return owned != nullptr ? used : size; }
  bool HasOwnBuffer() const { return owned != nullptr; }
  // Adds n bytes to the owned buffer (nothing without one), after the separator when one is
  // given; the bytes become a new field when startsField. All or nothing: false, with the error
  // set when memory is short. The bytes may lie in the buffer itself.
  bool Append(const void* data, unsigned n, bool startsField, const char* separator = nullptr);
  void AddField(unsigned begin, unsigned end);
  // The storage stays for the next fields.
  void ClearFields() { fields.size(0); }
  void FreeOwned();
  // Moves the fields of the caller's text into a new owned buffer, appending each again through
  // NewBinaryField.
  void MoveIntoOwned();
  // Field i becomes the given bytes: in place when the length is the same, else by rebuilding
  // the list; past the end, after empty fields up to i. The list is restored when an append
  // fails.
  bool Replace(unsigned i, const unsigned char* data, unsigned n);

 private:
  // Room in the owned buffer for n more bytes and the NUL.
  bool Reserve(std::uint64_t n);
  // Whether data points into the owned buffer, and where.
  bool Inside(const void* data, std::uint32_t& offset) const;

  const char* external;  // the caller's text, not owned
  char* owned;           // own buffer or null
  uint32_t used;         // write position in the owned buffer
  uint32_t size;         // the caller's length, or the owned buffer's capacity
  Array<Field> fields;
};

class FieldsBySeparators : public Fields {
 public:
  // Separators space, TAB, LF and CR; consecutive separators delimit no field.
  explicit FieldsBySeparators(const char* text = nullptr);
  FieldsBySeparators(const FieldsBySeparators& other) = default;
  FieldsBySeparators& operator=(const FieldsBySeparators& other) = default;
  // Takes the field list only; separators and the flag stay.
  FieldsBySeparators& operator=(const Fields& other);

  void ResetSeparators() { separators.clear(); }
  void AddSeparator(char c) { separators[separators.size()] = c; }
  // When on, every separator closes a field, so empty fields survive splitting.
  void SetConsecutiveSeparatorsIsField(bool on) { consecutive = on; }
  bool IsSeparator(char c) const;

  void FromString(const char* text) { SetString(text); }
  void FromBinary(const unsigned char* data, unsigned n) { SetBinary(data, n); }

  // Splits the text (up to its length or its first NUL); returns the number of fields.
  unsigned Split() override;
  // Append a field preceded by the first separator when the list has a field already; nothing
  // (0) without separators. Text fields come here too, once formatted.
  unsigned NewBinaryField(const unsigned char* data, unsigned n) override;

 private:
  Array<char> separators;
  bool consecutive;
};

}  // namespace Sorn
