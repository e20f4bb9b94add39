// The field tables of the closing, text and data, device, accumulated-totals, download,
// configuration and query commands, read through the dispatching operations of the field model.
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>
#include <vexa/data_container.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <span>
#include <string>

namespace {

using namespace Vexa::Argentina::RG3561;
using Vexa::TrelkDataContainer;
using Vexa::Types;
using Vexa::BITFIELD;
using Vexa::DATE;
using Vexa::ENUM;
using Vexa::INTEGER;
using Vexa::LONGDATE;
using Vexa::LONGINT;
using Vexa::REAL;
using Vexa::STRING;
using Vexa::TIME;
using Vexa::UNKNOWN;

// An answer of the command; campo0 null: an answer without fields.
TrelkDataContainer Respuesta(Comandos cmd, const char* campo0) {
  // Builds an answer for cmd with at most one field, unlike the variadic builder in the other
  // test.
  TrelkDataContainer r(static_cast<TrelkDataContainer::Byte>(cmd));
  // The text goes through "%s", so a % inside campo0 is not read as a format. An empty campo0
  // still adds one empty field, which is distinct from null.
  if (campo0 != nullptr) r.AddField("%s", campo0);
  return r;
}

// The name with its letters in alternating case ("rEgIsTrO"), since lookups ignore case.
std::string Alternada(const char* nombre) {
  // Used by VerificarIn and VerificarOut so that every name lookup also runs through the
  // case-insensitive path.
  std::string s(nombre);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    s[i] = static_cast<char>(i % 2 ? std::toupper(c) : std::tolower(c));
  }
  return s;
}

// Quotes a text for failure messages, so that an empty field, shown as "", differs from no field,
// shown as null.
std::string Texto(const char* s) { return s ? std::string("\"") + s + "\"" : "null"; }

// Number of input fields and of answer fields (with layouts: in an answer without fields).
struct Forma {
  Comandos cmd;
  std::uint32_t in;
  // For commands with layouts this counts field 0 alone. CERRAR_JORNADA_FISCAL therefore has out
  // 1, although a Z answer holds fields 0 to 20.
  std::uint32_t out;
};

// Input field n: name (null: no such field), kind, type name (null: none written), default in
// protocol and symbolic form (null: no default).
struct CasoIn {
  Comandos cmd;
  std::uint32_t n;
  const char* nombre;
  Types tipo;
  // The defaulted members let a table row stop early. {cmd, n, "Texto", STRING} means no type name
  // is written and the field has no default.
  const char* tipoValor = nullptr;
  const char* defecto = nullptr;
  const char* defectoSimbolico = nullptr;
};

// Answer field n of an answer whose field 0 is campo0 (null: no field at all).
struct CasoOut {
  Comandos cmd;
  // Unlike the in-case, an answer case carries field 0's text, because the name at n may depend on
  // it.
  const char* campo0;
  std::uint32_t n;
  const char* nombre;
  Types tipo;
  const char* tipoValor = nullptr;
};

// A name that the input side (campo0 unused) or the answer side does not know.
struct Ausente {
  Comandos cmd;
  // true checks NumeroCampoOut on an answer built from campo0. false checks NumeroCampoIn, and
  // campo0 is then ignored.
  bool respuesta;
  const char* campo0;
  const char* nombre;
};

// Conversion of texto for field n; esperado null: texto itself comes back (the same pointer).
struct CasoValor {
  Comandos cmd;
  bool respuesta;
  const char* campo0;
  std::uint32_t n;
  const char* texto;
  bool simbolico;
  // With esperado null the row checks pointer identity, not string equality.
  const char* esperado;
};

// For each command this checks that field count - 1 exists and field count does not, on both
// sides.
void VerificarFormas(std::span<const Forma> formas) {
  for (const Forma& f : formas) {
    const TrelkDataContainer vacia = Respuesta(f.cmd, nullptr);
    SCOPED_TRACE(ToString(f.cmd));
    // The guard keeps in - 1 from wrapping to 0xFFFFFFFF when a command has no input fields.
    if (f.in > 0) {
      EXPECT_NE(nullptr, NombreCampoIn(f.cmd, f.in - 1));
    }
    EXPECT_EQ(nullptr, NombreCampoIn(f.cmd, f.in));
    if (f.out > 0) {
      EXPECT_NE(nullptr, NombreCampoOut(vacia, f.out - 1));
    }
    EXPECT_EQ(nullptr, NombreCampoOut(vacia, f.out));
    // Past the last field a value comes back as given; without fields on that side, null.
    const char* texto = "1";
    // One past the end a side with fields returns the text itself, while a side with no fields
    // returns null. The expected pointer is chosen from in or out accordingly.
    EXPECT_EQ(f.in > 0 ? texto : nullptr, ValorCampoIn(f.cmd, f.in, texto, true));
    EXPECT_EQ(f.out > 0 ? texto : nullptr, ValorCampoOut(vacia, f.out, texto, true));
  }
}

// For each case this checks the name, its lookup back to n through alternating case, the type with
// its bounded name, and both forms of the default.
void VerificarIn(std::span<const CasoIn> casos) {
  for (const CasoIn& c : casos) {
    SCOPED_TRACE(testing::Message() << ToString(c.cmd) << " in " << c.n);
    EXPECT_STREQ(c.nombre, NombreCampoIn(c.cmd, c.n));
    if (c.nombre != nullptr) {
      std::uint32_t k = 999;
      EXPECT_TRUE(NumeroCampoIn(c.cmd, Alternada(c.nombre).c_str(), k));
      EXPECT_EQ(c.n, k);
    }
    char tipo[64] = "antes";
    EXPECT_EQ(c.tipo, TipoCampoIn(c.cmd, c.n, tipo, sizeof tipo));
    // A type without a written name must leave the "antes" sentinel in place.
    EXPECT_STREQ(c.tipoValor ? c.tipoValor : "antes", tipo);
    // EXPECT_STREQ compares null pointers as equal, so a null defecto requires a null result.
    EXPECT_STREQ(c.defecto, ValorPorDefectoCampoIn(c.cmd, c.n, false)) << Texto(c.defecto);
    EXPECT_STREQ(c.defectoSimbolico, ValorPorDefectoCampoIn(c.cmd, c.n, true));
  }
}

void VerificarOut(std::span<const CasoOut> casos) {
  for (const CasoOut& c : casos) {
    SCOPED_TRACE(testing::Message() << ToString(c.cmd) << " out " << c.n << " with field 0 " << Texto(c.campo0));
    // Each case gets its own answer, because the field 0 text changes which layout applies.
    const TrelkDataContainer r = Respuesta(c.cmd, c.campo0);
    EXPECT_STREQ(c.nombre, NombreCampoOut(r, c.n));
    if (c.nombre != nullptr) {
      std::uint32_t k = 999;
      EXPECT_TRUE(NumeroCampoOut(r, Alternada(c.nombre).c_str(), k));
      EXPECT_EQ(c.n, k);
    }
    char tipo[64] = "antes";
    EXPECT_EQ(c.tipo, TipoCampoOut(r, c.n, tipo, sizeof tipo));
    EXPECT_STREQ(c.tipoValor ? c.tipoValor : "antes", tipo);
  }
}

// A failed lookup must leave k at 999, so callers can keep a prior value on failure.
void VerificarAusentes(std::span<const Ausente> casos) {
  for (const Ausente& c : casos) {
    std::uint32_t k = 999;
    const bool hallado = c.respuesta ? NumeroCampoOut(Respuesta(c.cmd, c.campo0), c.nombre, k)
                                     : NumeroCampoIn(c.cmd, c.nombre, k);
    EXPECT_FALSE(hallado) << ToString(c.cmd) << " " << c.nombre << " with field 0 " << Texto(c.campo0);
    EXPECT_EQ(999u, k);
  }
}

