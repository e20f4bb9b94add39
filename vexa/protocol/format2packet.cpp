// Command documents to command containers, and answer containers to answer documents. Values
// of any length pass whole both ways.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sorn/ascii.h>
#include <sorn/ascii_case.h>
#include <sorn/error.h>
#include <sorn/text_buffer.h>

#include <vexa/errno.h>
#include <vexa/translations.h>
#include <vexa/trelk_http_protocol.h>
#include <vexa/argentina/bits_comandos_fiscales_RG3561.h>
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>
#include <vexa/argentina/campos_secretos_RG3561.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>

namespace Vexa {

namespace {

namespace GDF = Sorn::GenericDataFormat;
namespace RG = Argentina::RG3561;
namespace Tr = Translations::PROTOCOL;

constexpr unsigned MAX_NAME = GDF::Token::MAX_NAME;
// Room for a type name of the field model.
constexpr unsigned MAX_TYPE_NAME = 100;

// Copies text, cut to size - 1 characters.
void Copy(char* target, const char* text, unsigned size) {
  unsigned i = 0;
  for (; i + 1 < size && text[i] != '\0'; ++i) target[i] = text[i];
  target[i] = '\0';
}

// A reader that stops before the command object has closed: the document was cut short (or was
// never whole), and what was read of it must not go anywhere. The end of the input becomes a
// syntax error of the request; any other error of the reader stays as it is.
bool Truncated(const char* command) {
  const Sorn::Error::ErrNo code = Sorn::Error::GetLastError().Error;
  if (code == Sorn::Error::IO_EOF_REACHED || code == Sorn::Error::XML_EMPTY || code == Sorn::Error::XML_EOF ||
      code == Sorn::Error::JSON_EOF || code == Sorn::Error::NO_CURRENT_ERROR)
    return Sorn::Error::SetWithContext(Error::INTERFACE_SYNTAX_ERROR,
                                       "Fin del documento antes del cierre de %s", command);
  return false;
}

// One bit-field input given as an array of bit names; value receives the word in the printer's
// form (hexadecimal of the word's width).
bool ReadBitArray(GDF::Reader* reader, const char* command, const char* field, const char* typeName,
                  std::string& value) {
  std::unique_ptr<BitFieldInterface> bits(RG::GetBitField(typeName));
  if (!bits)
    return Sorn::Error::SetWithContext(Error::INTERFACE_SYNTAX_ERROR, "Tipo %s para %s::%s es desconocido",
                                       typeName, command, field);
  GDF::Token token;
  for (;;) {
    if (!reader->GetToken(token)) return Truncated(command);
    if (token.Type == GDF::CLOSE_ARRAY) break;
    if (token.Type != GDF::ARRAY_ELEMENT)
      return Sorn::Error::SetWithContext(Error::INTERFACE_SYNTAX_ERROR,
                                         "Token inesperado leyendo campos de %s::%s", command, field);
    // Unknown names are passed over.
    if (const BitFieldInterface::MaxType bit = bits->FromStringBit(token.Value)) bits->Set(bit, true);
  }
  value = bits->ToString(false);
  return true;
}

// The fields of the command object, up to its close, by number (a field not given is empty).
bool ReadFields(GDF::Reader* reader, RG::Comandos cmd, std::vector<std::string>& fields,
                unsigned& sequence, Sorn::Debug::Debugger* debugger, const char* command) {
  GDF::Token token;
  char field[MAX_NAME + 1];
  std::string value;
  for (;;) {
    if (!reader->GetToken(token)) return Truncated(command);
    switch (token.Type) {
      case GDF::CLOSE_OBJECT:
        return true;
      case GDF::OPEN_OBJECT:
        // An empty object is a field with the empty value.
        Copy(field, token.Name, sizeof field);
        if (!reader->GetToken(token)) return Truncated(command);
        if (token.Type != GDF::CLOSE_OBJECT)
          return Sorn::Error::SetWithContext(Error::INTERFACE_SYNTAX_ERROR,
                                             "Objeto %s inesperado leyendo campos de %s", field, command);
        value.clear();
        break;
      case GDF::OPEN_ARRAY: {
        Copy(field, token.Name, sizeof field);
        std::uint32_t n;
        if (!RG::NumeroCampoIn(cmd, field, n)) {
          if (debugger != nullptr) debugger->Print("Campo %s desconocido para comando %s", field, command);
          if (!reader->ConsumeLevel()) return Truncated(command);
          continue;
        }
        char typeName[MAX_TYPE_NAME + 1] = "";
        if (RG::TipoCampoIn(cmd, n, typeName, sizeof typeName) != BITFIELD)
          return Sorn::Error::SetWithContext(Error::INTERFACE_SYNTAX_ERROR, "Campo de lista inesperado (%s::%s)",
                                             command, field);
        if (!ReadBitArray(reader, command, field, typeName, value)) return false;
        break;
      }
      case GDF::NAME_VALUE:
        Copy(field, token.Name, sizeof field);
        value.assign(token.Value, token.ValueLength());
        break;
      default:
        return Sorn::Error::SetWithContext(Error::INTERFACE_SYNTAX_ERROR, "Token inesperado leyendo campos de %s",
                                           command);
    }

    if (Sorn::ASCII::EqualIgnoringCase(field, Translations::Get(Tr::SEQUENCE_NUMBER))) {
      sequence = Sorn::ASCII::FromDecimalUnsigned(value.c_str());
      continue;
    }
    std::uint32_t n;
    if (!RG::NumeroCampoIn(cmd, field, n)) {
      if (debugger != nullptr) debugger->Print("Campo %s desconocido para comando %s", field, command);
      continue;
    }
    if (n >= fields.size()) fields.resize(n + 1);
    // An empty value of a field with a default asks the printer for its default.
    if (value.empty() && RG::ValorPorDefectoCampoIn(cmd, n, true) != nullptr)
      fields[n].clear();
    else
      fields[n] = RG::ValorCampoIn(cmd, n, value.c_str(), false);
    if (debugger != nullptr)
      debugger->Print("\t%s: [%s]", field,
                      RG::Secretos::Mostrable(static_cast<unsigned char>(cmd), false, n, fields[n].c_str()));
  }
}

// The command object: its name, then its fields up to its close.
bool ReadCommand(GDF::Reader* reader, TrelkDataContainer& container, unsigned& sequence,
                 Sorn::Debug::Debugger* debugger) {
  GDF::Token token;
  if (!reader->GetToken(token)) return false;
  if (token.Type != GDF::OPEN_OBJECT)
    return Sorn::Error::SetWithContext(Error::INTERFACE_SYNTAX_ERROR, "%s: se esperaba un objeto",
                                       reader->ToString());
  char command[MAX_NAME + 1];
  Copy(command, token.Name, sizeof command);
  if (debugger != nullptr)
    debugger->Print("Comando desde %s (%s): %s", reader->ToString(),
                    Sorn::ASCII::ToString(reader->GetEncoding()), command);
  RG::Comandos cmd;
  if (!RG::FromString(command, cmd))
    return Sorn::Error::SetWithContext(Error::INTERFACE_UNRECOGNIZED_COMMAND, "%s", command);
  if (debugger != nullptr) {
    debugger->Print("Comando [%s]", command);
    debugger->SetID("%s", command);
  }
  container = TrelkDataContainer(static_cast<TrelkDataContainer::Byte>(cmd));
  container.SetEncoding(Sorn::ASCII::CP437);
  std::vector<std::string> fields;
  if (!ReadFields(reader, cmd, fields, sequence, debugger, command)) return false;
  for (const std::string& f : fields)
    if (!container.SetWholeField(container.GetNumberOfFields(), f)) return false;
  return true;
}

// One status word as an array of the names of its set bits.
template <class Word>
bool WriteStatus(GDF::Writer* writer, const Word& word, const char* title, Sorn::Debug::Debugger* debugger) {
  if (!writer->OpenArray(Word::GetID())) return false;
  bool first = true;
  for (unsigned n = 1; n <= Word::GetNumberOfBits(); ++n) {
    const char* name = Word::BitName(n);
    if (!word.Test(n) || name == nullptr) continue;
    if (debugger != nullptr) {
      if (first) debugger->Print("%s", title);
      debugger->Print("\t\t%s", name);
    }
    first = false;
    if (!writer->ArrayElement(name)) return false;
  }
  return writer->CloseArray();
}

}  // namespace

bool FormatToPacket(GDF::Reader* reader, TrelkDataContainer& container, unsigned& sequence,
                    Sorn::Debug::Debugger* debugger) {
  // Only a whole command object may reach a printer: after a failure the container holds no
  // field, and the caller's sequence is untouched.
  unsigned given = sequence;
  if (!ReadCommand(reader, container, given, debugger)) {
    container.Reset();
    return false;
  }
  sequence = given;
  return true;
}

bool FormatFromPacket(GDF::Writer* writer, const TrelkDataContainer& answer,
                      const RG::Estado::Impresora& printerStatus, const RG::Estado::Fiscal& fiscalStatus,
                      Sorn::Debug::Debugger* debugger) {
  if (!writer->OpenObject(Translations::Get(Tr::STATUS))) return false;
  if (!WriteStatus(writer, printerStatus, "\tEstado impresora:", debugger)) return false;
  if (!WriteStatus(writer, fiscalStatus, "\tEstado fiscal:", debugger)) return false;
  if (!writer->CloseObject()) return false;

  const unsigned count = answer.GetNumberOfFields();
  Sorn::TextBuffer text;
  std::string_view value;
  for (unsigned i = 0; i < count; ++i) {
    const char* name = RG::NombreCampoOut(answer, i);
    if (name == nullptr) continue;
    char typeName[MAX_TYPE_NAME + 1] = "";
    const bool bitField = RG::TipoCampoOut(answer, i, typeName, sizeof typeName) == BITFIELD;
    if (!RG::ValorCompletoCampoOut(answer, i, !bitField, text, value)) return false;
    // A value with a NUL byte is no word: it goes as it stands, as a text.
    if (bitField && value.find('\0') == std::string_view::npos) {
      std::unique_ptr<BitFieldInterface> bits(RG::GetBitField(typeName));
      if (bits) {
        bits->FromString(value.data());
        if (!WriteBitNames(*writer, name, *bits)) return false;
      }
    } else if (!writer->NameValue(name, value)) {
      return false;
    }
    if (debugger != nullptr) {
      const std::string_view shown = RG::Secretos::Mostrable(answer.Command, true, i, value);
      debugger->Print("\t%s: %.*s", name, static_cast<int>(shown.size()), shown.data());
    }
  }
  return true;
}

}  // namespace Vexa
