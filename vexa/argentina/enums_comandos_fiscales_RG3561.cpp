// Conversions of the enumerations between members and their protocol or symbolic texts.
#include <cstdint>
#include <iterator>

#include <sorn/ascii_case.h>
#include <vexa/argentina/enums_comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace {

// The registry behind ListaEnumeraciones; each entry is checked at compile time by TodasValidas,
// and adding one means updating the count of 48 there.
constexpr const Enumeracion* Enumeraciones[] = {
    &EnumeracionDe<AFIP::CodigosMatrixDefault>,
    &EnumeracionDe<AFIP::CondicionesIVA>,
    &EnumeracionDe<AFIP::Formularios>,
    &EnumeracionDe<AFIP::TipoDocReceptor>,
    &EnumeracionDe<AFIP::TiposComprobante>,
    &EnumeracionDe<AFIP::TiposHabilitacion>,
    &EnumeracionDe<AFIP::TiposPago>,
    &EnumeracionDe<AFIP::TiposResponsable>,
    &EnumeracionDe<AFIP::TiposTributos>,
    &EnumeracionDe<AFIP::UnidadesMedida>,
    &EnumeracionDe<ECR::OperacionesCajero>,
    &EnumeracionDe<Trelk_Funcs::Baudios>,
    &EnumeracionDe<Trelk_Funcs::Capacidades>,
    &EnumeracionDe<Trelk_Funcs::CompresionDeInformacion>,
    &EnumeracionDe<Trelk_Funcs::Configuracion>,
    &EnumeracionDe<Trelk_Funcs::EstadoServidorFacturaElectronica>,
    &EnumeracionDe<Trelk_Funcs::EstadosAlmacenamientoSecundario>,
    &EnumeracionDe<Trelk_Funcs::EstadosFiscales>,
    &EnumeracionDe<Trelk_Funcs::IdentificadorBloque>,
    &EnumeracionDe<Trelk_Funcs::ImpresionCodigoDeBarras>,
    &EnumeracionDe<Trelk_Funcs::ImpresionNumeroCodigoDeBarras>,
    &EnumeracionDe<Trelk_Funcs::ImpresionSubtotal>,
    &EnumeracionDe<Trelk_Funcs::ModosDeDisplay>,
    &EnumeracionDe<Trelk_Funcs::ModosDeImpuestosInternos>,
    &EnumeracionDe<Trelk_Funcs::ModosDeMonto>,
    &EnumeracionDe<Trelk_Funcs::ModosDePago>,
    &EnumeracionDe<Trelk_Funcs::ModosDePrecio>,
    &EnumeracionDe<Trelk_Funcs::ModosOperacionFacturaElectronica>,
    &EnumeracionDe<Trelk_Funcs::OperacionesCargaLogoUsuario>,
    &EnumeracionDe<Trelk_Funcs::ParametrosHardware>,
    &EnumeracionDe<Trelk_Funcs::SiNo>,
    &EnumeracionDe<Trelk_Funcs::TipoReporte>,
    &EnumeracionDe<Trelk_Funcs::TipoReporteAuditoria>,
    &EnumeracionDe<Trelk_Funcs::TipoReporteZ>,
    &EnumeracionDe<Trelk_Funcs::TiposAutorizacionFacturaElectronica>,
    &EnumeracionDe<Trelk_Funcs::TiposDeAjustes>,
    &EnumeracionDe<Trelk_Funcs::TiposDeCodigoDeBarras>,
    &EnumeracionDe<Trelk_Funcs::TiposDeDocumentoCliente>,
    &EnumeracionDe<Trelk_Funcs::TiposDeEstacion>,
    &EnumeracionDe<Trelk_Funcs::TiposDeOperacionesGlobalesIVA>,
    &EnumeracionDe<Trelk_Funcs::TiposDeRegistroInforme>,
    &EnumeracionDe<Trelk_Funcs::TiposDeResponsabilidadesCliente>,
    &EnumeracionDe<Trelk_Funcs::TiposDeResponsabilidadesImpresor>,
    &EnumeracionDe<Trelk_Funcs::TiposInterlineado>,
    &EnumeracionDe<Trelk_Funcs::TiposReporteAFIP>,
    &EnumeracionDe<Trelk_Funcs::Unidades>,
    &EnumeracionDe<Trelk_Funcs::XMLsPorBajada>,
    &EnumeracionDe<Trelk_Funcs::ZonasDeLineasDeUsuario>,
};