// Dispatches to the input or the answer side according to respuesta. Answers are built from
// campo0, so layout-dependent fields convert by the layout in force.
void VerificarValores(std::span<const CasoValor> casos) {
  for (const CasoValor& c : casos) {
    SCOPED_TRACE(testing::Message() << ToString(c.cmd) << (c.respuesta ? " out " : " in ") << c.n << " "
                                    << Texto(c.texto) << (c.simbolico ? " symbolic" : " protocol"));
    const char* v = c.respuesta ? ValorCampoOut(Respuesta(c.cmd, c.campo0), c.n, c.texto, c.simbolico)
                                : ValorCampoIn(c.cmd, c.n, c.texto, c.simbolico);
    if (c.esperado == nullptr) {
      EXPECT_EQ(c.texto, v);
    } else {
      EXPECT_STREQ(c.esperado, v);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Totals of the whole model.

TEST(FieldTableTotals, CommandsFieldsDefaultsAndTypes) {
  // Whole-model totals catch a table that was added, dropped or retyped without the per-group
  // tests being updated.
  unsigned conIn = 0, conOut = 0, ambos = 0, conDisposiciones = 0, campos = 0, conDefecto = 0;
  std::size_t maximo = 0;
  std::map<Types, unsigned> porTipo;
  std::set<std::string> tiposDeValor;
  for (const EntradaIndiceCampos& e : IndiceCampos()) {
    const CamposComando& t = *e.Campos;
    // A bool adds as 0 or 1, counting tables that have the side at all.
    conIn += !t.In.empty();
    conOut += !t.Out.empty();
    ambos += !t.In.empty() && !t.Out.empty();
    conDisposiciones += !t.Disposiciones.empty();
    for (const CampoIn& c : t.In) {
      ++campos;
      ++porTipo[c.Tipo];
      conDefecto += c.PorDefecto != nullptr;
      if (c.Valores) tiposDeValor.insert(c.Valores->Nombre);
    }
    for (const CampoOut& c : t.Out)
      if (c.Valores) tiposDeValor.insert(c.Valores->Nombre);
    // The widest answer counts a layout's fields plus its field 0.
    maximo = std::max(maximo, t.Out.size());
    for (const DisposicionRespuesta& d : t.Disposiciones) {
      maximo = std::max(maximo, d.Campos.size() + 1);
      for (const CampoOut& c : d.Campos)
        if (c.Valores) tiposDeValor.insert(c.Valores->Nombre);
    }
  }
  // With 32 input-only, 26 two-sided and 22 answer-only tables, 32 + 26 + 22 = 80, the index size
  // EveryTableIsConsistent asserts. Every indexed table therefore has fields on at least one side.
  EXPECT_EQ(58u, conIn);
  EXPECT_EQ(48u, conOut);
  EXPECT_EQ(26u, ambos);
  EXPECT_EQ(32u, conIn - ambos);
  EXPECT_EQ(22u, conOut - ambos);
  EXPECT_EQ(5u, conDisposiciones);
  EXPECT_EQ(176u, campos);
  EXPECT_EQ(74u, conDefecto);
  // The counts sum to 67 + 53 + 30 + 12 + 8 + 4 + 1 + 1 = 176, matching campos. The map equality
  // also rules out any other type among input fields, LONGINT included.
  const std::map<Types, unsigned> esperado = {
      {ENUM, 67}, {STRING, 53}, {INTEGER, 30}, {REAL, 12}, {DATE, 8}, {BITFIELD, 4}, {TIME, 1}, {LONGDATE, 1},
  };
  EXPECT_EQ(esperado, porTipo);
  // This counts distinct value types named by any input field, fixed answer field or layout field.
  EXPECT_EQ(44u, tiposDeValor.size());
  EXPECT_EQ(1u, tiposDeValor.count("AtributosDeTexto"));
  EXPECT_EQ(1u, tiposDeValor.count("EstadoAuxiliar"));
  // 63 is the receipt query's detailed DF record: 62 layout fields plus field 0.
  EXPECT_EQ(63u, maximo);
}

// ---------------------------------------------------------------------------------------------
// Closing and reports.

static_assert(CerrarJornadaFiscal::OUT_REPORTE == 0 && CerrarJornadaFiscal::OUT_Z_NUMERO == 1 &&
              CerrarJornadaFiscal::OUT_X_NUMERO == 1);
// Both layouts number from 1, so OUT_Z_NUMERO and OUT_X_NUMERO share 1 under the same name.
static_assert(CerrarJornadaFiscal::OUT_Z_DF_TOTAL_IVA == 7 && CerrarJornadaFiscal::OUT_Z_DNFH_TOTAL == 19 &&
              CerrarJornadaFiscal::OUT_X_HORA_CIERRE == 5);
// The two audit-report queries keep their Reporte field at the same number, 2, and ZetaFinal at 1.
static_assert(ReportarZetasPorFecha::IN_REPORTE == 2 && ReportarZetasPorNumeroZeta::IN_ZETA_FINAL == 1);
static_assert(ConsultarCapacidadZetas::OUT_BYTES_ALMACENAMIENTO_SECUNDARIO_LIBRE == 24);

// CERRAR_JORNADA_FISCAL carries the Z and X layouts; the other three tables are fixed. The Z
// layout ends at 20 and the X layout at 14.
TEST(ClosingFields, Tables) {
  // CONSULTAR_CAPACIDAD_ZETAS has no input fields and 25 fixed answer fields.
  const Forma formas[] = {
      {CMD_CERRAR_JORNADA_FISCAL, 1, 1}, {CMD_REPORTAR_ZETAS_POR_FECHA, 3, 0},
      {CMD_REPORTAR_ZETAS_POR_NUMERO_ZETA, 3, 0}, {CMD_CONSULTAR_CAPACIDAD_ZETAS, 0, 25},
  };
  VerificarFormas(formas);
  const CasoIn in[] = {
      {CMD_CERRAR_JORNADA_FISCAL, 0, "Reporte", ENUM, "TipoReporte"},
      {CMD_CERRAR_JORNADA_FISCAL, 1, nullptr, UNKNOWN},
      {CMD_REPORTAR_ZETAS_POR_FECHA, 0, "FechaInicial", DATE},
      {CMD_REPORTAR_ZETAS_POR_FECHA, 2, "Reporte", ENUM, "TipoReporteAuditoria"},
      {CMD_REPORTAR_ZETAS_POR_NUMERO_ZETA, 1, "ZetaFinal", INTEGER},
      {CMD_REPORTAR_ZETAS_POR_NUMERO_ZETA, 2, "Reporte", ENUM, "TipoReporteAuditoria"},
      {CMD_CONSULTAR_CAPACIDAD_ZETAS, 0, nullptr, UNKNOWN},
  };
  VerificarIn(in);
  // Z and X are each reached by code or name in any case. The rows past the end (21 for Z, 15 for
  // X) bound the layouts.
  const CasoOut out[] = {
      {CMD_CERRAR_JORNADA_FISCAL, "Z", 0, "Reporte", ENUM, "TipoReporte"},
      {CMD_CERRAR_JORNADA_FISCAL, "Z", CerrarJornadaFiscal::OUT_Z_NUMERO, "Numero", INTEGER},
      {CMD_CERRAR_JORNADA_FISCAL, "z", CerrarJornadaFiscal::OUT_Z_FECHA, "Fecha", DATE},
      {CMD_CERRAR_JORNADA_FISCAL, "ReporteZ", CerrarJornadaFiscal::OUT_Z_DF_TOTAL_GRAVADO, "DF_TotalGravado", REAL},
      {CMD_CERRAR_JORNADA_FISCAL, "rEpOrTeZ", CerrarJornadaFiscal::OUT_Z_DNFH_TOTAL, "DNFH_Total", REAL},
      {CMD_CERRAR_JORNADA_FISCAL, "Z", CerrarJornadaFiscal::OUT_Z_DNFH_CANTIDAD_EMITIDOS, "DNFH_CantidadEmitidos", INTEGER},
      {CMD_CERRAR_JORNADA_FISCAL, "Z", 21, nullptr, UNKNOWN},
      {CMD_CERRAR_JORNADA_FISCAL, "X", CerrarJornadaFiscal::OUT_X_FECHA_INICIO, "FechaInicio", DATE},
      {CMD_CERRAR_JORNADA_FISCAL, "x", CerrarJornadaFiscal::OUT_X_HORA_INICIO, "HoraInicio", TIME},
      {CMD_CERRAR_JORNADA_FISCAL, "ReporteX", CerrarJornadaFiscal::OUT_X_HORA_CIERRE, "HoraCierre", TIME},
      {CMD_CERRAR_JORNADA_FISCAL, "reportex", CerrarJornadaFiscal::OUT_X_DNFH_CANTIDAD_EMITIDOS, "DNFH_CantidadEmitidos", INTEGER},
      {CMD_CERRAR_JORNADA_FISCAL, "X", 15, nullptr, UNKNOWN},
      // No layout: field 0 alone, the same in every state.
      {CMD_CERRAR_JORNADA_FISCAL, "", 0, "Reporte", ENUM, "TipoReporte"},
      {CMD_CERRAR_JORNADA_FISCAL, "", 1, nullptr, UNKNOWN},
      {CMD_CERRAR_JORNADA_FISCAL, nullptr, 0, "Reporte", ENUM, "TipoReporte"},
      {CMD_CERRAR_JORNADA_FISCAL, nullptr, 1, nullptr, UNKNOWN},
      {CMD_CERRAR_JORNADA_FISCAL, "Q", 1, nullptr, UNKNOWN},
      {CMD_CERRAR_JORNADA_FISCAL, "ReporteZ ", 1, nullptr, UNKNOWN},
      {CMD_CONSULTAR_CAPACIDAD_ZETAS, nullptr, 0, "CantidadDeZetasRemanentes", INTEGER},
      {CMD_CONSULTAR_CAPACIDAD_ZETAS, nullptr, 5, "FechaUltimaZetaBajada", DATE},
      {CMD_CONSULTAR_CAPACIDAD_ZETAS, nullptr, 13, "AlmacenamientoTotalMemoriaAuditoria", LONGINT},
      {CMD_CONSULTAR_CAPACIDAD_ZETAS, nullptr, 17, "AlmacenamientoSecundario", ENUM, "EstadosAlmacenamientoSecundario"},
      {CMD_CONSULTAR_CAPACIDAD_ZETAS, nullptr, 18, "BajasAnteriores", INTEGER},
      {CMD_CONSULTAR_CAPACIDAD_ZETAS, "1", 24, "BytesAlmacenamientoSecundarioLibre", LONGINT},
      {CMD_REPORTAR_ZETAS_POR_FECHA, nullptr, 0, nullptr, UNKNOWN},
  };
  VerificarOut(out);
  // Names from one layout are unknown under the other layout, under no layout, under an unknown
  // member such as "ReporteQ", and on the input side.
  const Ausente ausentes[] = {
      {CMD_CERRAR_JORNADA_FISCAL, true, "X", "DF_TotalGravado"},
      {CMD_CERRAR_JORNADA_FISCAL, true, "Z", "HoraInicio"},
      {CMD_CERRAR_JORNADA_FISCAL, true, "", "Numero"},
      {CMD_CERRAR_JORNADA_FISCAL, true, "ReporteQ", "Numero"},
      {CMD_CERRAR_JORNADA_FISCAL, false, nullptr, "Numero"},
      {CMD_REPORTAR_ZETAS_POR_FECHA, false, nullptr, "ZetaInicial"},
      {CMD_REPORTAR_ZETAS_POR_NUMERO_ZETA, false, nullptr, "FechaInicial"},
  };
  VerificarAusentes(ausentes);
  // The answer's field 3 is REAL under Z, so "1234.50" passes through.
  // REPORTAR_ZETAS_POR_NUMERO_ZETA's field 2 is TipoReporteAuditoria, where "Z" is no member.
  const CasoValor valores[] = {
      {CMD_CERRAR_JORNADA_FISCAL, false, nullptr, 0, "ReporteZ", false, "Z"},
      {CMD_CERRAR_JORNADA_FISCAL, false, nullptr, 0, "X", true, "ReporteX"},
      {CMD_CERRAR_JORNADA_FISCAL, true, "Z", 0, "Z", true, "ReporteZ"},
      {CMD_CERRAR_JORNADA_FISCAL, true, "Z", 0, "reportex", false, "X"},
      {CMD_CERRAR_JORNADA_FISCAL, true, "Z", 3, "1234.50", true, nullptr},
      {CMD_CERRAR_JORNADA_FISCAL, true, "", 0, "reportez", true, "ReporteZ"},
      {CMD_CERRAR_JORNADA_FISCAL, true, "", 0, "X", true, "ReporteX"},
      {CMD_CERRAR_JORNADA_FISCAL, true, "", 1, "Z", true, nullptr},
      {CMD_REPORTAR_ZETAS_POR_FECHA, false, nullptr, 2, "ReporteAuditoriaDiscriminado", false, "D"},
      {CMD_REPORTAR_ZETAS_POR_NUMERO_ZETA, false, nullptr, 2, "T", true, "ReporteAuditoriaGlobal"},
      {CMD_REPORTAR_ZETAS_POR_NUMERO_ZETA, false, nullptr, 2, "Z", true, nullptr},
      {CMD_CONSULTAR_CAPACIDAD_ZETAS, true, nullptr, 17, "R", true, "AlmacenamientoSecundarioSoloLectura"},
      {CMD_CONSULTAR_CAPACIDAD_ZETAS, true, nullptr, 17, "AlmacenamientoSecundarioOK", false, "O"},
  };
  VerificarValores(valores);
}

// ---------------------------------------------------------------------------------------------
// Texts, logos, customer and document data.

static_assert(CargarDatosCliente::IN_DATOS_ADICIONALES_1 == 5 && CargarDatosCliente::IN_DATOS_ADICIONALES_3 == 7);
// Field 0 of CONSULTAR_DATOS_INICIALIZACION is CUIT, and its LONGDATE start date sits at 7 after
// the DATE one at 4.
static_assert(ConsultarDatosInicializacion::OUT_FECHA_INICIO_ACTIVIDADES_COMPLETA == 7 &&
              ConsultarDatosInicializacion::OUT_CUIT == 0);
// CONSULTAR_ZONA puts Atributos only in its answer, while CONFIGURAR_ZONA sends it as input field
// 1.
static_assert(ConsultarZona::IN_ESTACION == 1 && ConsultarZona::OUT_ATRIBUTOS == 0 && ConfigurarZona::IN_ATRIBUTOS == 1);

// These commands are all fixed tables, with no layouts. They are checked for shape, names, types,
// defaults and conversions.
TEST(TextAndDataFields, Tables) {
  const Forma formas[] = {
      {CMD_IMPRIMIR_TEXTO_GENERICO, 3, 0}, {CMD_IMPRIMIR_TEXTO_PRUEBA_PERIFERICOS, 2, 0},
      {CMD_CONSULTAR_DATOS_INICIALIZACION, 0, 8}, {CMD_CARGAR_LOGO_ADICIONAL, 3, 0},
      {CMD_ELIMINAR_LOGO_ADICIONAL, 1, 0}, {CMD_CAMBIAR_LOGO_USUARIO, 1, 0},
      {CMD_CREAR_CODIGO_QR, 1, 0}, {CMD_CARGAR_LOGO_EMISOR, 2, 0},
      {CMD_CARGAR_DATOS_CLIENTE, 8, 0}, {CMD_CARGAR_DOCUMENTO_ASOCIADO, 5, 0},
      {CMD_CONSULTAR_DOCUMENTO_ASOCIADO, 1, 4}, {CMD_CONFIGURAR_ZONA, 5, 0},
      {CMD_CONSULTAR_ZONA, 3, 3}, {CMD_CARGAR_CODIGO_BARRAS, 4, 0},
  };
  VerificarFormas(formas);
  // Bitfield defaults read "00" in protocol form but "" symbolically, and the
  // TiposDeDocumentoCliente default is a single blank that reads as "TipoNinguno".
  const CasoIn in[] = {
      {CMD_IMPRIMIR_TEXTO_GENERICO, 0, "Atributos", BITFIELD, "AtributosDeTexto", "00", ""},
      {CMD_IMPRIMIR_TEXTO_GENERICO, 1, "Texto", STRING},
      {CMD_IMPRIMIR_TEXTO_GENERICO, 2, "ModoDisplay", ENUM, "ModosDeDisplay", "0", "DisplayNo"},
      {CMD_IMPRIMIR_TEXTO_PRUEBA_PERIFERICOS, 0, "Atributos", BITFIELD, "AtributosDeTexto", "00", ""},
      {CMD_IMPRIMIR_TEXTO_PRUEBA_PERIFERICOS, 1, "Texto", STRING},
      {CMD_CONSULTAR_DATOS_INICIALIZACION, 0, nullptr, UNKNOWN},
      {CMD_CARGAR_LOGO_ADICIONAL, 0, "Operacion", ENUM, "OperacionesCargaLogoUsuario"},
      {CMD_CARGAR_LOGO_ADICIONAL, 1, "NumeroLogo", INTEGER},
      {CMD_CARGAR_LOGO_ADICIONAL, 2, "Informacion", STRING, nullptr, "", ""},
      {CMD_ELIMINAR_LOGO_ADICIONAL, 0, "NumeroLogo", INTEGER},
      {CMD_CAMBIAR_LOGO_USUARIO, 0, "NumeroLogo", INTEGER},
      {CMD_CREAR_CODIGO_QR, 0, "Informacion", STRING},
      {CMD_CARGAR_LOGO_EMISOR, 0, "Operacion", ENUM, "OperacionesCargaLogoUsuario"},
      {CMD_CARGAR_LOGO_EMISOR, 1, "Informacion", STRING, nullptr, "", ""},
      {CMD_CARGAR_DATOS_CLIENTE, 0, "RazonSocial", STRING, nullptr, "", ""},
      {CMD_CARGAR_DATOS_CLIENTE, 1, "NumeroDocumento", STRING, nullptr, "", ""},
      {CMD_CARGAR_DATOS_CLIENTE, 2, "ResponsabilidadIVA", ENUM, "TiposDeResponsabilidadesCliente"},
      {CMD_CARGAR_DATOS_CLIENTE, 3, "TipoDocumento", ENUM, "TiposDeDocumentoCliente", " ", "TipoNinguno"},
      {CMD_CARGAR_DATOS_CLIENTE, 4, "Domicilio", STRING, nullptr, "", ""},
      {CMD_CARGAR_DATOS_CLIENTE, CargarDatosCliente::IN_DATOS_ADICIONALES_1, "DatosAdicionales1", STRING, nullptr, "", ""},
      {CMD_CARGAR_DATOS_CLIENTE, CargarDatosCliente::IN_DATOS_ADICIONALES_3, "DatosAdicionales3", STRING, nullptr, "", ""},
      {CMD_CARGAR_DOCUMENTO_ASOCIADO, 0, "NumeroLinea", INTEGER},
      {CMD_CARGAR_DOCUMENTO_ASOCIADO, 1, "CodigoComprobante", ENUM, "TiposComprobante", "0", "NoDocumento"},
      {CMD_CARGAR_DOCUMENTO_ASOCIADO, 2, "NumeroPos", INTEGER, nullptr, "0", "0"},
      {CMD_CARGAR_DOCUMENTO_ASOCIADO, 3, "NumeroComprobante", INTEGER, nullptr, "0", "0"},
      {CMD_CARGAR_DOCUMENTO_ASOCIADO, 4, "FechaComprobante", DATE, nullptr, "000000", "000000"},
      {CMD_CONSULTAR_DOCUMENTO_ASOCIADO, 0, "NumeroLinea", INTEGER},
      {CMD_CONFIGURAR_ZONA, 1, "Atributos", BITFIELD, "AtributosDeTexto", "00", ""},
      {CMD_CONFIGURAR_ZONA, 2, "Descripcion", STRING, nullptr, "", ""},
      {CMD_CONFIGURAR_ZONA, 3, "Estacion", ENUM, "TiposDeEstacion", "D", "EstacionPorDefecto"},
      {CMD_CONFIGURAR_ZONA, 4, "IdentificadorZona", ENUM, "ZonasDeLineasDeUsuario"},
      {CMD_CONSULTAR_ZONA, 0, "NumeroLinea", INTEGER},
      {CMD_CONSULTAR_ZONA, 1, "Estacion", ENUM, "TiposDeEstacion", "D", "EstacionPorDefecto"},
      {CMD_CONSULTAR_ZONA, 2, "IdentificadorZona", ENUM, "ZonasDeLineasDeUsuario"},
      {CMD_CARGAR_CODIGO_BARRAS, 0, "TipoCodigo", ENUM, "TiposDeCodigoDeBarras"},
      {CMD_CARGAR_CODIGO_BARRAS, 1, "Numero", STRING},
      {CMD_CARGAR_CODIGO_BARRAS, 2, "ImprimeNumero", ENUM, "ImpresionNumeroCodigoDeBarras", "N", "ImprimeNumerosCodigo"},
      {CMD_CARGAR_CODIGO_BARRAS, 3, "Almacena", ENUM, "ImpresionCodigoDeBarras", "G", "ProgramaCodigo"},
  };
  VerificarIn(in);
  // CONSULTAR_ZONA has no layouts, so a field 0 text such as "01" changes nothing about field 0's
  // name.
  const CasoOut out[] = {
      {CMD_CONSULTAR_DATOS_INICIALIZACION, nullptr, 0, "CUIT", STRING},
      {CMD_CONSULTAR_DATOS_INICIALIZACION, nullptr, 3, "NumeroPos", INTEGER},
      {CMD_CONSULTAR_DATOS_INICIALIZACION, nullptr, 4, "FechaInicioActividades", DATE},
      {CMD_CONSULTAR_DATOS_INICIALIZACION, nullptr, 6, "ResponsabilidadIVA", ENUM, "TiposDeResponsabilidadesImpresor"},
      {CMD_CONSULTAR_DATOS_INICIALIZACION, nullptr, 7, "FechaInicioActividadesCompleta", LONGDATE},
      {CMD_CONSULTAR_DOCUMENTO_ASOCIADO, nullptr, 0, "CodigoComprobante", ENUM, "TiposComprobante"},
      {CMD_CONSULTAR_DOCUMENTO_ASOCIADO, nullptr, 3, "FechaComprobante", DATE},
      {CMD_CONSULTAR_ZONA, "01", 0, "Atributos", BITFIELD, "AtributosDeTexto"},
      {CMD_CONSULTAR_ZONA, nullptr, 1, "Descripcion", STRING},
      {CMD_CONSULTAR_ZONA, nullptr, 2, "MaximaCantidadLineas", INTEGER},
      {CMD_CARGAR_DATOS_CLIENTE, nullptr, 0, nullptr, UNKNOWN},
      {CMD_CONFIGURAR_ZONA, nullptr, 0, nullptr, UNKNOWN},
  };
  VerificarOut(out);
  // A field that exists on only one side must not be found on the other.
  const Ausente ausentes[] = {
      {CMD_CONSULTAR_ZONA, false, nullptr, "Atributos"},
      {CMD_CONSULTAR_ZONA, true, nullptr, "Estacion"},
      {CMD_CONSULTAR_DOCUMENTO_ASOCIADO, true, nullptr, "NumeroLinea"},
      {CMD_CARGAR_LOGO_EMISOR, false, nullptr, "NumeroLogo"},
  };
  VerificarAusentes(ausentes);
  // Codes of one letter keep their case: "h" and "H" are different ZonasDeLineasDeUsuario members.
  // "Cursiva" sent symbolically to a bit set is not a code and returns unchanged.
  const CasoValor valores[] = {
      {CMD_CARGAR_DATOS_CLIENTE, false, nullptr, 3, " ", true, "TipoNinguno"},
      {CMD_CARGAR_DATOS_CLIENTE, false, nullptr, 3, "tiponinguno", false, " "},
      {CMD_CARGAR_DATOS_CLIENTE, false, nullptr, 2, "EventualSocial", false, "W"},
      {CMD_CARGAR_DATOS_CLIENTE, false, nullptr, 2, "I", true, "ResponsableInscripto"},
      {CMD_CARGAR_DATOS_CLIENTE, false, nullptr, 0, "I", true, nullptr},
      {CMD_CONFIGURAR_ZONA, false, nullptr, 4, "h", true, "Zona2Encabezado"},
      {CMD_CONFIGURAR_ZONA, false, nullptr, 4, "H", true, "Zona1Encabezado"},
      {CMD_CONFIGURAR_ZONA, false, nullptr, 1, "negrita centrado", false, "0C"},
      {CMD_CONSULTAR_ZONA, true, nullptr, 0, "09", true, "BorradoTexto Negrita"},
      {CMD_CONSULTAR_ZONA, true, nullptr, 0, "Cursiva", true, nullptr},
      {CMD_CARGAR_CODIGO_BARRAS, false, nullptr, 0, "CodigoTipoEAN13", false, "1"},
      {CMD_CARGAR_CODIGO_BARRAS, false, nullptr, 2, "N", true, "ImprimeNumerosCodigo"},
      {CMD_CARGAR_LOGO_ADICIONAL, false, nullptr, 0, "FinCargaLogo", false, "F"},
      {CMD_CONSULTAR_DATOS_INICIALIZACION, true, nullptr, 6, "M", true, "IFMonotributo"},
      {CMD_CONSULTAR_DOCUMENTO_ASOCIADO, true, nullptr, 0, "NoDocumento", false, "0"},
      {CMD_IMPRIMIR_TEXTO_GENERICO, false, nullptr, 1, "DisplayNo", true, nullptr},
  };
  VerificarValores(valores);
}

// ---------------------------------------------------------------------------------------------
// Clock, issuer, version, paper and network.

static_assert(ConfigurarRed::IN_DHCP == 3 && ConsultarConfiguracionRed::OUT_DHCP == 3);
// Field numbers for the last-error and version answers.
static_assert(ConsultarUltimoError::OUT_NOMBRE_PARAMETRO == 4 && ConsultarVersion::OUT_VERSION_PROTOCOLO == 5);

// These command tables have fixed fields only.
TEST(DeviceFields, Tables) {
  const Forma formas[] = {
      {CMD_CONFIGURAR_FECHA_HORA, 2, 0}, {CMD_CONSULTAR_FECHA_HORA, 0, 2},
      {CMD_CAMBIAR_CATEGORIA_IVA, 1, 0}, {CMD_CAMBIAR_INSCRIP_IIBB, 1, 0},
      {CMD_CAMBIAR_FECHA_INICIO_ACTIVIDADES, 1, 0}, {CMD_CONSULTAR_VERSION, 0, 6},
      {CMD_CONSULTAR_ULTIMO_ERROR, 0, 5}, {CMD_PEDIR_REIMPRESION, 0, 1},
      {CMD_AVANZAR_PAPEL_ESTACION_TIQUE, 1, 0}, {CMD_AVANZAR_PAPEL_ESTACION_AUDITORIA, 1, 0},
      {CMD_AVANZAR_PAPEL_AMBAS_ESTACIONES, 1, 0}, {CMD_CAMBIAR_VELOCIDAD_PUERTO, 1, 0},
      {CMD_CONFIGURAR_RED, 4, 0}, {CMD_CONSULTAR_CONFIGURACION_RED, 0, 4},
  };
  VerificarFormas(formas);
  const CasoIn in[] = {
      {CMD_CONFIGURAR_FECHA_HORA, 0, "Fecha", DATE},
      {CMD_CONFIGURAR_FECHA_HORA, 1, "Hora", TIME},
      {CMD_CAMBIAR_CATEGORIA_IVA, 0, "ResponsabilidadIVA", ENUM, "TiposDeResponsabilidadesImpresor"},
      {CMD_CAMBIAR_INSCRIP_IIBB, 0, "IngBrutos", STRING},
      {CMD_CAMBIAR_FECHA_INICIO_ACTIVIDADES, 0, "Fecha", LONGDATE},
      {CMD_AVANZAR_PAPEL_ESTACION_TIQUE, 0, "CantidadDeLineas", INTEGER},
      {CMD_AVANZAR_PAPEL_ESTACION_AUDITORIA, 0, "CantidadDeLineas", INTEGER},
      {CMD_AVANZAR_PAPEL_AMBAS_ESTACIONES, 0, "CantidadDeLineas", INTEGER},
      {CMD_CAMBIAR_VELOCIDAD_PUERTO, 0, "Baudios", ENUM, "Baudios"},
      {CMD_CONFIGURAR_RED, 0, "DireccionIP", STRING, nullptr, "", ""},
      {CMD_CONFIGURAR_RED, 1, "Mascara", STRING, nullptr, "", ""},
      {CMD_CONFIGURAR_RED, 2, "Gateway", STRING, nullptr, "", ""},
      {CMD_CONFIGURAR_RED, 3, "DHCP", ENUM, "SiNo", "N", "No"},
      {CMD_CONSULTAR_VERSION, 0, nullptr, UNKNOWN},
      {CMD_CONSULTAR_FECHA_HORA, 0, nullptr, UNKNOWN},
      {CMD_PEDIR_REIMPRESION, 0, nullptr, UNKNOWN},
  };
  VerificarIn(in);
  // Version fields such as FechaFirmware are STRING rather than DATE, so their texts never
  // convert.
  const CasoOut out[] = {
      {CMD_CONSULTAR_FECHA_HORA, nullptr, 0, "Fecha", DATE},
      {CMD_CONSULTAR_FECHA_HORA, nullptr, 1, "Hora", TIME},
      {CMD_CONSULTAR_VERSION, nullptr, 0, "Version", STRING},
      {CMD_CONSULTAR_VERSION, nullptr, 3, "VersionMotor", STRING},
      {CMD_CONSULTAR_VERSION, nullptr, 4, "FechaFirmware", STRING},
      {CMD_CONSULTAR_VERSION, nullptr, 5, "VersionProtocolo", INTEGER},
      {CMD_CONSULTAR_ULTIMO_ERROR, nullptr, 0, "UltimoError", STRING},
      {CMD_CONSULTAR_ULTIMO_ERROR, nullptr, 1, "NumeroParametro", INTEGER},
      {CMD_CONSULTAR_ULTIMO_ERROR, nullptr, 3, "Contexto", STRING},
      {CMD_CONSULTAR_ULTIMO_ERROR, nullptr, 4, "NombreParametro", STRING},
      {CMD_PEDIR_REIMPRESION, nullptr, 0, "NumeroDeCopia", INTEGER},
      {CMD_CONSULTAR_CONFIGURACION_RED, nullptr, 0, "DireccionIP", STRING},
      {CMD_CONSULTAR_CONFIGURACION_RED, nullptr, 3, "DHCP", ENUM, "SiNo"},
      {CMD_CONFIGURAR_FECHA_HORA, nullptr, 0, nullptr, UNKNOWN},
      {CMD_AVANZAR_PAPEL_AMBAS_ESTACIONES, nullptr, 0, nullptr, UNKNOWN},
  };
  VerificarOut(out);
  // Lookups compare whole names, so a trailing blank or a joined name fails.
  const Ausente ausentes[] = {
      {CMD_CONSULTAR_ULTIMO_ERROR, true, nullptr, "Contexto "},
      {CMD_CONFIGURAR_FECHA_HORA, false, nullptr, "FechaHora"},
      {CMD_CONFIGURAR_RED, false, nullptr, "Puerto"},
  };
  VerificarAusentes(ausentes);
  // Baudios converts between rates and names in both directions, and a rate outside the
  // enumeration ("14400") comes back as given.
  const CasoValor valores[] = {
      {CMD_CAMBIAR_VELOCIDAD_PUERTO, false, nullptr, 0, "9600", true, "Baudrate9600"},
      {CMD_CAMBIAR_VELOCIDAD_PUERTO, false, nullptr, 0, "Baudrate9600", false, "9600"},
      {CMD_CAMBIAR_VELOCIDAD_PUERTO, false, nullptr, 0, "baudrate115200", false, "115200"},
      {CMD_CAMBIAR_VELOCIDAD_PUERTO, false, nullptr, 0, "14400", true, nullptr},
      {CMD_CAMBIAR_CATEGORIA_IVA, false, nullptr, 0, "IFMonotributoSocial", false, "S"},
      {CMD_CONFIGURAR_RED, false, nullptr, 3, "Si", false, "S"},
      {CMD_CONSULTAR_CONFIGURACION_RED, true, nullptr, 3, "N", true, "No"},
      {CMD_CONSULTAR_CONFIGURACION_RED, true, nullptr, 0, "10.0.0.1", true, nullptr},
      {CMD_CAMBIAR_FECHA_INICIO_ACTIVIDADES, false, nullptr, 0, "20240131", true, nullptr},
  };
  VerificarValores(valores);
}

// ---------------------------------------------------------------------------------------------
// Accumulated-totals queries: the record type in answer field 0 chooses the layout.

static_assert(ConsultarAcumuladosCierreZeta::OUT_REG_DF_ALICUOTA_IVA_1 == 11 &&
              ConsultarAcumuladosCierreZeta::OUT_REG_DF_CODIGO_TRIBUTO_1 == 31 &&
              ConsultarAcumuladosComprobante::OUT_REG_DF_MONTO_NETO_SIN_IVA_1 == 13);
// Field 0 holds the record type. The global record starts its counts at 1.
static_assert(ConsultarAcumuladosCierreZeta::OUT_REG_GLOBAL_DF_CANTIDAD_CANCELADOS == 1 &&
              ConsultarAcumuladosCierreZeta::OUT_REG_GLOBAL_DNFH_TOTAL == 9);
// Every detailed record type places its CodigoComprobante at 1, right after the record type.
static_assert(ConsultarAcumuladosCierreZeta::OUT_REG_DF_CODIGO_COMPROBANTE == 1 &&
              ConsultarAcumuladosCierreZeta::OUT_REG_DNFH_CODIGO_COMPROBANTE == 1 &&
              ConsultarAcumuladosCierreZeta::OUT_REG_DNFH_NO_ACUM_CODIGO_COMPROBANTE == 1);
// The comprobante code is an input at different places: 2 for the Z query and 0 for the
// working-memory query.
static_assert(ConsultarAcumuladosCierreZeta::IN_CODIGO_COMPROBANTE == 2 &&
              ConsultarAcumuladosMemoriaDeTrabajo::IN_CODIGO_COMPROBANTE == 0 &&
              ConsultarAcumuladosComprobante::IN_NUMERO_COMPROBANTE == 1);

// These four queries share the record layouts, except that the receipt query's detailed DF record
// is wider.
constexpr Comandos Acumulados[] = {
    CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, CMD_CONSULTAR_ACUMULADOS_MEMORIA_DE_TRABAJO,
    CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, CMD_CONTINUAR_CONSULTA_ACUMULADOS,
};

// Answer field 0 is TiposDeRegistroInforme. Its members 1 to 4 select the DF, DNFH,
// DNFH-not-accumulated and global layouts, while 0 ("RegistroFinal") selects none.
TEST(AccumulatedTotalsFields, Tables) {
  // The answer count is 1 because an empty answer shows field 0 alone.
  const Forma formas[] = {
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, 3, 1}, {CMD_CONSULTAR_ACUMULADOS_MEMORIA_DE_TRABAJO, 1, 1},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, 2, 1}, {CMD_CONTINUAR_CONSULTA_ACUMULADOS, 0, 1},
  };
  VerificarFormas(formas);
  const CasoIn in[] = {
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, 0, "TipoReporte", ENUM, "TipoReporteZ"},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, 1, "NumeroZetaFecha", STRING},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, 2, "CodigoComprobante", ENUM, "TiposComprobante", "0", "NoDocumento"},
      {CMD_CONSULTAR_ACUMULADOS_MEMORIA_DE_TRABAJO, 0, "CodigoComprobante", ENUM, "TiposComprobante", "0", "NoDocumento"},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, 0, "CodigoComprobante", ENUM, "TiposComprobante"},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, 1, "NumeroComprobante", INTEGER},
      {CMD_CONTINUAR_CONSULTA_ACUMULADOS, 0, nullptr, UNKNOWN},
  };
  VerificarIn(in);

  namespace Z = ConsultarAcumuladosCierreZeta;
  namespace M = ConsultarAcumuladosMemoriaDeTrabajo;
  namespace C = ConsultarAcumuladosComprobante;
  namespace S = ContinuarConsultaAcumulados;
  // The receipt query's DF layout holds MontoNetoSinIVA_1 to _10, which the other queries lack.
  // This shifts its later fields by 10.
  const CasoOut out[] = {
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, "1", Z::OUT_REGISTRO, "Registro", ENUM, "TiposDeRegistroInforme"},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, "1", Z::OUT_REG_DF_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, "TiposComprobante"},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, "1", Z::OUT_REG_DF_TOTAL_TRIBUTOS, "TotalTributos", REAL},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, "1", Z::OUT_REG_DF_ALICUOTA_IVA_1, "AlicuotaIVA_1", REAL},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, "1", Z::OUT_REG_DF_MONTO_IVA_10, "MontoIVA_10", REAL},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, "1", Z::OUT_REG_DF_CODIGO_TRIBUTO_1, "CodigoTributo1", ENUM, "TiposTributos"},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, "1", Z::OUT_REG_DF_IMPORTE_TRIBUTO_11, "ImporteTributo11", REAL},
      {CMD_CONSULTAR_ACUMULADOS_MEMORIA_DE_TRABAJO, "registrodetalladodf", M::OUT_REG_DF_ALICUOTA_IVA_2, "AlicuotaIVA_2", REAL},
      {CMD_CONSULTAR_ACUMULADOS_MEMORIA_DE_TRABAJO, "1", M::OUT_REG_DF_CODIGO_TRIBUTO_11, "CodigoTributo11", ENUM, "TiposTributos"},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, "1", C::OUT_REG_DF_TOTAL_IVA, "TotalIVA", REAL},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, "1", C::OUT_REG_DF_MONTO_NETO_SIN_IVA_1, "MontoNetoSinIVA_1", REAL},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, "1", C::OUT_REG_DF_ALICUOTA_IVA_2, "AlicuotaIVA_2", REAL},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, "RegistroDetalladoDF", C::OUT_REG_DF_MONTO_NETO_SIN_IVA_10, "MontoNetoSinIVA_10", REAL},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, "1", C::OUT_REG_DF_CODIGO_TRIBUTO_1, "CodigoTributo1", ENUM, "TiposTributos"},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, "1", C::OUT_REG_DF_IMPORTE_TRIBUTO_11, "ImporteTributo11", REAL},
      // The continuation reads a detailed record with the shorter layout, whichever query began.
      {CMD_CONTINUAR_CONSULTA_ACUMULADOS, "1", S::OUT_REG_DF_ALICUOTA_IVA_2, "AlicuotaIVA_2", REAL},
      {CMD_CONTINUAR_CONSULTA_ACUMULADOS, "1", S::OUT_REG_DF_IMPORTE_TRIBUTO_11, "ImporteTributo11", REAL},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, "2", Z::OUT_REG_DNFH_TOTAL, "Total", REAL},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, "registrodetalladodnfh", C::OUT_REG_DNFH_NUMERO_INICIAL, "NumeroInicial", INTEGER},
      {CMD_CONTINUAR_CONSULTA_ACUMULADOS, "2", S::OUT_REG_DNFH_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, "TiposComprobante"},
      {CMD_CONSULTAR_ACUMULADOS_MEMORIA_DE_TRABAJO, "3", M::OUT_REG_DNFH_NO_ACUM_NUMERO_FINAL, "NumeroFinal", INTEGER},
      {CMD_CONTINUAR_CONSULTA_ACUMULADOS, "REGISTRODETALLADODNFHNOACUM", S::OUT_REG_DNFH_NO_ACUM_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, "TiposComprobante"},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, "4", Z::OUT_REG_GLOBAL_DF_CANTIDAD_CANCELADOS, "DF_CantidadCancelados", INTEGER},
      {CMD_CONSULTAR_ACUMULADOS_MEMORIA_DE_TRABAJO, "RegistroGlobal", M::OUT_REG_GLOBAL_DF_TOTAL_IVA, "DF_TotalIVA", REAL},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, "4", C::OUT_REG_GLOBAL_DF_CANTIDAD_EMITIDOS, "DF_CantidadEmitidos", INTEGER},
      {CMD_CONTINUAR_CONSULTA_ACUMULADOS, "registroGLOBAL", S::OUT_REG_GLOBAL_DNFH_TOTAL, "DNFH_Total", REAL},
      // Field 0 is the same whatever the answer holds.
      {CMD_CONTINUAR_CONSULTA_ACUMULADOS, nullptr, S::OUT_REGISTRO, "Registro", ENUM, "TiposDeRegistroInforme"},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, "0", C::OUT_REGISTRO, "Registro", ENUM, "TiposDeRegistroInforme"},
      {CMD_CONSULTAR_ACUMULADOS_MEMORIA_DE_TRABAJO, "zz", M::OUT_REGISTRO, "Registro", ENUM, "TiposDeRegistroInforme"},
  };
  VerificarOut(out);
  // Names from one record type are unknown under another, under "0", "", "5", or no field 0.
  const Ausente ausentes[] = {
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, true, "4", "Total"},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, true, "1", "DF_Total"},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, true, "1", "MontoNetoSinIVA_1"},
      {CMD_CONSULTAR_ACUMULADOS_MEMORIA_DE_TRABAJO, true, "1", "MontoNetoSinIVA_1"},
      {CMD_CONTINUAR_CONSULTA_ACUMULADOS, true, "1", "MontoNetoSinIVA_1"},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, true, "0", "Total"},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, true, "", "Total"},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, true, nullptr, "Total"},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, true, "5", "Total"},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, true, "3", "Total"},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, true, "2", "CantidadCancelados"},
      {CMD_CONTINUAR_CONSULTA_ACUMULADOS, false, nullptr, "CodigoComprobante"},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, false, nullptr, "TipoReporte"},
  };
  VerificarAusentes(ausentes);

  // Every layout of every query by the record type's code and name in any case; anything else
  // (the final record, no field 0, other texts, blanks, leading zeros) leaves field 0 alone.
  struct Disposicion {
    const char* campo0;
    std::uint32_t cantidad;         // fields with field 0
    // 63 − 53 = 10 extra fields, the receipt query's MontoNetoSinIVA_1 to _10.
    std::uint32_t cantidadRecibo;   // the same for the receipt query
    const char* ultimo;
  } const disposiciones[] = {
      {"1", 53, 63, "ImporteTributo11"},           {"RegistroDetalladoDF", 53, 63, "ImporteTributo11"},
      {"REGISTRODETALLADODF", 53, 63, "ImporteTributo11"},
      {"2", 5, 5, "Total"},                        {"registrodetalladodnfh", 5, 5, "Total"},
      {"3", 4, 4, "NumeroFinal"},                  {"RegistroDetalladoDNFHNoAcum", 4, 4, "NumeroFinal"},
      {"4", 10, 10, "DNFH_Total"},                 {"rEgIsTrOgLoBaL", 10, 10, "DNFH_Total"},
      {"0", 1, 1, "Registro"},                     {"RegistroFinal", 1, 1, "Registro"},
      {"", 1, 1, "Registro"},                      {nullptr, 1, 1, "Registro"},
      {"5", 1, 1, "Registro"},                     {"01", 1, 1, "Registro"},
      {" 1", 1, 1, "Registro"},                    {"1 ", 1, 1, "Registro"},
      {"RegistroDetallado", 1, 1, "Registro"},
  };
  // Each query and each field 0 text is checked for the last field name at cantidad − 1, nothing
  // at cantidad, and a pass-through value one past the end. Registro stays at 0 throughout.
  for (Comandos cmd : Acumulados) {
    for (const Disposicion& d : disposiciones) {
      SCOPED_TRACE(testing::Message() << ToString(cmd) << " with field 0 " << Texto(d.campo0));
      const TrelkDataContainer r = Respuesta(cmd, d.campo0);
      // Only the receipt query takes the wider count, since the other three share the 53-field DF
      // layout.
      const std::uint32_t cantidad = cmd == CMD_CONSULTAR_ACUMULADOS_COMPROBANTE ? d.cantidadRecibo : d.cantidad;
      EXPECT_STREQ(d.ultimo, NombreCampoOut(r, cantidad - 1));
      EXPECT_EQ(nullptr, NombreCampoOut(r, cantidad));
      char tipo[32] = "antes";
      EXPECT_EQ(UNKNOWN, TipoCampoOut(r, cantidad, tipo, sizeof tipo));
      EXPECT_STREQ("antes", tipo);
      const char* texto = "7.50";
      // The value is one past the last field on a side that has fields, so the same pointer comes
      // back.
      EXPECT_EQ(texto, ValorCampoOut(r, cantidad, texto, true));
      std::uint32_t n = 999;
      EXPECT_TRUE(NumeroCampoOut(r, "REGISTRO", n));
      EXPECT_EQ(0u, n);
    }
  }

  // Field 31 is CodigoTributo1 in the 53-field layout, so "ImpuestosInternos" becomes "4". In the
  // receipt layout the same codes sit 10 later, so field 61 converts there. Field 61 lies past the
  // end for the continuation, and the receipt's field 31 does not convert.
  const CasoValor valores[] = {
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, false, nullptr, 0, "ReporteZFecha", false, "F"},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, false, nullptr, 0, "Z", true, "ReporteZNumero"},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, false, nullptr, 1, "Z", true, nullptr},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, true, "1", 0, "RegistroGlobal", false, "4"},
      {CMD_CONTINUAR_CONSULTA_ACUMULADOS, true, "", 0, "0", true, "RegistroFinal"},
      {CMD_CONTINUAR_CONSULTA_ACUMULADOS, true, "", 0, "7", true, nullptr},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, true, "1", 1, "FacturaA", false, "1"},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, true, "1", 61, "5", true, "IIBB"},
      {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, true, "1", 31, "ImpuestosInternos", false, nullptr},
      {CMD_CONTINUAR_CONSULTA_ACUMULADOS, true, "1", 61, "5", true, nullptr},
      {CMD_CONTINUAR_CONSULTA_ACUMULADOS, true, "1", 31, "ImpuestosInternos", false, "4"},
      {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, true, "1", 51, "impuestosinternos", false, "4"},
      {CMD_CONSULTAR_ACUMULADOS_MEMORIA_DE_TRABAJO, true, "2", 1, "0", true, "NoDocumento"},
      {CMD_CONSULTAR_ACUMULADOS_MEMORIA_DE_TRABAJO, true, "0", 1, "0", true, nullptr},
  };
  VerificarValores(valores);
}

