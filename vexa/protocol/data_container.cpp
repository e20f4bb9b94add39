// Command and answer containers.
#include <vexa/data_container.h>

#include <sorn/error.h>

namespace Vexa {

bool TextFieldsByNumberContainer::SetField(unsigned n, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool ok = vSetField(n, format, args);
  va_end(args);
  return ok;
}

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

TrelkDataContainer::TrelkDataContainer(const TrelkDataContainer& other)
    : TrelkDataContainer(other.Command) {
  CopyFields(other);
}

TrelkDataContainer::TrelkDataContainer(Byte command, const Sorn::Fields& fields)
    : TrelkDataContainer(command) {
  Data = fields;
}

TrelkDataContainer& TrelkDataContainer::operator=(const TrelkDataContainer& other) {
  if (this == &other) return *this;
  Reset();
  Command = other.Command;
  CopyFields(other);
  return *this;
}

void PacketFields::CopyWhole(const Sorn::Fields& other) {
  NewString();
  for (unsigned i = 0; i < other.GetNumberOfFields(); ++i) {
    const std::string_view field = other.GetWholeField(i);
    NewBinaryField(reinterpret_cast<const unsigned char*>(field.data()), static_cast<unsigned>(field.size()));
    if (GetNumberOfFields() != i + 1) {
      NewString();
      return;
    }
  }
}

bool PacketFields::Take(const unsigned char* text, unsigned length) {
  NewString();
  if (!Append(text, length, false)) return false;
  unsigned begin = 0;
  for (unsigned i = 0; i < length; ++i) {
    if (text[i] == Sorn::ASCII::FS) {
      AddField(begin, i);
      begin = i + 1;
    }
  }
  AddField(begin, length);
  return true;
}

// The copy owns its bytes: the source's may be a protocol's, reused by the next answer.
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

bool TrelkDataContainer::SetWholeField(unsigned n, std::string_view text) {
  // Fields are counted in 32 bits.
  const unsigned length = static_cast<unsigned>(text.size());
  if (length != text.size())
    return Sorn::Error::SetWithContext(Sorn::Error::SYSTEM_OUT_OF_MEMORY, "Campo %u demasiado largo", n);
  return Data.SetBinaryField(n, reinterpret_cast<const unsigned char*>(text.data()), length);
}

}  // namespace Vexa