// True for the empty text too, since the loop never runs; for numeric enumerations LeerMiembro
// therefore reads "" as code 0.
constexpr bool SoloDigitos(const char* t) {
  for (; *t != '\0'; ++t)
    if (*t < '0' || *t > '9') return false;
  return true;
}

// Names can never be taken for codes, codes are distinct and fit their coding, names are distinct
// in any case: what the parsers rely on.
consteval bool Valida(const Enumeracion& e) {
  for (std::size_t i = 0; i < e.Miembros.size(); ++i) {
    const MiembroEnumeracion& m = e.Miembros[i];
    // Names have at least two characters and are never all digits, so a one-character text can
    // only be a character code and a digit text only a numeric code.
    if (m.Nombre[0] == '\0' || m.Nombre[1] == '\0' || SoloDigitos(m.Nombre)) return false;
    // Character codes stay in printable ASCII, 0x20 to 0x7E. Numeric codes are non-negative, so
    // LeerMiembro's unsigned comparison cannot turn a negative value into a large code.
    if (e.Tipo == Codificacion::CARACTER ? m.Valor < 0x20 || m.Valor > 0x7E : m.Valor < 0) return false;
    for (std::size_t k = 0; k < i; ++k) {
      if (e.Miembros[k].Valor == m.Valor) return false;
      if (Sorn::ASCII::EqualIgnoringCase(e.Miembros[k].Nombre, m.Nombre)) return false;
    }
  }
  // An enumeration with no members fails.
  return !e.Miembros.empty();
}

consteval bool TodasValidas() {
  for (const Enumeracion* e : Enumeraciones)
    if (!Valida(*e)) return false;
  // The count fails the build when an enumeration is added or dropped without updating it.
  return std::size(Enumeraciones) == 48;
}
static_assert(TodasValidas());

// A text of decimal digits (leading zeros allowed, the empty text being 0) as a number; false when
// its value does not fit 32 bits.
bool LeerCodigo(const char* texto, std::uint32_t& valor) {
  // Only digit texts reach here. The 64-bit sum is checked after each digit: "4294967295" fits,
  // "4294967296" fails on its last digit, and valor is then left as it was.
  std::uint64_t v = 0;
  for (; *texto != '\0'; ++texto) {
    v = v * 10 + static_cast<unsigned>(*texto - '0');
    if (v > UINT32_MAX) return false;
  }
  valor = static_cast<std::uint32_t>(v);
  return true;
}

}  // namespace

std::span<const Enumeracion* const> ListaEnumeraciones() { return Enumeraciones; }

// Linear search by value. Codigos runs parallel to Miembros, so index i gives either the name or
// the protocol text of one member; null for a value that is no member.
const char* TextoMiembro(const Enumeracion& e, int valor, bool Symbolic) {
  for (std::size_t i = 0; i < e.Miembros.size(); ++i)
    if (e.Miembros[i].Valor == valor) return Symbolic ? e.Miembros[i].Nombre : e.Codigos[i].Texto;
  return nullptr;
}

// Form decides the path, by the rules Valida enforces. In a numeric enumeration a digit text is a
// code; in a character one any one-character text is a code, its byte value. Anything else is
// matched as a name, ignoring case. valor is written only on success.
bool LeerMiembro(const Enumeracion& e, const char* texto, int& valor) {
  if (texto == nullptr) return false;
  const bool numero = e.Tipo == Codificacion::NUMERO;
  if (numero ? SoloDigitos(texto) : texto[0] != '\0' && texto[1] == '\0') {
    // A code: it must be a member's; no name is tried.
    std::uint32_t codigo = static_cast<unsigned char>(texto[0]);
    if (numero && !LeerCodigo(texto, codigo)) return false;
    for (const MiembroEnumeracion& m : e.Miembros) {
      // Valida keeps Valor non-negative, so the cast leaves it unchanged.
      if (static_cast<std::uint32_t>(m.Valor) == codigo) {
        valor = m.Valor;
        return true;
      }
    }
    return false;
  }
  for (const MiembroEnumeracion& m : e.Miembros) {
    if (Sorn::ASCII::EqualIgnoringCase(texto, m.Nombre)) {
      valor = m.Valor;
      return true;
    }
  }
  return false;
}

}  // namespace Vexa::Argentina::RG3561