// ---------------------------------------------------------------------------------------------
// Downloads and ranges.

static_assert(ObtenerPrimerBloqueAuditoria::IN_ZETA_FECHA_INICIAL == 0 && ObtenerPrimerBloqueAuditoria::IN_XML_UNICO == 4);
static_assert(ObtenerSiguienteBloqueLog::OUT_REGISTRO == 0 && ObtenerPrimerBloqueLog::OUT_INFORMACION == 1);
static_assert(ObtenerRangoZetasPorFechas::OUT_ZETA_FINAL == 1 && ObtenerRangoFechasPorZetas::IN_ZETA_FINAL == 1);

// All eight block downloads answer with the same two fields, Registro and Informacion.
constexpr Comandos Bajadas[] = {
    CMD_OBTENER_PRIMER_BLOQUE_AUDITORIA,          CMD_OBTENER_SIGUIENTE_BLOQUE_AUDITORIA,
    CMD_OBTENER_PRIMER_BLOQUE_DOCUMENTO,          CMD_OBTENER_SIGUIENTE_BLOQUE_DOCUMENTO,
    CMD_OBTENER_PRIMER_BLOQUE_LOG,                CMD_OBTENER_SIGUIENTE_BLOQUE_LOG,
    CMD_OBTENER_PRIMER_BLOQUE_REPORTE_ELECTRONICO, CMD_OBTENER_SIGUIENTE_BLOQUE_REPORTE_ELECTRONICO,
};

