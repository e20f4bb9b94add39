// Command and answer containers.
#include <vexa/data_container.h>

#include <algorithm>
#include <string>

namespace Vexa {

// Starts the argument list, hands it to the virtual vSetField and ends the list before returning,
// so the list is released whatever vSetField returns.
bool TextFieldsByNumberContainer::SetField(unsigned n, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool ok = vSetField(n, format, args);
  va_end(args);
  return ok;
}

// Same bracketing as SetField; the result is the number vAddField gives the new field.
unsigned TextFieldsByNumberContainer::AddField(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const unsigned n = vAddField(format, args);
  va_end(args);
  return n;
}

TrelkDataContainer::TrelkDataContainer(Byte command) : Command(command) {
  // FS only, and every FS closes a field, so that empty fields survive splitting again.
  Data.ResetSeparators();
  Data.AddSeparator(Sorn::ASCII::FS);
  Data.SetConsecutiveSeparatorsIsField(true);
  Data.NewString();
}

// Delegating to the command constructor sets up the FS-only splitting before CopyFields runs,
// rather than copying the other container's Data object.
TrelkDataContainer::TrelkDataContainer(const TrelkDataContainer& other)
    : TrelkDataContainer(other.Command) {
  CopyFields(other);
}

// The delegated constructor runs first; the given fields then replace Data by assignment.
TrelkDataContainer::TrelkDataContainer(Byte command, const Sorn::Fields& fields)
    : TrelkDataContainer(command) {
  Data = fields;
}

TrelkDataContainer& TrelkDataContainer::operator=(const TrelkDataContainer& other) {
  // Without this guard, Reset would empty the fields before CopyFields reads them from the same
  // object.
  if (this == &other) return *this;
  Reset();
  Command = other.Command;
  CopyFields(other);
  return *this;
}

// Each field is read as raw bytes by its size and added whole. For example, fields "A", "" and
// "BC" become the text "A", FS, FS, "BC", whose fields are [0,1), [2,2) and [3,5).
void PacketFields::CopyWhole(const Sorn::Fields& other) {
  NewString();
  std::string bytes;
  for (unsigned i = 0; i < other.GetNumberOfFields(); ++i) {
    bytes.resize(other.GetFieldSize(i));
    other.CopyBinaryField(i, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    AddWhole(bytes.data(), bytes.size());
  }
}

// Every FS ends a field, and the text after the last FS is one more field. "A", FS, FS, "B" gives
// "A", "" and "B"; an empty text gives one empty field.
void PacketFields::Take(const unsigned char* text, unsigned length) {
  NewString();
  for (unsigned done = 0; done < length; done += BLOCK) Append(text + done, std::min(BLOCK, length - done), false);
  unsigned begin = 0;
  for (unsigned i = 0; i < length; ++i) {
    if (text[i] == Sorn::ASCII::FS) {
      AddField(begin, i);
      begin = i + 1;
    }
  }
  AddField(begin, length);
}

void PacketFields::AddWhole(const char* data, std::size_t n) {
  const char separator = Sorn::ASCII::FS;
  // A separator goes only between fields, so the first field has none before it.
  if (GetNumberOfFields() > 0) Append(&separator, 1, false);
  // The field starts after the separator, so the separator is not part of it.
  const unsigned begin = TextLength();
  for (std::size_t done = 0; done < n; done += BLOCK)
    Append(data + done, static_cast<unsigned>(std::min<std::size_t>(BLOCK, n - done)), false);
  AddField(begin, TextLength());
}

// The copy owns its bytes and keeps long fields whole (formatting each field again would cut it).
void TrelkDataContainer::CopyFields(const TrelkDataContainer& other) { Data.CopyWhole(other.Data); }

void TrelkDataContainer::Reset() { Data.NewString(); }

unsigned TrelkDataContainer::GetNumberOfFields() const { return Data.GetNumberOfFields(); }

const char* TrelkDataContainer::GetField(unsigned n) const { return Data.GetTextField(n); }

bool TrelkDataContainer::vSetField(unsigned n, const char* format, va_list args) {
  return Data.vSetTextField(n, format, args);
}

unsigned TrelkDataContainer::vAddField(const char* format, va_list args) {
  return Data.vNewTextField(format, args);
}

}  // namespace Vexa
