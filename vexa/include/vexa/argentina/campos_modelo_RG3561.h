// The field model: for each command, the meaning of the numbered fields of its command container
// (input fields) and of its answer container (answer fields): name, kind of value, value type of
// enumerated and bit-set fields, default of input fields, and the conversion of a value between
// its protocol form and its symbolic form.
//
// Each command with fields has a namespace named like the command ("ImprimirItem"), declared in
// the header of its subject (campos_documento_RG3561.h, ...), that holds its field-number
// constants (IN_..., OUT_...) and the nine operations NombreCampoIn ... TipoCampoOut (declared by
// VEXA_RG3561_CAMPOS_IN and VEXA_RG3561_CAMPOS_OUT); its table of fields is data in a source
// file, found by command byte through the index of the field model. The free functions of the
// same nine names at the end of this header dispatch by command byte or by answer container.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <sorn/ascii_case.h>
#include <sorn/text_buffer.h>

#include <vexa/data_container.h>
#include <vexa/argentina/bits_comandos_fiscales_RG3561.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>
#include <vexa/argentina/enums_comandos_fiscales_RG3561.h>

namespace Vexa {
class TrelkDataContainer;
}

namespace Vexa::Argentina::RG3561 {

// Value type of an ENUM or BITFIELD field: an enumeration or a bit-set word.
struct TipoDeValor {
  // Type name that TipoCampoIn and TipoCampoOut write ("CondicionesIVA", "AtributosDeTexto").
  const char* Nombre;
  // ENUM or BITFIELD: the kind of the fields of this type.
  Types Tipo;
  // The value in protocol form (Symbolic false) or symbolic form; null when texto is no value of
  // the type. Enumerations give constant texts, words texts of the per-thread pool.
  const char* (*Convertir)(const char* texto, bool Symbolic);
  // The enumeration of an ENUM field; null for words.
  const Enumeracion* Enum;
};

namespace Detalle {

template <EnumeracionDelModelo E>
const char* ConvertirMiembro(const char* texto, bool Symbolic) {
  E v{};
  return Detalle::FromString(texto, v) ? Detalle::ToString(v, Symbolic) : nullptr;
}

template <class T>
const char* ConvertirPalabra(const char* texto, bool Symbolic) {
  T palabra;
  return palabra.FromString(texto) ? palabra.ToString(Symbolic) : nullptr;
}

}  // namespace Detalle

// The value type of enumeration or bit-set word T, for the rows of the field tables:
// &TipoDe<AFIP::CondicionesIVA>, &TipoDe<Trelk_Funcs::AtributosDeTexto>.
template <class T>
inline constexpr TipoDeValor TipoDe = {T::GetID(), BITFIELD, &Detalle::ConvertirPalabra<T>, nullptr};

template <EnumeracionDelModelo E>
inline constexpr TipoDeValor TipoDe<E> = {TablaEnumeracion<E>::Nombre, ENUM, &Detalle::ConvertirMiembro<E>,
                                          &EnumeracionDe<E>};

// One input field: row n of a command's input table describes field n of its command container.
struct CampoIn {
  std::uint32_t Numero;  // the field's IN_ constant; equals its row
  const char* Nombre;
  Types Tipo;
  const TipoDeValor* Valores = nullptr;  // ENUM and BITFIELD fields only
  const char* PorDefecto = nullptr;      // stored default (a code or name for ENUM); null: none
};

// One answer field.
struct CampoOut {
  std::uint32_t Numero;  // the field's OUT_ constant
  const char* Nombre;
  Types Tipo;
  const TipoDeValor* Valores = nullptr;  // ENUM and BITFIELD fields only
};

// An answer layout: the fields from 1 on that an answer has when its field 0 holds the member
// Selector of field 0's enumeration, written as its code or its name (any case).
struct DisposicionRespuesta {
  int Selector;
  std::span<const CampoOut> Campos;  // fields 1, 2, ... in order
};

// All fields of one command. With layouts, Out holds field 0 alone (an ENUM field) and the
// layouts, tried in order, give the rest; an answer whose field 0 selects none has field 0 only.
struct CamposComando {
  std::span<const CampoIn> In;
  std::span<const CampoOut> Out;
  std::span<const DisposicionRespuesta> Disposiciones;
};

namespace Detalle {

// A broken table stops the build in one of these calls (they are never defined).
void NumeroDeCampoFueraDeOrden();
void NombreDeCampoInvalido();
void NombreDeCampoRepetido();
void TipoDeCampoSinTipoDeValor();
void TipoDeValorEnCampoSinTipo();
void DisposicionesSinCampoCeroEnumerado();
void SelectorQueNoEsMiembro();

template <class Campo>
consteval void ValidarCampos(std::span<const Campo> campos, std::uint32_t primero,
                             std::span<const Campo> anteriores) {
  for (std::size_t i = 0; i < campos.size(); ++i) {
    const Campo& c = campos[i];
    if (c.Numero != primero + i) NumeroDeCampoFueraDeOrden();
    if (c.Nombre == nullptr || *c.Nombre == '\0') NombreDeCampoInvalido();
    for (const char* p = c.Nombre; *p; ++p) {
      const bool valido = (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') ||
                          (*p >= '0' && *p <= '9') || *p == '_';
      if (!valido) NombreDeCampoInvalido();
    }
    for (std::size_t k = 0; k < i; ++k)
      if (Sorn::ASCII::EqualIgnoringCase(campos[k].Nombre, c.Nombre)) NombreDeCampoRepetido();
    for (const Campo& a : anteriores)
      if (Sorn::ASCII::EqualIgnoringCase(a.Nombre, c.Nombre)) NombreDeCampoRepetido();
    // The address of a value type is never compared with null here: that comparison is no
    // constant expression in every build (sanitizers). A missing value type shows instead as a
    // null dereference, which stops the build just as well.
    if (c.Tipo == ENUM || c.Tipo == BITFIELD) {
      if (c.Valores->Tipo != c.Tipo) TipoDeCampoSinTipoDeValor();
    } else if (c.Tipo == UNKNOWN || c.Valores != nullptr) {
      TipoDeValorEnCampoSinTipo();
    }
  }
}

}  // namespace Detalle

// The table of one command, checked while it is compiled: fields numbered from 0 (from 1 in a
// layout) in row order, names of letters, digits and underscores distinct within the input fields
// and within each layout (ASCII case ignored), value types exactly on ENUM and BITFIELD fields,
// and layouts only after an enumerated field 0, selected by members of its enumeration.
consteval CamposComando Tabla(std::span<const CampoIn> in, std::span<const CampoOut> out = {},
                              std::span<const DisposicionRespuesta> disposiciones = {}) {
  Detalle::ValidarCampos<CampoIn>(in, 0, {});
  Detalle::ValidarCampos<CampoOut>(out, 0, {});
  if (!disposiciones.empty()) {
    if (out.size() != 1 || out[0].Tipo != ENUM) Detalle::DisposicionesSinCampoCeroEnumerado();
    for (const DisposicionRespuesta& d : disposiciones) {
      bool miembro = false;
      for (const MiembroEnumeracion& m : out[0].Valores->Enum->Miembros) miembro |= m.Valor == d.Selector;
      if (!miembro) Detalle::SelectorQueNoEsMiembro();
      Detalle::ValidarCampos<CampoOut>(d.Campos, 1, out);
    }
  }
  return {in, out, disposiciones};
}

// Generic operations over one command's table (the per-command and dispatching operations below
// forward to them).
namespace Detalle {

const char* NombreCampoIn(const CamposComando& campos, std::uint32_t nField);
bool NumeroCampoIn(const CamposComando& campos, const char* FieldName, std::uint32_t& nField);
const char* ValorPorDefectoCampoIn(const CamposComando& campos, std::uint32_t nField, bool Symbolic);
const char* ValorCampoIn(const CamposComando& campos, std::uint32_t nField, const char* String,
                         bool Symbolic);
Types TipoCampoIn(const CamposComando& campos, std::uint32_t nField, char* TypeName,
                  std::uint32_t BufferSize);
const char* NombreCampoOut(const CamposComando& campos, const TrelkDataContainer& CommandData,
                           std::uint32_t nField);
bool NumeroCampoOut(const CamposComando& campos, const TrelkDataContainer& CommandData,
                    const char* FieldName, std::uint32_t& nField);
const char* ValorCampoOut(const CamposComando& campos, const TrelkDataContainer& CommandData,
                          std::uint32_t nField, const char* String, bool Symbolic);
Types TipoCampoOut(const CamposComando& campos, const TrelkDataContainer& CommandData,
                   std::uint32_t nField, char* TypeName, std::uint32_t BufferSize);

}  // namespace Detalle

// Declare, inside a command's namespace, its table Campos (defined with Tabla in the command's
// source) and its operations: the five input-side ones for a command with input fields, the four
// answer-side ones for a command with answer fields.
#define VEXA_RG3561_CAMPOS_IN                                                                     \
  extern const ::Vexa::Argentina::RG3561::CamposComando Campos;                                  \
  inline const char* NombreCampoIn(std::uint32_t nField) {                                       \
    return ::Vexa::Argentina::RG3561::Detalle::NombreCampoIn(Campos, nField);                    \
  }                                                                                              \
  inline bool NumeroCampoIn(const char* FieldName, std::uint32_t& nField) {                      \
    return ::Vexa::Argentina::RG3561::Detalle::NumeroCampoIn(Campos, FieldName, nField);         \
  }                                                                                              \
  inline const char* ValorPorDefectoCampoIn(std::uint32_t nField, bool Symbolic) {               \
    return ::Vexa::Argentina::RG3561::Detalle::ValorPorDefectoCampoIn(Campos, nField, Symbolic); \
  }                                                                                              \
  inline const char* ValorCampoIn(std::uint32_t nField, const char* String, bool Symbolic) {     \
    return ::Vexa::Argentina::RG3561::Detalle::ValorCampoIn(Campos, nField, String, Symbolic);   \
  }                                                                                              \
  inline ::Vexa::Types TipoCampoIn(std::uint32_t nField, char* TypeName,                        \
                                   std::uint32_t BufferSize) {                                   \
    return ::Vexa::Argentina::RG3561::Detalle::TipoCampoIn(Campos, nField, TypeName, BufferSize); \
  }                                                                                              \
  static_assert(true, "")

#define VEXA_RG3561_CAMPOS_OUT                                                                    \
  extern const ::Vexa::Argentina::RG3561::CamposComando Campos;                                  \
  inline const char* NombreCampoOut(const ::Vexa::TrelkDataContainer& CommandData,               \
                                    std::uint32_t nField) {                                      \
    return ::Vexa::Argentina::RG3561::Detalle::NombreCampoOut(Campos, CommandData, nField);      \
  }                                                                                              \
  inline bool NumeroCampoOut(const ::Vexa::TrelkDataContainer& CommandData,                      \
                             const char* FieldName, std::uint32_t& nField) {                     \
    return ::Vexa::Argentina::RG3561::Detalle::NumeroCampoOut(Campos, CommandData, FieldName,    \
                                                               nField);                          \
  }                                                                                              \
  inline const char* ValorCampoOut(const ::Vexa::TrelkDataContainer& CommandData,                \
                                   std::uint32_t nField, const char* String, bool Symbolic) {    \
    return ::Vexa::Argentina::RG3561::Detalle::ValorCampoOut(Campos, CommandData, nField, String, \
                                                              Symbolic);                         \
  }                                                                                              \
  inline ::Vexa::Types TipoCampoOut(const ::Vexa::TrelkDataContainer& CommandData,               \
                                    std::uint32_t nField, char* TypeName,                        \
                                    std::uint32_t BufferSize) {                                  \
    return ::Vexa::Argentina::RG3561::Detalle::TipoCampoOut(Campos, CommandData, nField,         \
                                                             TypeName, BufferSize);              \
  }                                                                                              \
  static_assert(true, "")

// One row of the index: a command and its table. The index lists the 80 commands that have
// fields; AbrirCajonDinero, EliminarLogoEmisor, Cancelar, EliminarCodigoQR and
// ConsultarEstadoEspera have none.
struct EntradaIndiceCampos {
  Comandos Comando;
  const CamposComando* Campos;
};

std::span<const EntradaIndiceCampos> IndiceCampos();

// The table of the command with that byte; null when it has no fields or is no command.
const CamposComando* CamposDe(unsigned char Command);

// Dispatching operations. The input side selects the command by Cmd, the answer side by the
// answer container's command code; a command without such fields gives null, false (nField
// untouched) or UNKNOWN (TypeName untouched).
const char* NombreCampoIn(Comandos Cmd, std::uint32_t nField);
bool NumeroCampoIn(Comandos Cmd, const char* FieldName, std::uint32_t& nField);
const char* ValorPorDefectoCampoIn(Comandos Cmd, std::uint32_t nField, bool Symbolic);
const char* ValorCampoIn(Comandos Cmd, std::uint32_t nField, const char* String, bool Symbolic);
Types TipoCampoIn(Comandos Cmd, std::uint32_t nField, char* TypeName, std::uint32_t BufferSize);
const char* NombreCampoOut(const TrelkDataContainer& AnswerData, std::uint32_t nField);
bool NumeroCampoOut(const TrelkDataContainer& AnswerData, const char* FieldName,
                    std::uint32_t& nField);
const char* ValorCampoOut(const TrelkDataContainer& AnswerData, std::uint32_t nField,
                          const char* String, bool Symbolic);
Types TipoCampoOut(const TrelkDataContainer& AnswerData, std::uint32_t nField, char* TypeName,
                   std::uint32_t BufferSize);

// Answer field nField whole, in the form asked for, as ValorCampoOut gives it (as it stands where
// the command model converts nothing): value views text, into which the field is copied, or a
// text of the model, and a NUL byte always follows it. A field holding a NUL byte is no value of
// any type and comes as it stands; a field the answer lacks is "". False, with the error set,
// when the field cannot be copied.
bool ValorCompletoCampoOut(const TrelkDataContainer& AnswerData, std::uint32_t nField, bool Symbolic,
                           Sorn::TextBuffer& text, std::string_view& value);

}  // namespace Vexa::Argentina::RG3561
