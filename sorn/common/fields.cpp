#include <sorn/circular_buffer.h>
#include <sorn/fields.h>
#include <sorn/thread_local_pointer.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Sorn {

namespace {

ThreadLocalPointer<CircularChars<2048u, 10u>> LocalData;

// Formats into a scratch of one block; the field is the text as stored there.
unsigned Format(char (&scratch)[Fields::BLOCK], const char* format, va_list args) {
  const int n = format != nullptr ? std::vsnprintf(scratch, sizeof scratch, format, args) : 0;
  if (n <= 0) {
    scratch[0] = '\0';
    return 0;
  }
  return static_cast<unsigned>(n) < sizeof scratch ? static_cast<unsigned>(n) : sizeof scratch - 1;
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
    copy = new char[other.size]();
    std::memcpy(copy, other.owned, other.used);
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

void Fields::NewString() {
  FreeOwned();
  owned = new char[BLOCK]();
  size = BLOCK;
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

void Fields::AddField(unsigned begin, unsigned end) { fields[fields.size()] = Field{begin, end}; }

unsigned Fields::Append(const void* data, unsigned n, bool startsField) {
  if (n > BLOCK) n = BLOCK;
  if (owned == nullptr) return 0;
  const auto at = reinterpret_cast<uintptr_t>(data);
  const auto start = reinterpret_cast<uintptr_t>(owned);
  const bool inside = data != nullptr && at >= start && at < start + size;
  if (uint64_t(used) + n + 1 > size) {
    char* grown = new char[size + BLOCK]();
    std::memcpy(grown, owned, used);
    delete[] owned;
    owned = grown;
    size += BLOCK;
  }
  if (startsField) AddField(used, used + n);
  if (inside)
    std::memmove(owned + used, owned + (at - start), n);
  else if (data != nullptr)
    std::memcpy(owned + used, data, n);
  else
    std::memset(owned + used, 0, n);
  used += n;
  owned[used] = '\0';
  return n;
}

void Fields::MoveIntoOwned() {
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
  char scratch[BLOCK];
  const unsigned n = Format(scratch, format, args);
  return NewBinaryField(reinterpret_cast<const unsigned char*>(scratch), n);
}

unsigned Fields::NewBinaryField(const unsigned char* data, unsigned n) {
  if (owned == nullptr) MoveIntoOwned();
  return Append(data, n, true);
}

bool Fields::SetTextField(unsigned i, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool ok = vSetTextField(i, format, args);
  va_end(args);
  return ok;
}

bool Fields::vSetTextField(unsigned i, const char* format, va_list args) {
  char scratch[BLOCK];
  const unsigned n = Format(scratch, format, args);
  return Replace(i, reinterpret_cast<const unsigned char*>(scratch), n);
}

bool Fields::SetBinaryField(unsigned i, const unsigned char* data, unsigned n) {
  // A private copy: the bytes may come from this list, whose buffer a rebuild frees.
  unsigned char copy[BLOCK];
  if (n > BLOCK) n = BLOCK;
  if (data != nullptr) std::memcpy(copy, data, n);
  return Replace(i, data != nullptr ? copy : nullptr, n);
}

bool Fields::Replace(unsigned i, const unsigned char* data, unsigned n) {
  const unsigned count = GetNumberOfFields();
  if (i < count && owned != nullptr && GetFieldSize(i) == n) {
    if (data != nullptr)
      std::memcpy(owned + fields[i].begin, data, n);
    else
      std::memset(owned + fields[i].begin, 0, n);
    return true;
  }
  // Rebuilt from a copy; any append that fails (a list that cannot frame fields) puts it back.
  const Fields saved(*this);
  bool ok = true;
  if (i < count) {
    NewString();
    for (unsigned k = 0; k < count && ok; ++k) {
      const Field& f = saved.fields[k];
      if (k == i)
        NewBinaryField(data, n);
      else
        NewBinaryField(reinterpret_cast<const unsigned char*>(saved.Text()) + f.begin, f.end - f.begin);
      ok = GetNumberOfFields() == k + 1;
    }
  } else {
    for (unsigned k = count; k < i && ok; ++k) {
      NewBinaryField(nullptr, 0);
      ok = GetNumberOfFields() == k + 1;
    }
    if (ok) {
      NewBinaryField(data, n);
      ok = GetNumberOfFields() == i + 1;
    }
  }
  if (!ok) Fields::operator=(saved);
  return ok;
}

unsigned Fields::GetFieldSize(unsigned i) const {
  return i < fields.size() ? fields[i].end - fields[i].begin : 0;
}

int Fields::CopyTextField(unsigned i, char* buffer, unsigned size) const {
  if (i >= fields.size()) return 0;
  return std::snprintf(buffer, size, "%.*s", static_cast<int>(GetFieldSize(i)), Text() + fields[i].begin);
}

const char* Fields::GetTextField(unsigned i) const {
  const unsigned n = GetFieldSize(i);
  if (n == 0) return "";
  char* copy = LocalData.GetPointer()->GetBuf(n + 1);
  if (copy == nullptr) return "";
  std::memcpy(copy, Text() + fields[i].begin, n);
  copy[n] = '\0';
  return copy;
}

unsigned Fields::CopyBinaryField(unsigned i, unsigned char* buffer, unsigned max) const {
  if (i >= fields.size()) return 0;
  const unsigned n = GetFieldSize(i) < max ? GetFieldSize(i) : max;
  std::memcpy(buffer, Text() + fields[i].begin, n);
  return n;
}

const unsigned char* Fields::GetBinaryField(unsigned i, unsigned& n) const {
  static const unsigned char none[1] = {0};
  n = 0;
  if (i >= fields.size()) return none;
  const unsigned length = GetFieldSize(i);
  char* copy = LocalData.GetPointer()->GetBuf(length);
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
      if (begin != i || consecutive) AddField(begin, i);
      begin = i + 1;
    }
  }
  if (begin != i || (lastWasSeparator && consecutive)) AddField(begin, i);
  return GetNumberOfFields();
}

unsigned FieldsBySeparators::NewBinaryField(const unsigned char* data, unsigned n) {
  if (separators.size() == 0) return 0;
  if (!HasOwnBuffer()) MoveIntoOwned();
  if (GetNumberOfFields() > 0) Append(&separators[0], 1, false);
  return Append(data, n, true);
}

}  // namespace Sorn