// Block commands have no layouts, and the rango queries mirror each other's fields.
TEST(DownloadFields, Tables) {
  // Every next-block query and the log's first block take no input fields.
  const Forma formas[] = {
      {CMD_OBTENER_PRIMER_BLOQUE_AUDITORIA, 5, 2}, {CMD_OBTENER_SIGUIENTE_BLOQUE_AUDITORIA, 0, 2},
      {CMD_OBTENER_PRIMER_BLOQUE_DOCUMENTO, 5, 2}, {CMD_OBTENER_SIGUIENTE_BLOQUE_DOCUMENTO, 0, 2},
      {CMD_OBTENER_PRIMER_BLOQUE_LOG, 0, 2}, {CMD_OBTENER_SIGUIENTE_BLOQUE_LOG, 0, 2},
      {CMD_OBTENER_PRIMER_BLOQUE_REPORTE_ELECTRONICO, 3, 2}, {CMD_OBTENER_SIGUIENTE_BLOQUE_REPORTE_ELECTRONICO, 0, 2},
      {CMD_OBTENER_RANGO_ZETAS_POR_FECHAS, 2, 2}, {CMD_OBTENER_RANGO_FECHAS_POR_ZETAS, 2, 2},
  };
  VerificarFormas(formas);
  const CasoIn in[] = {
      {CMD_OBTENER_PRIMER_BLOQUE_AUDITORIA, 0, "ZetaFechaInicial", STRING},
      {CMD_OBTENER_PRIMER_BLOQUE_AUDITORIA, 1, "ZetaFechaFinal", STRING},
      {CMD_OBTENER_PRIMER_BLOQUE_AUDITORIA, 2, "TipoReporte", ENUM, "TipoReporteZ"},
      {CMD_OBTENER_PRIMER_BLOQUE_AUDITORIA, 3, "Zipea", ENUM, "CompresionDeInformacion"},
      {CMD_OBTENER_PRIMER_BLOQUE_AUDITORIA, 4, "XMLUnico", ENUM, "XMLsPorBajada"},
      {CMD_OBTENER_PRIMER_BLOQUE_DOCUMENTO, 0, "NumeroInicial", INTEGER},
      {CMD_OBTENER_PRIMER_BLOQUE_DOCUMENTO, 2, "CodigoComprobante", ENUM, "TiposComprobante"},
      {CMD_OBTENER_PRIMER_BLOQUE_DOCUMENTO, 3, "Zipea", ENUM, "CompresionDeInformacion"},
      {CMD_OBTENER_PRIMER_BLOQUE_DOCUMENTO, 4, "XMLUnico", ENUM, "XMLsPorBajada"},
      {CMD_OBTENER_PRIMER_BLOQUE_REPORTE_ELECTRONICO, 0, "FechaInicial", DATE},
      {CMD_OBTENER_PRIMER_BLOQUE_REPORTE_ELECTRONICO, 2, "TipoReporte", ENUM, "TiposReporteAFIP", "P", "ReporteAFIPCompleto"},
      {CMD_OBTENER_PRIMER_BLOQUE_LOG, 0, nullptr, UNKNOWN},
      {CMD_OBTENER_SIGUIENTE_BLOQUE_AUDITORIA, 0, nullptr, UNKNOWN},
      {CMD_OBTENER_RANGO_ZETAS_POR_FECHAS, 1, "FechaFinal", DATE},
      {CMD_OBTENER_RANGO_FECHAS_POR_ZETAS, 1, "ZetaFinal", INTEGER},
  };
  VerificarIn(in);
  const CasoOut out[] = {
      {CMD_OBTENER_RANGO_ZETAS_POR_FECHAS, nullptr, 0, "ZetaInicial", INTEGER},
      {CMD_OBTENER_RANGO_ZETAS_POR_FECHAS, nullptr, 1, "ZetaFinal", INTEGER},
      {CMD_OBTENER_RANGO_FECHAS_POR_ZETAS, nullptr, 0, "FechaInicial", DATE},
      {CMD_OBTENER_RANGO_FECHAS_POR_ZETAS, nullptr, 1, "FechaFinal", DATE},
  };
  VerificarOut(out);
  // The block answer, whatever the answer holds.
  for (Comandos cmd : Bajadas)
    for (const char* campo0 : {"1", "0", "BloqueFinal", "", static_cast<const char*>(nullptr)}) {
      // Field 0 contents such as "1", "0" or none never change a block answer's names, so no
      // layout is in play.
      const CasoOut bloque[] = {
          {cmd, campo0, 0, "Registro", ENUM, "IdentificadorBloque"},
          {cmd, campo0, 1, "Informacion", STRING},
          {cmd, campo0, 2, nullptr, UNKNOWN},
      };
      VerificarOut(bloque);
    }
  // The ranges mirror each other.
  for (std::uint32_t n = 0; n < 2; ++n) {
    // The dates that ZETAS_POR_FECHAS takes are the dates that FECHAS_POR_ZETAS returns, and the
    // reverse holds for the zetas.
    const TrelkDataContainer zetas = Respuesta(CMD_OBTENER_RANGO_ZETAS_POR_FECHAS, nullptr);
    const TrelkDataContainer fechas = Respuesta(CMD_OBTENER_RANGO_FECHAS_POR_ZETAS, nullptr);
    EXPECT_STREQ(NombreCampoIn(CMD_OBTENER_RANGO_ZETAS_POR_FECHAS, n), NombreCampoOut(fechas, n));
    EXPECT_STREQ(NombreCampoIn(CMD_OBTENER_RANGO_FECHAS_POR_ZETAS, n), NombreCampoOut(zetas, n));
  }
  const Ausente ausentes[] = {
      {CMD_OBTENER_PRIMER_BLOQUE_LOG, false, nullptr, "XMLUnico"},
      {CMD_OBTENER_SIGUIENTE_BLOQUE_AUDITORIA, false, nullptr, "XMLUnico"},
      {CMD_OBTENER_SIGUIENTE_BLOQUE_DOCUMENTO, false, nullptr, "Registro"},
      {CMD_OBTENER_PRIMER_BLOQUE_REPORTE_ELECTRONICO, false, nullptr, "XMLUnico"},
      {CMD_OBTENER_PRIMER_BLOQUE_AUDITORIA, true, "1", "TipoReporte"},
  };
  VerificarAusentes(ausentes);
  // A 4000-character STRING is returned as the same pointer, with no copy or length limit in
  // between.
  const std::string largo(4000, 'x');
  // "Comprime" and "xmlunico" both map to "P", in different enumerations, which shows that codes
  // repeat across types.
  const CasoValor valores[] = {
      {CMD_OBTENER_PRIMER_BLOQUE_AUDITORIA, true, "1", 0, "1", true, "BloqueInformacion"},
      {CMD_OBTENER_SIGUIENTE_BLOQUE_LOG, true, "0", 0, "bloquefinal", false, "0"},
      {CMD_OBTENER_SIGUIENTE_BLOQUE_DOCUMENTO, true, "1", 1, largo.c_str(), true, nullptr},
      {CMD_OBTENER_PRIMER_BLOQUE_AUDITORIA, false, nullptr, 2, "ReporteZNumero", false, "Z"},
      {CMD_OBTENER_PRIMER_BLOQUE_AUDITORIA, false, nullptr, 3, "Comprime", false, "P"},
      {CMD_OBTENER_PRIMER_BLOQUE_DOCUMENTO, false, nullptr, 4, "N", true, "VariosXMLs"},
      {CMD_OBTENER_PRIMER_BLOQUE_DOCUMENTO, false, nullptr, 4, "xmlunico", false, "P"},
      {CMD_OBTENER_PRIMER_BLOQUE_AUDITORIA, false, nullptr, 0, "Z", true, nullptr},
      {CMD_OBTENER_PRIMER_BLOQUE_REPORTE_ELECTRONICO, false, nullptr, 2, "N", true, "ReporteAFIPMemoriaFiscal"},
  };
  VerificarValores(valores);
}

