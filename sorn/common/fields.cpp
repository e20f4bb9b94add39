/*
 * Splits a text into fields and builds a text field by field. A list either points at a caller's
 * text or owns a NUL-ended buffer, and each field is a begin/end byte offset into whichever text
 * is current. Split frames fields in a read text. Adding a field to a list that does not own its
 * text first moves the framed fields into an owned buffer; appends then go through Reserve and
 * Append. Getters answer views into the text, copies into the caller's buffer, or copies in a
 * per-thread ring. FieldsBySeparators frames fields on single characters and writes its first
 * separator between fields it builds.
 */
#include <sorn/circular_buffer.h>
#include <sorn/error.h>
#include <sorn/fields.h>
#include <sorn/thread_local_pointer.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace Sorn {

namespace {

using Ring = CircularChars<2048u, 10u>;
// Each thread has its own ring; GetTextField and GetBinaryField hand out copies taken from it.
ThreadLocalPointer<Ring> LocalData;

// The whole formatted text (none for a null format); false when it cannot be had.
bool Format(TextBuffer& text, const char* format, va_list args) {
  // A null format answers true with the text left empty, so NewTextField(nullptr) adds an empty
  // field.
  if (format == nullptr) return true;
  return text.vFormat(format, args);
}

const unsigned char* Bytes(const TextBuffer& text) { return reinterpret_cast<const unsigned char*>(text.c_str()); }

// A ring copy of n bytes of field i; null, with the error set, when the ring cannot hold them.
char* RingCopy(unsigned i, unsigned n) {
  char* copy = LocalData.GetPointer()->GetBuf(n);
  if (copy == nullptr)
    Error::SetWithContext(Error::SYSTEM_OUT_OF_MEMORY, "Field %u of %u bytes exceeds the ring of field texts (%u)", i,
                          n, Ring::POOL_SIZE);
  return copy;
}

}  // namespace

Fields::Fields() : external(nullptr), owned(nullptr), used(0), size(0), fields(0, 30) {}

Fields::Fields(const char* text)
    : external(text),
      owned(nullptr),
      used(0),
      size(text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0),
      fields(0, 30) {}

Fields::Fields(const Fields& other) : external(nullptr), owned(nullptr), used(0), size(0), fields(0, 30) {
  *this = other;
}

Fields& Fields::operator=(const Fields& other) {
  if (this == &other) return *this;
  char* copy = nullptr;
  if (other.owned != nullptr) {
    // The copy is sized to other.size, which Reserve keeps above used, and is filled before
    // FreeOwned, so a throwing new leaves this list as it was. An external text is shared by
    // pointer, not copied.
    copy = new char[other.size];
    std::memcpy(copy, other.owned, other.used + 1);  // the text and its NUL
  }
  FreeOwned();
  owned = copy;
  external = other.external;
  used = other.used;
  size = other.size;
  fields = other.fields;
  return *this;
}

Fields::~Fields() { FreeOwned(); }

void Fields::FreeOwned() {
  delete[] owned;
  owned = nullptr;
  used = 0;
}

const char* Fields::ToString() const { return Text(); }

const unsigned char* Fields::GetBinary(unsigned& n) const {
  n = TextLength();
  return reinterpret_cast<const unsigned char*>(Text());
}

// An owned buffer is kept: a list that takes one command after another allocates only to grow.
void Fields::NewString() {
  if (owned == nullptr) {
    owned = new char[BLOCK];
    size = BLOCK;
  }
  used = 0;
  owned[0] = '\0';
  ClearFields();
}

unsigned Fields::Split() { return 0; }

void Fields::SetString(const char* text) {
  FreeOwned();
  ClearFields();
  external = text;
  size = text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0;
}

void Fields::SetBinary(const unsigned char* data, unsigned n) {
  FreeOwned();
  ClearFields();
  external = reinterpret_cast<const char*>(data);
  size = data != nullptr ? n : 0;
}

// Indexing one past the last field appends it.
void Fields::AddField(unsigned begin, unsigned end) { fields[fields.size()] = Field{begin, end}; }

bool Fields::Inside(const void* data, uint32_t& offset) const {
  const auto at = reinterpret_cast<uintptr_t>(data);
  const auto start = reinterpret_cast<uintptr_t>(owned);
  // Only the owned buffer counts; bytes of an external text are copied like any other data.
  if (owned == nullptr || data == nullptr || at < start || at >= start + size) return false;
  offset = static_cast<uint32_t>(at - start);
  return true;
}

