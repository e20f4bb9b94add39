// The field model's operations over one command's table, and the dispatchers by command.
#include <cstdio>
#include <string_view>

#include <sorn/ascii_case.h>
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>
#include <vexa/data_container.h>

namespace Vexa::Argentina::RG3561 {

namespace {

// The value in the form asked for; the text itself when the field converts nothing or the text
// is no value of its type.
const char* Convertir(const TipoDeValor* valores, const char* texto, bool Symbolic) {
  // A field with no value table converts nothing, so its text passes through; a null text comes
  // back as null.
  if (valores == nullptr || texto == nullptr) return texto;
  // Symbolic picks the form wanted. A null result means the text is no value of the type, so
  // callers may get their own pointer back.
  const char* convertido = valores->Convertir(texto, Symbolic);
  return convertido != nullptr ? convertido : texto;
}

// Copies the value type's name into the caller's buffer, cut by snprintf to BufferSize - 1
// characters plus the NUL (BufferSize 4 keeps 3). The buffer is untouched when the field has no
// value table, and the declared type is returned either way.
Types Tipo(Types tipo, const TipoDeValor* valores, char* TypeName, std::uint32_t BufferSize) {
  if (valores != nullptr && TypeName != nullptr && BufferSize > 0)
    std::snprintf(TypeName, BufferSize, "%s", valores->Nombre);
  return tipo;
}

const CampoIn* CampoDeEntrada(const CamposComando& campos, std::uint32_t n) {
  // Bounds-checked: n equal to In.size() or beyond gives null.
  return n < campos.In.size() ? &campos.In[n] : nullptr;
}

// The layout that the answer's field 0, whole, selects (by the member's code or name, any case);
// null when it selects none.
const DisposicionRespuesta* Disposicion(const CamposComando& campos, const TrelkDataContainer& answer) {
  // A command without alternative layouts has no selector, and the answer is not read.
  if (campos.Disposiciones.empty()) return nullptr;
  const std::string_view campo0 = answer.GetWholeField(0);
  // Unchecked dereferences: any command with layouts must declare output field 0 with a value
  // table that holds an enumeration.
  const Enumeracion& e = *campos.Out[0].Valores->Enum;
  for (const DisposicionRespuesta& d : campos.Disposiciones) {
    // Tries both the protocol code and the symbolic name of each selector, so field 0 may carry
    // either form.
    if (Sorn::ASCII::EqualIgnoringCase(campo0, TextoMiembro(e, d.Selector, false)) ||
        Sorn::ASCII::EqualIgnoringCase(campo0, TextoMiembro(e, d.Selector, true)))
      return &d;
  }
  return nullptr;
}

const CampoOut* CampoDeRespuesta(const CamposComando& campos, const TrelkDataContainer& answer,
                                 std::uint32_t n) {
  // Without layouts, output field numbers index Out directly.
  if (campos.Disposiciones.empty()) return n < campos.Out.size() ? &campos.Out[n] : nullptr;
  // With layouts, field 0 is always the selector. Field n for n >= 1 comes from the selected
  // layout, e.g. n 3 reads d->Campos[2]; null when no layout is selected or n is past its fields.
  if (n == 0) return &campos.Out[0];
  const DisposicionRespuesta* d = Disposicion(campos, answer);
  return d != nullptr && n - 1 < d->Campos.size() ? &d->Campos[n - 1] : nullptr;
}

// Case-insensitive search by name. It yields the field's declared Numero, not its position, and
// writes nField only on a match.
template <class Campo>
bool Buscar(std::span<const Campo> campos, const char* nombre, std::uint32_t& nField) {
  for (const Campo& c : campos) {
    if (Sorn::ASCII::EqualIgnoringCase(nombre, c.Nombre)) {
      nField = c.Numero;
      return true;
    }
  }
  return false;
}

const CamposComando* CamposDeComando(Comandos Cmd) {
  // Checks the byte range before narrowing, so a negative or over-255 value gives null rather than
  // wrapping onto another command's table.
  return Cmd >= 0 && Cmd <= 0xFF ? CamposDe(static_cast<unsigned char>(Cmd)) : nullptr;
}

}  // namespace

namespace Detalle {

const char* NombreCampoIn(const CamposComando& campos, std::uint32_t nField) {
  const CampoIn* c = CampoDeEntrada(campos, nField);
  return c != nullptr ? c->Nombre : nullptr;
}

bool NumeroCampoIn(const CamposComando& campos, const char* FieldName, std::uint32_t& nField) {
  return FieldName != nullptr && Buscar(campos.In, FieldName, nField);
}

const char* ValorPorDefectoCampoIn(const CamposComando& campos, std::uint32_t nField, bool Symbolic) {
  const CampoIn* c = CampoDeEntrada(campos, nField);
  // Null when the field does not exist or has no default; otherwise the default in the asked form,
  // or its raw text when it converts to nothing.
  return c != nullptr && c->PorDefecto != nullptr ? Convertir(c->Valores, c->PorDefecto, Symbolic) : nullptr;
}

const char* ValorCampoIn(const CamposComando& campos, std::uint32_t nField, const char* String,
                         bool Symbolic) {
  // A command with no input fields gives null, while a number past the end of a non-empty list
  // returns String unchanged.
  if (campos.In.empty()) return nullptr;
  const CampoIn* c = CampoDeEntrada(campos, nField);
  return c != nullptr ? Convertir(c->Valores, String, Symbolic) : String;
}

Types TipoCampoIn(const CamposComando& campos, std::uint32_t nField, char* TypeName,
                  std::uint32_t BufferSize) {
  const CampoIn* c = CampoDeEntrada(campos, nField);
  return c != nullptr ? Tipo(c->Tipo, c->Valores, TypeName, BufferSize) : UNKNOWN;
}

const char* NombreCampoOut(const CamposComando& campos, const TrelkDataContainer& CommandData,
                           std::uint32_t nField) {
  const CampoOut* c = CampoDeRespuesta(campos, CommandData, nField);
  return c != nullptr ? c->Nombre : nullptr;
}

bool NumeroCampoOut(const CamposComando& campos, const TrelkDataContainer& CommandData,
                    const char* FieldName, std::uint32_t& nField) {
  if (FieldName == nullptr) return false;
  // The fixed output fields are searched before the selected layout's, so a name in both resolves
  // to the fixed field.
  if (Buscar(campos.Out, FieldName, nField)) return true;
  const DisposicionRespuesta* d = Disposicion(campos, CommandData);
  return d != nullptr && Buscar(d->Campos, FieldName, nField);
}

const char* ValorCampoOut(const CamposComando& campos, const TrelkDataContainer& CommandData,
                          std::uint32_t nField, const char* String, bool Symbolic) {
  // Same split as on input: no output fields gives null, and an unknown field gives String back.
  if (campos.Out.empty()) return nullptr;
  const CampoOut* c = CampoDeRespuesta(campos, CommandData, nField);
  return c != nullptr ? Convertir(c->Valores, String, Symbolic) : String;
}

Types TipoCampoOut(const CamposComando& campos, const TrelkDataContainer& CommandData,
                   std::uint32_t nField, char* TypeName, std::uint32_t BufferSize) {
  const CampoOut* c = CampoDeRespuesta(campos, CommandData, nField);
  return c != nullptr ? Tipo(c->Tipo, c->Valores, TypeName, BufferSize) : UNKNOWN;
}

}  // namespace Detalle

// Each entry point below resolves the command's field table and forwards to Detalle; a command
// with no table gives null, false or UNKNOWN.
const char* NombreCampoIn(Comandos Cmd, std::uint32_t nField) {
  const CamposComando* c = CamposDeComando(Cmd);
  return c != nullptr ? Detalle::NombreCampoIn(*c, nField) : nullptr;
}

bool NumeroCampoIn(Comandos Cmd, const char* FieldName, std::uint32_t& nField) {
  const CamposComando* c = CamposDeComando(Cmd);
  return c != nullptr && Detalle::NumeroCampoIn(*c, FieldName, nField);
}

const char* ValorPorDefectoCampoIn(Comandos Cmd, std::uint32_t nField, bool Symbolic) {
  const CamposComando* c = CamposDeComando(Cmd);
  return c != nullptr ? Detalle::ValorPorDefectoCampoIn(*c, nField, Symbolic) : nullptr;
}

const char* ValorCampoIn(Comandos Cmd, std::uint32_t nField, const char* String, bool Symbolic) {
  const CamposComando* c = CamposDeComando(Cmd);
  return c != nullptr ? Detalle::ValorCampoIn(*c, nField, String, Symbolic) : nullptr;
}

Types TipoCampoIn(Comandos Cmd, std::uint32_t nField, char* TypeName, std::uint32_t BufferSize) {
  const CamposComando* c = CamposDeComando(Cmd);
  return c != nullptr ? Detalle::TipoCampoIn(*c, nField, TypeName, BufferSize) : UNKNOWN;
}

// Output lookups take the command from the answer itself, because which layout applies depends on
// the answer's contents.
const char* NombreCampoOut(const TrelkDataContainer& AnswerData, std::uint32_t nField) {
  const CamposComando* c = CamposDe(AnswerData.Command);
  return c != nullptr ? Detalle::NombreCampoOut(*c, AnswerData, nField) : nullptr;
}

bool NumeroCampoOut(const TrelkDataContainer& AnswerData, const char* FieldName,
                    std::uint32_t& nField) {
  const CamposComando* c = CamposDe(AnswerData.Command);
  return c != nullptr && Detalle::NumeroCampoOut(*c, AnswerData, FieldName, nField);
}

const char* ValorCampoOut(const TrelkDataContainer& AnswerData, std::uint32_t nField,
                          const char* String, bool Symbolic) {
  const CamposComando* c = CamposDe(AnswerData.Command);
  return c != nullptr ? Detalle::ValorCampoOut(*c, AnswerData, nField, String, Symbolic) : nullptr;
}

Types TipoCampoOut(const TrelkDataContainer& AnswerData, std::uint32_t nField, char* TypeName,
                   std::uint32_t BufferSize) {
  const CamposComando* c = CamposDe(AnswerData.Command);
  return c != nullptr ? Detalle::TipoCampoOut(*c, AnswerData, nField, TypeName, BufferSize) : UNKNOWN;
}

// Gives the field's whole text, converted when a conversion applies. A field number past the
// answer's last field is not an error: value stays empty and true is returned. Only a failed copy
// returns false. value may point into text, so text must outlive it.
bool ValorCompletoCampoOut(const TrelkDataContainer& AnswerData, std::uint32_t nField, bool Symbolic,
                           Sorn::TextBuffer& text, std::string_view& value) {
  value = "";
  if (nField >= AnswerData.GetNumberOfFields()) return true;
  if (!AnswerData.CopyWholeField(nField, text)) return false;
  value = {text.c_str(), text.size()};
  // No name or code holds a NUL byte: the conversions, which stop at one, are not asked.
  if (value.find('\0') != std::string_view::npos) return true;
  const char* converted = ValorCampoOut(AnswerData, nField, text.c_str(), Symbolic);
  // The raw copy is kept when the conversion yields null or hands back the very pointer it was
  // given.
  if (converted != nullptr && converted != text.c_str()) value = converted;
  return true;
}

}  // namespace Vexa::Argentina::RG3561