// ---------------------------------------------------------------------------------------------
// Configuration, mail, data loading and cashier.

static_assert(EnviarDocumentoCorreo::IN_DIRECCION_E_MAIL == 2 && CargarTransportista::IN_DOMINIO_1 == 6 &&
              ConsultarConfiguracionServidorCorreo::OUT_CLAVE == 4);

// Mail, transport and cashier commands with fixed fields only.
TEST(ConfigurationFields, Tables) {
  const Forma formas[] = {
      {CMD_CONFIGURAR_IMPRESORA_FISCAL, 2, 0}, {CMD_CONSULTAR_CONFIGURACION_IMPRESORA_FISCAL, 1, 1},
      {CMD_CONSULTAR_CAPACIDADES_IMPRESORA_FISCAL, 3, 1}, {CMD_CONFIGURAR_SERVIDOR_CORREO, 5, 0},
      {CMD_CONSULTAR_CONFIGURACION_SERVIDOR_CORREO, 0, 5}, {CMD_ENVIAR_DOCUMENTO_CORREO, 3, 0},
      {CMD_CONFIGURAR_ZETA_BORRABLE, 1, 0}, {CMD_CONSULTAR_ZETA_BORRABLE, 0, 1},
      {CMD_COPIAR_COMPROBANTE, 3, 2}, {CMD_CARGAR_BENEFICIARIO, 4, 0},
      {CMD_CARGAR_TRANSPORTISTA, 8, 0}, {CMD_OPERACION_CAJERO, 3, 0}, {CMD_CONSULTAR_ESTADO_ECR, 0, 2},
  };
  VerificarFormas(formas);
  // Puerto defaults to "25" in both forms, because an INTEGER default is not converted.
  const CasoIn in[] = {
      {CMD_CONFIGURAR_IMPRESORA_FISCAL, 0, "Variable", ENUM, "Configuracion"},
      {CMD_CONFIGURAR_IMPRESORA_FISCAL, 1, "Valor", STRING},
      {CMD_CONSULTAR_CONFIGURACION_IMPRESORA_FISCAL, 0, "Variable", ENUM, "Configuracion"},
      {CMD_CONSULTAR_CAPACIDADES_IMPRESORA_FISCAL, 0, "Capacidad", ENUM, "Capacidades"},
      {CMD_CONSULTAR_CAPACIDADES_IMPRESORA_FISCAL, 1, "Estacion", ENUM, "TiposDeEstacion", "D", "EstacionPorDefecto"},
      {CMD_CONSULTAR_CAPACIDADES_IMPRESORA_FISCAL, 2, "CodigoComprobante", ENUM, "TiposComprobante", "0", "NoDocumento"},
      {CMD_CONFIGURAR_SERVIDOR_CORREO, 0, "DireccionIP", STRING, nullptr, "", ""},
      {CMD_CONFIGURAR_SERVIDOR_CORREO, 1, "Puerto", INTEGER, nullptr, "25", "25"},
      {CMD_CONFIGURAR_SERVIDOR_CORREO, 2, "DireccionRemitente", STRING, nullptr, "", ""},
      {CMD_CONFIGURAR_SERVIDOR_CORREO, 3, "Usuario", STRING, nullptr, "", ""},
      {CMD_CONFIGURAR_SERVIDOR_CORREO, 4, "Clave", STRING, nullptr, "", ""},
      {CMD_ENVIAR_DOCUMENTO_CORREO, 0, "CodigoComprobante", ENUM, "TiposComprobante"},
      {CMD_ENVIAR_DOCUMENTO_CORREO, 1, "NumeroComprobante", INTEGER},
      {CMD_ENVIAR_DOCUMENTO_CORREO, 2, "DireccionEMail", STRING},
      {CMD_CONFIGURAR_ZETA_BORRABLE, 0, "NumeroZeta", INTEGER},
      {CMD_COPIAR_COMPROBANTE, 0, "CodigoComprobante", ENUM, "TiposComprobante"},
      {CMD_COPIAR_COMPROBANTE, 2, "Imprimir", ENUM, "SiNo", "S", "Si"},
      {CMD_CARGAR_BENEFICIARIO, 0, "RazonSocial", STRING},
      {CMD_CARGAR_BENEFICIARIO, 2, "TipoDocumento", ENUM, "TiposDeDocumentoCliente"},
      {CMD_CARGAR_BENEFICIARIO, 3, "Domicilio", STRING, nullptr, "", ""},
      {CMD_CARGAR_TRANSPORTISTA, 0, "RazonSocial", STRING},
      {CMD_CARGAR_TRANSPORTISTA, 1, "Cuit", STRING},
      {CMD_CARGAR_TRANSPORTISTA, 2, "Domicilio", STRING},
      {CMD_CARGAR_TRANSPORTISTA, 3, "NombreChofer", STRING, nullptr, "", ""},
      {CMD_CARGAR_TRANSPORTISTA, 4, "TipoDocumento", ENUM, "TiposDeDocumentoCliente", " ", "TipoNinguno"},
      {CMD_CARGAR_TRANSPORTISTA, 5, "NumeroDocumento", STRING, nullptr, "", ""},
      {CMD_CARGAR_TRANSPORTISTA, 6, "Dominio1", STRING},
      {CMD_CARGAR_TRANSPORTISTA, 7, "Dominio2", STRING, nullptr, "", ""},
      {CMD_OPERACION_CAJERO, 0, "NumeroCajero", INTEGER},
      {CMD_OPERACION_CAJERO, 1, "NombreCajero", STRING, nullptr, "", ""},
      {CMD_OPERACION_CAJERO, 2, "Operacion", ENUM, "OperacionesCajero", "E", "Entrada"},
      {CMD_CONSULTAR_CONFIGURACION_SERVIDOR_CORREO, 0, nullptr, UNKNOWN},
      {CMD_CONSULTAR_ESTADO_ECR, 0, nullptr, UNKNOWN},
  };
  VerificarIn(in);
  const CasoOut out[] = {
      {CMD_CONSULTAR_CONFIGURACION_IMPRESORA_FISCAL, nullptr, 0, "Valor", STRING},
      {CMD_CONSULTAR_CAPACIDADES_IMPRESORA_FISCAL, nullptr, 0, "Valor", STRING},
      {CMD_CONSULTAR_CONFIGURACION_SERVIDOR_CORREO, nullptr, 0, "DireccionIP", STRING},
      {CMD_CONSULTAR_CONFIGURACION_SERVIDOR_CORREO, nullptr, 1, "Puerto", INTEGER},
      {CMD_CONSULTAR_CONFIGURACION_SERVIDOR_CORREO, nullptr, 4, "Clave", STRING},
      {CMD_CONSULTAR_ZETA_BORRABLE, nullptr, 0, "NumeroZeta", INTEGER},
      {CMD_COPIAR_COMPROBANTE, nullptr, 0, "Zeta", INTEGER},
      {CMD_COPIAR_COMPROBANTE, nullptr, 1, "Indice", INTEGER},
      {CMD_CONSULTAR_ESTADO_ECR, nullptr, 0, "NumeroCajero", INTEGER},
      {CMD_CONSULTAR_ESTADO_ECR, nullptr, 1, "NombreCajero", STRING},
      {CMD_CONFIGURAR_IMPRESORA_FISCAL, "B", 0, nullptr, UNKNOWN},
      {CMD_CONFIGURAR_SERVIDOR_CORREO, nullptr, 0, nullptr, UNKNOWN},
      {CMD_OPERACION_CAJERO, nullptr, 0, nullptr, UNKNOWN},
  };
  VerificarOut(out);
  // The field name is "DireccionEMail" even though its constant is IN_DIRECCION_E_MAIL. The name
  // built from the constant is therefore not found.
  const Ausente ausentes[] = {
      {CMD_CONFIGURAR_IMPRESORA_FISCAL, true, "B", "Valor"},
      {CMD_ENVIAR_DOCUMENTO_CORREO, false, nullptr, "DireccionE_Mail"},
      {CMD_CARGAR_BENEFICIARIO, false, nullptr, "NombreChofer"},
      {CMD_COPIAR_COMPROBANTE, true, nullptr, "Imprimir"},
  };
  VerificarAusentes(ausentes);
  // "B" converts at field 0, which is Configuracion, but passes unchanged at field 1, which is a
  // STRING.
  const CasoValor valores[] = {
      {CMD_CONFIGURAR_IMPRESORA_FISCAL, false, nullptr, 0, "CortePapel", false, "P"},
      {CMD_CONSULTAR_CONFIGURACION_IMPRESORA_FISCAL, false, nullptr, 0, "B", true, "LimiteBC"},
      {CMD_CONFIGURAR_IMPRESORA_FISCAL, false, nullptr, 1, "B", true, nullptr},
      {CMD_CONSULTAR_CAPACIDADES_IMPRESORA_FISCAL, false, nullptr, 0, "anchototalimpresion", false, "I"},
      {CMD_OPERACION_CAJERO, false, nullptr, 2, "Salida", false, "S"},
      {CMD_OPERACION_CAJERO, false, nullptr, 2, "E", true, "Entrada"},
      {CMD_COPIAR_COMPROBANTE, false, nullptr, 2, "No", false, "N"},
      {CMD_CONSULTAR_CONFIGURACION_SERVIDOR_CORREO, true, nullptr, 4, "secreto", true, nullptr},
  };
  VerificarValores(valores);
}