bool Fields::Reserve(uint64_t n) {
  const uint64_t needed = uint64_t(used) + n + 1;
  if (needed <= size) return true;
  // Still in whole blocks, but in one step however many a long field needs.
  const uint64_t room = (needed + BLOCK - 1) / BLOCK * BLOCK;
  // A size beyond 32 bits is refused like a failed allocation; the new buffer starts zeroed.
  char* grown = room <= UINT32_MAX ? new (std::nothrow) char[room]() : nullptr;
  if (grown == nullptr)
    return Error::SetWithContext(Error::SYSTEM_OUT_OF_MEMORY, "Fields (%llu bytes)",
                                 static_cast<unsigned long long>(needed));
  std::memcpy(grown, owned, used);
  delete[] owned;
  owned = grown;
  size = static_cast<uint32_t>(room);
  return true;
}

bool Fields::Append(const void* data, unsigned n, bool startsField, const char* separator) {
  if (owned == nullptr) return false;
  uint32_t from = 0;
  // The offset is taken before Reserve, which may move the buffer, so the copy below still finds
  // the bytes.
  const bool inside = Inside(data, from);
  if (!Reserve(uint64_t(n) + (separator != nullptr))) return false;
  // The single separator character goes before the field and is not part of it.
  if (separator != nullptr) owned[used++] = *separator;
  if (startsField) AddField(used, used + n);
  if (inside)
    std::memmove(owned + used, owned + from, n);
  else if (data != nullptr)
    std::memcpy(owned + used, data, n);
  else
    std::memset(owned + used, 0, n);
  used += n;
  owned[used] = '\0';
  return true;
}

void Fields::MoveIntoOwned() {
  // Only bytes inside fields reach the owned text. Anything between or outside them is dropped,
  // and a text that was never split, having no fields, leaves an empty owned text.
  const Fields old(*this);
  NewString();
  for (unsigned k = 0; k < old.GetNumberOfFields(); ++k) {
    const Field& f = old.fields[k];
    NewBinaryField(reinterpret_cast<const unsigned char*>(old.Text()) + f.begin, f.end - f.begin);
  }
}

unsigned Fields::NewTextField(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const unsigned n = vNewTextField(format, args);
  va_end(args);
  return n;
}

unsigned Fields::vNewTextField(const char* format, va_list args) {
  TextBuffer text;
  // 0 both for a failure and for an empty field.
  return Format(text, format, args) ? NewBinaryField(Bytes(text), text.size()) : 0;
}

unsigned Fields::NewBinaryField(const unsigned char* data, unsigned n) {
  if (owned == nullptr) MoveIntoOwned();
  return Append(data, n, true) ? n : 0;
}

bool Fields::SetTextField(unsigned i, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool ok = vSetTextField(i, format, args);
  va_end(args);
  return ok;
}

bool Fields::vSetTextField(unsigned i, const char* format, va_list args) {
  TextBuffer text;
  return Format(text, format, args) && Replace(i, Bytes(text), text.size());
}

bool Fields::SetBinaryField(unsigned i, const unsigned char* data, unsigned n) { return Replace(i, data, n); }

bool Fields::Replace(unsigned i, const unsigned char* data, unsigned n) {
  const unsigned count = GetNumberOfFields();
  // With the same size and an owned buffer, the field is overwritten in place, using memmove
  // because data may lie in this very text.
  if (i < count && owned != nullptr && GetFieldSize(i) == n) {
    if (data != nullptr)
      std::memmove(owned + fields[i].begin, data, n);
    else
      std::memset(owned + fields[i].begin, 0, n);
    return true;
  }
  if (i >= count && owned == nullptr) MoveIntoOwned();
  uint32_t from = 0;
  const bool inside = Inside(data, from);
  if (i >= count) {
    // Empty fields up to i, then the new one, after the text there is; an append that fails (a
    // list that cannot frame fields, no memory) is cut off again. Bytes of this list's own text
    // are found again at their offset: an append may move the text.
    const uint32_t before = used;
    bool ok = true;
    for (unsigned k = count; k <= i && ok; ++k) {
      const unsigned char* bytes = k < i ? nullptr : inside ? reinterpret_cast<const unsigned char*>(owned) + from : data;
      NewBinaryField(bytes, k < i ? 0 : n);
      // A failed append shows in the field count, since a return of 0 also means an empty field.
      ok = GetNumberOfFields() == k + 1;
    }
    if (!ok) {
      used = before;
      owned[used] = '\0';
      fields.size(count);
    }
    return ok;
  }
  // Rebuilt from a copy; any append that fails puts it back. Bytes of this list's own text are
  // taken from the copy: the rebuild frees the text.
  const Fields saved(*this);
  if (inside) data = reinterpret_cast<const unsigned char*>(saved.owned) + from;
  bool ok = true;
  NewString();
  for (unsigned k = 0; k < count && ok; ++k) {
    const Field& f = saved.fields[k];
    if (k == i)
      NewBinaryField(data, n);
    else
      NewBinaryField(reinterpret_cast<const unsigned char*>(saved.Text()) + f.begin, f.end - f.begin);
    ok = GetNumberOfFields() == k + 1;
  }
  // Restores the saved text and fields through the base assignment.
  if (!ok) Fields::operator=(saved);
  return ok;
}

unsigned Fields::GetFieldSize(unsigned i) const {
  return i < fields.size() ? fields[i].end - fields[i].begin : 0;
}

int Fields::CopyTextField(unsigned i, char* buffer, unsigned size) const {
  if (i >= fields.size()) return 0;
  // Answers snprintf's count, which is the field's full length even when the buffer cuts it; a NUL
  // inside the field ends the copy early.
  return std::snprintf(buffer, size, "%.*s", static_cast<int>(GetFieldSize(i)), Text() + fields[i].begin);
}

const char* Fields::GetTextField(unsigned i) const {
  const unsigned n = GetFieldSize(i);
  // A missing or empty field answers "" without taking ring space.
  if (n == 0) return "";
  char* copy = RingCopy(i, n + 1);
  if (copy == nullptr) return "";
  std::memcpy(copy, Text() + fields[i].begin, n);
  copy[n] = '\0';
  return copy;
}

std::string_view Fields::GetWholeField(unsigned i) const {
  if (i >= fields.size()) return "";
  // A view into the current text; a later append that grows the buffer, or a rebuild, leaves it
  // pointing at old bytes.
  return {Text() + fields[i].begin, GetFieldSize(i)};
}

bool Fields::CopyWholeField(unsigned i, TextBuffer& text) const {
  const std::string_view field = GetWholeField(i);
  text.clear();
  return field.empty() || text.Append(field.data(), static_cast<unsigned>(field.size()));
}

unsigned Fields::CopyBinaryField(unsigned i, unsigned char* buffer, unsigned max) const {
  if (i >= fields.size()) return 0;
  // Cut to max bytes, with no NUL added.
  const unsigned n = GetFieldSize(i) < max ? GetFieldSize(i) : max;
  std::memcpy(buffer, Text() + fields[i].begin, n);
  return n;
}

const unsigned char* Fields::GetBinaryField(unsigned i, unsigned& n) const {
  static const unsigned char none[1] = {0};
  n = 0;
  // Out of range, or with no ring space, the answer is an empty buffer and n is 0.
  if (i >= fields.size()) return none;
  const unsigned length = GetFieldSize(i);
  char* copy = RingCopy(i, length);
  if (copy == nullptr) return none;
  std::memcpy(copy, Text() + fields[i].begin, length);
  n = length;
  return reinterpret_cast<const unsigned char*>(copy);
}

// ----- FieldsBySeparators

FieldsBySeparators::FieldsBySeparators(const char* text) : Fields(text), separators(0, 30), consecutive(false) {
  constexpr char blanks[] = {' ', '\t', '\n', '\r'};
  separators.size(sizeof blanks);
  for (unsigned k = 0; k < sizeof blanks; ++k) separators[k] = blanks[k];
}

FieldsBySeparators& FieldsBySeparators::operator=(const Fields& other) {
  Fields::operator=(other);
  return *this;
}

bool FieldsBySeparators::IsSeparator(char c) const {
  for (unsigned k = 0; k < separators.size(); ++k)
    if (separators[k] == c) return true;
  return false;
}

unsigned FieldsBySeparators::Split() {
  ClearFields();
  const char* text = Text();
  if (text == nullptr) return 0;
  const unsigned limit = TextLength();
  unsigned begin = 0, i = 0;
  bool lastWasSeparator = false;
  for (; i < limit && text[i] != '\0'; ++i) {
    lastWasSeparator = IsSeparator(text[i]);
    if (lastWasSeparator) {
      // With consecutive, each separator ends a field, even an empty one: " a  b" gives "", "a",
      // "", "b". Without it, the same text gives only "a" and "b".
      if (begin != i || consecutive) AddField(begin, i);
      begin = i + 1;
    }
  }
  // Adds the last field, or, with consecutive, an empty one after a trailing separator: "a " gives
  // "a" and "".
  if (begin != i || (lastWasSeparator && consecutive)) AddField(begin, i);
  return GetNumberOfFields();
}

unsigned FieldsBySeparators::NewBinaryField(const unsigned char* data, unsigned n) {
  // With no separator, nothing is added and 0 comes back, which Replace counts as a failed append.
  if (separators.size() == 0) return 0;
  if (!HasOwnBuffer()) MoveIntoOwned();
  // The first separator goes between fields, so Split of the built text gives them back only while
  // no field holds a separator and, without consecutive, none is empty.
  return Append(data, n, true, GetNumberOfFields() > 0 ? &separators[0] : nullptr) ? n : 0;
}

}  // namespace Sorn