// ---------------------------------------------------------------------------------------------
// Status and information queries.

static_assert(ConsultarVigenciaCertificados::OUT_CRT_VALIDO == 5 && ConsultarVigenciaCertificados::OUT_CADENA_AFIP_VALIDA == 6);
static_assert(ConsultarInformacionAritmetica::OUT_MONTO_IVA_IMPRESO == 10 &&
              ConsultarDatosFacturaElectronica::OUT_OBSERVACIONES_1 == 6 &&
              ConsultarDatosFacturaElectronica::OUT_URL_COMPROBANTE == 12);

// Status and information queries, all with fixed fields.
TEST(QueryFields, Tables) {
  // ANULAR_ITEM both takes and returns IndiceAuditoria at number 0.
  const Forma formas[] = {
      {CMD_CONSULTAR_INFORMACION_BLOQUEO, 0, 5}, {CMD_CONSULTAR_CANTIDAD_IVAS_OTROS_TRIBUTOS, 0, 2},
      {CMD_CONSULTAR_PARAMETRO_HARDWARE, 1, 4}, {CMD_CONSULTAR_VIGENCIA_CERTIFICADOS, 0, 7},
      {CMD_CONSULTAR_INFORMACION_ARITMETICA, 2, 14}, {CMD_CONSULTAR_ULTIMA_CONEXION, 0, 3},
      {CMD_ANULAR_ITEM, 1, 1}, {CMD_CONSULTAR_DATOS_FACTURA_ELECTRONICA, 0, 13},
      {CMD_CONSULTAR_ESTADO_FACTURA_ELECTRONICA, 0, 5},
  };
  VerificarFormas(formas);
  const CasoIn in[] = {
      {CMD_CONSULTAR_PARAMETRO_HARDWARE, 0, "Parametro", ENUM, "ParametrosHardware"},
      {CMD_CONSULTAR_INFORMACION_ARITMETICA, 0, "IndiceAuditoria", INTEGER},
      {CMD_CONSULTAR_INFORMACION_ARITMETICA, 1, "IndiceDiscriminacionIVA", INTEGER, nullptr, "0", "0"},
      {CMD_ANULAR_ITEM, 0, "IndiceAuditoria", INTEGER},
      {CMD_CONSULTAR_INFORMACION_BLOQUEO, 0, nullptr, UNKNOWN},
      {CMD_CONSULTAR_ESTADO_FACTURA_ELECTRONICA, 0, nullptr, UNKNOWN},
  };
  VerificarIn(in);
  // CONSULTAR_INFORMACION_ARITMETICA answers with fields 0 to 13, and the row at 14 bounds it.
  const CasoOut out[] = {
      {CMD_CONSULTAR_INFORMACION_BLOQUEO, nullptr, 0, "CodigoBloqueo", STRING},
      {CMD_CONSULTAR_INFORMACION_BLOQUEO, nullptr, 3, "BloqueosAnteriores", INTEGER},
      {CMD_CONSULTAR_INFORMACION_BLOQUEO, nullptr, 4, "MaximaCantidadBloqueos", INTEGER},
      {CMD_CONSULTAR_CANTIDAD_IVAS_OTROS_TRIBUTOS, nullptr, 0, "CantidadAlicuotasIVA", INTEGER},
      {CMD_CONSULTAR_CANTIDAD_IVAS_OTROS_TRIBUTOS, nullptr, 1, "CantidadOtrosTributos", INTEGER},
      {CMD_CONSULTAR_PARAMETRO_HARDWARE, nullptr, 0, "Unidades", ENUM, "Unidades"},
      {CMD_CONSULTAR_PARAMETRO_HARDWARE, nullptr, 3, "Referencia", INTEGER},
      {CMD_CONSULTAR_VIGENCIA_CERTIFICADOS, nullptr, 0, "Nombre", STRING},
      {CMD_CONSULTAR_VIGENCIA_CERTIFICADOS, nullptr, 2, "HoraDesde", TIME},
      {CMD_CONSULTAR_VIGENCIA_CERTIFICADOS, nullptr, 3, "FechaHasta", DATE},
      {CMD_CONSULTAR_VIGENCIA_CERTIFICADOS, nullptr, 5, "CRTValido", ENUM, "SiNo"},
      {CMD_CONSULTAR_VIGENCIA_CERTIFICADOS, nullptr, 6, "CadenaAFIPValida", ENUM, "SiNo"},
      {CMD_CONSULTAR_INFORMACION_ARITMETICA, nullptr, 0, "Cantidad", REAL},
      {CMD_CONSULTAR_INFORMACION_ARITMETICA, nullptr, 3, "CondicionIVA", ENUM, "CondicionesIVA"},
      {CMD_CONSULTAR_INFORMACION_ARITMETICA, nullptr, 7, "ImpuestosInternosFijos", ENUM, "SiNo"},
      {CMD_CONSULTAR_INFORMACION_ARITMETICA, nullptr, 10, "MontoIVAImpreso", REAL},
      {CMD_CONSULTAR_INFORMACION_ARITMETICA, nullptr, 13, "MontoTotalImpreso", REAL},
      {CMD_CONSULTAR_INFORMACION_ARITMETICA, nullptr, 14, nullptr, UNKNOWN},
      {CMD_CONSULTAR_ULTIMA_CONEXION, nullptr, 0, "IdentificadorConexion", STRING},
      {CMD_CONSULTAR_ULTIMA_CONEXION, nullptr, 2, "Hora", TIME},
      {CMD_ANULAR_ITEM, nullptr, 0, "IndiceAuditoria", INTEGER},
      {CMD_CONSULTAR_DATOS_FACTURA_ELECTRONICA, nullptr, 1, "TipoAutorizacion", ENUM, "TiposAutorizacionFacturaElectronica"},
      {CMD_CONSULTAR_DATOS_FACTURA_ELECTRONICA, nullptr, 4, "VigenciaHasta", DATE},
      {CMD_CONSULTAR_DATOS_FACTURA_ELECTRONICA, nullptr, 5, "NumeroComprobanteAutorizado", INTEGER},
      {CMD_CONSULTAR_DATOS_FACTURA_ELECTRONICA, nullptr, 11, "Errores3", STRING},
      {CMD_CONSULTAR_DATOS_FACTURA_ELECTRONICA, nullptr, 12, "URLComprobante", STRING},
      {CMD_CONSULTAR_ESTADO_FACTURA_ELECTRONICA, nullptr, 0, "Modo", ENUM, "ModosOperacionFacturaElectronica"},
      {CMD_CONSULTAR_ESTADO_FACTURA_ELECTRONICA, nullptr, 1, "ComunicacionServidorLocal", ENUM, "EstadoServidorFacturaElectronica"},
      {CMD_CONSULTAR_ESTADO_FACTURA_ELECTRONICA, nullptr, 2, "ComunicacionServidorAFIP", ENUM, "EstadoServidorFacturaElectronica"},
      {CMD_CONSULTAR_ESTADO_FACTURA_ELECTRONICA, nullptr, 3, "ServidorAFIPOperando", ENUM, "EstadoServidorFacturaElectronica"},
      {CMD_CONSULTAR_ESTADO_FACTURA_ELECTRONICA, nullptr, 4, "DescripcionEstado", STRING},
  };
  VerificarOut(out);
  // Parametro exists only as input, Cantidad only as answer, and the observation fields are
  // numbered, so the bare "Observaciones" is unknown.
  const Ausente ausentes[] = {
      {CMD_CONSULTAR_PARAMETRO_HARDWARE, true, nullptr, "Parametro"},
      {CMD_CONSULTAR_INFORMACION_ARITMETICA, false, nullptr, "Cantidad"},
      {CMD_CONSULTAR_DATOS_FACTURA_ELECTRONICA, true, nullptr, "Observaciones"},
  };
  VerificarAusentes(ausentes);
  // Case separates codes again: "n" is NoComprobado while "N" is NoFuncionando, and "c" is
  // Caracteres while "C" is Cortes. An empty text on a non-coded field returns unchanged.
  const CasoValor valores[] = {
      {CMD_CONSULTAR_ESTADO_FACTURA_ELECTRONICA, true, nullptr, 1, "n", true, "NoComprobado"},
      {CMD_CONSULTAR_ESTADO_FACTURA_ELECTRONICA, true, nullptr, 2, "N", true, "NoFuncionando"},
      {CMD_CONSULTAR_ESTADO_FACTURA_ELECTRONICA, true, nullptr, 3, "nocomprobado", false, "n"},
      {CMD_CONSULTAR_ESTADO_FACTURA_ELECTRONICA, true, nullptr, 0, "H", true, "Homologacion"},
      {CMD_CONSULTAR_ESTADO_FACTURA_ELECTRONICA, true, nullptr, 4, "N", true, nullptr},
      {CMD_CONSULTAR_PARAMETRO_HARDWARE, false, nullptr, 0, "h", true, "UsoCabezal"},
      {CMD_CONSULTAR_PARAMETRO_HARDWARE, true, nullptr, 0, "c", true, "Caracteres"},
      {CMD_CONSULTAR_PARAMETRO_HARDWARE, true, nullptr, 0, "C", true, "Cortes"},
      {CMD_CONSULTAR_INFORMACION_ARITMETICA, true, nullptr, 3, "7", true, "Gravado"},
      {CMD_CONSULTAR_INFORMACION_ARITMETICA, true, nullptr, 4, "", true, nullptr},
      {CMD_CONSULTAR_DATOS_FACTURA_ELECTRONICA, true, nullptr, 1, "CAEA", false, "2"},
      {CMD_CONSULTAR_VIGENCIA_CERTIFICADOS, true, nullptr, 5, "S", true, "Si"},
  };
  VerificarValores(valores);
}

}  // namespace
