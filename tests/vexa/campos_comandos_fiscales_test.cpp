/*
 * Checks the field model of the fiscal commands, first on a small table of its own and then on the
 * real command tables. Prueba is built with Tabla from nine input fields, an answer field 0 of
 * type TipoReporte, and two answer layouts picked by that field's member. The Detalle functions
 * are tested on Prueba. The dispatchers, keyed by a Comandos value, and the per-command namespaces
 * are tested on the real tables. Answer-side lookups take a whole TrelkDataContainer because the
 * field names past field 0 depend on what field 0 holds. The last test walks IndiceCampos so that
 * each table is checked the same way.
 */
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>
#include <vexa/data_container.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <sorn/text_buffer.h>

namespace {

using namespace std::string_literals;
using namespace Vexa::Argentina::RG3561;
using Vexa::TrelkDataContainer;
using Vexa::Types;

// A command of our own with every kind of field and two answer layouts chosen by field 0.
constexpr CampoIn PruebaIn[] = {
    {0, "Texto", Vexa::STRING},
    {1, "Entero", Vexa::INTEGER, nullptr, "1"},
    {2, "Real", Vexa::REAL},
    {3, "Fecha", Vexa::DATE, nullptr, "000000"},
    {4, "Hora", Vexa::TIME},
    {5, "Modo", Vexa::ENUM, &TipoDe<Trelk_Funcs::ModosDeDisplay>, "DisplaySi"},
    {6, "Atributos", Vexa::BITFIELD, &TipoDe<Trelk_Funcs::AtributosDeTexto>, ""},
    {7, "Fecha_Larga", Vexa::LONGDATE},
    {8, "Cuenta", Vexa::LONGINT},
};
// Answer field 0 is shared by both layouts. Its TipoReporte member ("Z", "ReporteZ", "X" and so
// on) decides whether PruebaZ, PruebaX or no layout follows it.
constexpr CampoOut PruebaOut[] = {
    {0, "Reporte", Vexa::ENUM, &TipoDe<Trelk_Funcs::TipoReporte>},
};
// Layout fields are numbered from 1, after the shared field 0. A Z answer therefore knows fields 0
// to 3, and field 4 is past its end (see AnswerLayoutsFollowFieldZero).
constexpr CampoOut PruebaZ[] = {
    {1, "Numero", Vexa::INTEGER},
    {2, "Fecha", Vexa::DATE},
    {3, "Estado", Vexa::BITFIELD, &TipoDe<Trelk_Funcs::EstadoAuxiliar>},
};
// The X layout reuses numbers 1 and 2 under other names. A name such as "HoraInicio" is therefore
// found only while field 0 selects X.
constexpr CampoOut PruebaX[] = {
    {1, "Numero", Vexa::INTEGER},
    {2, "FechaInicio", Vexa::DATE},
    {3, "HoraInicio", Vexa::TIME},
    {4, "Pago", Vexa::ENUM, &TipoDe<AFIP::TiposPago>},
};
// Each selector must be a member of field 0's enumeration. EveryTableIsConsistent reads that
// enumeration from Out[0].Valores->Enum to build a selecting answer for each layout.
constexpr DisposicionRespuesta PruebaDisposiciones[] = {
    {Trelk_Funcs::REPORTE_Z, PruebaZ},
    {Trelk_Funcs::REPORTE_X, PruebaX},
};
constexpr CamposComando Prueba = Tabla(PruebaIn, PruebaOut, PruebaDisposiciones);

// Builds an answer for a command byte from whole field texts. An empty list gives an answer with
// no fields at all, which is not the same as one empty field.
TrelkDataContainer Respuesta(unsigned command, const std::vector<std::string>& campos = {}) {
  TrelkDataContainer r(static_cast<TrelkDataContainer::Byte>(command));
  // Each text goes in at the current field count, so the texts land at 0, 1, 2 in order. Because
  // the whole std::string is stored, texts such as "Z\0"s keep their NUL byte, and the layout
  // tests expect those texts to select nothing.
  for (const std::string& campo : campos) r.SetWholeField(r.GetNumberOfFields(), campo);
  return r;
}

// Nine input fields exist (0 to 8), so 9 is the first number past the end, and 0xFFFFFFFF must not
// wrap around to a real field.
TEST(FieldModel, InputLookups) {
  EXPECT_STREQ("Hora", Detalle::NombreCampoIn(Prueba, 4));
  EXPECT_EQ(nullptr, Detalle::NombreCampoIn(Prueba, 9));
  EXPECT_EQ(nullptr, Detalle::NombreCampoIn(Prueba, 0xFFFFFFFFu));
  struct Case {
    const char* nombre;
    bool ok;
    std::uint32_t numero;
  } const cases[] = {
      {"Modo", true, 5}, {"MODO", true, 5}, {"fecha_larga", true, 7}, {"Fecha", true, 3},
      {"Fecha ", false, 77}, {"", false, 77}, {"Fech", false, 77}, {"FechaLarga", false, 77},
  };
  // Name matching ignores case but nothing else. A trailing blank, a prefix ("Fech") or a dropped
  // underscore all fail. "Fecha" yields 3 and not 7, so whole names are compared. A failed lookup
  // leaves n at its 77.
  for (const Case& c : cases) {
    std::uint32_t n = 77;
    EXPECT_EQ(c.ok, Detalle::NumeroCampoIn(Prueba, c.nombre, n)) << c.nombre;
    EXPECT_EQ(c.numero, n) << c.nombre;
  }
  // A null name is treated as unknown, not dereferenced, and n stays untouched.
  std::uint32_t n = 77;
  EXPECT_FALSE(Detalle::NumeroCampoIn(Prueba, nullptr, n));
  EXPECT_EQ(77u, n);
}

// With symbolic true the call turns a code into names, and with false it turns names into a code.
// Only ENUM and BITFIELD fields convert. Every other type, an unknown field, or a text that is no
// member returns the very pointer it was given.
TEST(FieldModel, ValuesConvertOnlyForEnumsAndBitFields) {
  struct Case {
    std::uint32_t campo;
    const char* texto;
    bool symbolic;
    const char* esperado;  // null: the very text given comes back
  } const cases[] = {
      {5, "DisplaySi", false, "1"},
      {5, "displaysi", false, "1"},
      {5, "1", true, "DisplaySi"},
      {5, "1", false, "1"},
      {5, "Gravado", false, nullptr},  // a name of another enumeration
      {5, "9", true, nullptr},
      {6, "negrita centrado", false, "0C"},
      {6, "0c", true, "Centrado Negrita"},
      {6, "", false, "00"},
      {6, "", true, ""},
      {6, "nada", false, nullptr},
      {0, "DisplaySi", false, nullptr},
      {1, "007", false, nullptr},
      {2, "1.5", true, nullptr},
      {3, "311299", false, nullptr},
      {4, "235959", false, nullptr},
      {7, "20240101", false, nullptr},
      {8, "99999999999", false, nullptr},
      {9, "DisplaySi", false, nullptr},  // no such field
      {0xFFFFFFFFu, "1", true, nullptr},
  };
  for (const Case& c : cases) {
    const char* r = Detalle::ValorCampoIn(Prueba, c.campo, c.texto, c.symbolic);
    // Pointer equality here proves the text itself came back, not an equal copy.
    if (c.esperado == nullptr)
      EXPECT_EQ(c.texto, r) << c.campo << " '" << c.texto << "'";
    else
      EXPECT_STREQ(c.esperado, r) << c.campo << " '" << c.texto << "'";
  }
  // A null text on a coded field comes back as null rather than being looked up.
  EXPECT_EQ(nullptr, Detalle::ValorCampoIn(Prueba, 5, nullptr, true));
}

// Declared defaults pass through the same conversion as values. Field 5's declared "DisplaySi" is
// sent as "1", and field 6's empty bit set becomes "00" in protocol form but stays ""
// symbolically.
TEST(FieldModel, DefaultsPassThroughTheConversion) {
  struct Case {
    std::uint32_t campo;
    const char* protocolo;
    const char* simbolico;
  } const cases[] = {
      {0, nullptr, nullptr}, {1, "1", "1"},   {3, "000000", "000000"},
      {5, "1", "DisplaySi"}, {6, "00", ""},   {9, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const char* p = Detalle::ValorPorDefectoCampoIn(Prueba, c.campo, false);
    const char* s = Detalle::ValorPorDefectoCampoIn(Prueba, c.campo, true);
    if (c.protocolo == nullptr) {
      EXPECT_EQ(nullptr, p) << c.campo;
      EXPECT_EQ(nullptr, s) << c.campo;
    } else {
      EXPECT_STREQ(c.protocolo, p) << c.campo;
      EXPECT_STREQ(c.simbolico, s) << c.campo;
    }
  }
}

// The type name is written only for ENUM and BITFIELD fields and is cut to the buffer size, NUL
// included. With size 5, "ModosDeDisplay" becomes "Modo"; with size 2, "AtributosDeTexto" becomes
// "A".
TEST(FieldModel, TypeNamesAreWrittenBounded) {
  char buffer[128];
  std::strcpy(buffer, "antes");
  EXPECT_EQ(Vexa::ENUM, Detalle::TipoCampoIn(Prueba, 5, buffer, sizeof buffer));
  EXPECT_STREQ("ModosDeDisplay", buffer);
  EXPECT_EQ(Vexa::ENUM, Detalle::TipoCampoIn(Prueba, 5, buffer, 5));
  EXPECT_STREQ("Modo", buffer);
  std::strcpy(buffer, "antes");
  // A zero size or a null buffer writes nothing, yet the field's type is still returned.
  EXPECT_EQ(Vexa::ENUM, Detalle::TipoCampoIn(Prueba, 5, buffer, 0));
  EXPECT_STREQ("antes", buffer);
  EXPECT_EQ(Vexa::ENUM, Detalle::TipoCampoIn(Prueba, 5, nullptr, 128));
  EXPECT_EQ(Vexa::BITFIELD, Detalle::TipoCampoIn(Prueba, 6, buffer, 2));
  EXPECT_STREQ("A", buffer);
  std::strcpy(buffer, "antes");
  const Types esperados[] = {Vexa::STRING, Vexa::INTEGER, Vexa::REAL, Vexa::DATE, Vexa::TIME};
  for (std::uint32_t n = 0; n < 5; ++n) EXPECT_EQ(esperados[n], Detalle::TipoCampoIn(Prueba, n, buffer, 128));
  EXPECT_EQ(Vexa::LONGDATE, Detalle::TipoCampoIn(Prueba, 7, buffer, 128));
  EXPECT_EQ(Vexa::LONGINT, Detalle::TipoCampoIn(Prueba, 8, buffer, 128));
  EXPECT_EQ(Vexa::UNKNOWN, Detalle::TipoCampoIn(Prueba, 9, buffer, 128));
  EXPECT_STREQ("antes", buffer);
}

// A layout is chosen when field 0 equals a member's code or name, ignoring case. Blanks, other
// texts, an empty field, no field, or a NUL byte anywhere select none. Field 0's own name, type
// and conversion never depend on the choice.
TEST(FieldModel, AnswerLayoutsFollowFieldZero) {
  struct Case {
    std::vector<std::string> campos;  // none: the answer has no field at all
    int layout;                       // 'Z', 'X' or 0 for none
  } const cases[] = {
      {{"Z"}, 'Z'},        {{"z"}, 'Z'},       {{"ReporteZ"}, 'Z'}, {{"REPORTEZ"}, 'Z'}, {{"X"}, 'X'},
      {{"reportex"}, 'X'}, {{""}, 0},          {{}, 0},             {{"Q"}, 0},          {{"ReporteZ "}, 0},
      {{" Z"}, 0},         {{"ReporteAuditoriaGlobal"}, 0},
      // Field 0 is taken whole: a NUL byte makes it no member, wherever it stands.
      {{"Z\0"s}, 0},       {{"ReporteZ\0X"s}, 0}, {{"\0Z"s}, 0},
  };
  for (const Case& c : cases) {
    const TrelkDataContainer r = Respuesta(0x39, c.campos);
    const std::string tag = c.campos.empty() ? "(none)" : c.campos[0];
    char buffer[64] = "antes";
    EXPECT_STREQ("Reporte", Detalle::NombreCampoOut(Prueba, r, 0)) << tag;
    EXPECT_EQ(Vexa::ENUM, Detalle::TipoCampoOut(Prueba, r, 0, buffer, sizeof buffer)) << tag;
    EXPECT_STREQ("TipoReporte", buffer);
    EXPECT_STREQ("ReporteX", Detalle::ValorCampoOut(Prueba, r, 0, "X", true)) << tag;
    const char* minuscula = "x";  // a one-character code is compared exactly
    EXPECT_EQ(minuscula, Detalle::ValorCampoOut(Prueba, r, 0, minuscula, true)) << tag;
    std::uint32_t n = 99;
    // Field 0's name is found in every state of the answer, because it belongs to the answer
    // rather than to a layout.
    EXPECT_TRUE(Detalle::NumeroCampoOut(Prueba, r, "REPORTE", n)) << tag;
    EXPECT_EQ(0u, n);
    n = 99;
    // "numero" exists only inside a layout (field 1 in both Z and X). With no layout the lookup
    // fails and leaves n at 99.
    EXPECT_EQ(c.layout != 0, Detalle::NumeroCampoOut(Prueba, r, "numero", n)) << tag;
    EXPECT_EQ(c.layout != 0 ? 1u : 99u, n) << tag;

    const char* campo2 = Detalle::NombreCampoOut(Prueba, r, 2);
    const char* fecha = "311299";
    switch (c.layout) {
      case 'Z':
        EXPECT_STREQ("Fecha", campo2) << tag;
        EXPECT_EQ(nullptr, Detalle::NombreCampoOut(Prueba, r, 4)) << tag;
        EXPECT_EQ(Vexa::BITFIELD, Detalle::TipoCampoOut(Prueba, r, 3, buffer, sizeof buffer));
        EXPECT_STREQ("EstadoAuxiliar", buffer);
        // Bit 0x40 of EstadoAuxiliar reads as "CajeroActivo".
        EXPECT_STREQ("CajeroActivo", Detalle::ValorCampoOut(Prueba, r, 3, "0040", true));
        n = 99;
        EXPECT_FALSE(Detalle::NumeroCampoOut(Prueba, r, "HoraInicio", n));
        EXPECT_EQ(99u, n);
        break;
      case 'X':
        EXPECT_STREQ("FechaInicio", campo2) << tag;
        EXPECT_EQ(Vexa::TIME, Detalle::TipoCampoOut(Prueba, r, 3, nullptr, 0));
        // Field 4 of the X layout is a TiposPago value, and its name "efectivo" in any case
        // becomes the code "8".
        EXPECT_STREQ("8", Detalle::ValorCampoOut(Prueba, r, 4, "efectivo", false));
        EXPECT_TRUE(Detalle::NumeroCampoOut(Prueba, r, "HoraInicio", n));
        EXPECT_EQ(3u, n);
        break;
      default:
        // With no layout only field 0 exists, so field 1 is unknown and field 2's text passes
        // through.
        EXPECT_EQ(nullptr, campo2) << tag;
        EXPECT_EQ(nullptr, Detalle::NombreCampoOut(Prueba, r, 1)) << tag;
        EXPECT_EQ(Vexa::UNKNOWN, Detalle::TipoCampoOut(Prueba, r, 1, buffer, sizeof buffer)) << tag;
        EXPECT_EQ(fecha, Detalle::ValorCampoOut(Prueba, r, 2, fecha, true)) << tag;
        break;
    }
    // Field 2 is a DATE in both layouts and absent otherwise, so its text never converts.
    EXPECT_EQ(fecha, Detalle::ValorCampoOut(Prueba, r, 2, fecha, true)) << tag;
  }
}

// An answer field whole, in either form: converted as ValorCampoOut converts it, and taken as it
// stands, NUL bytes included, when it holds one (no name or code does).
TEST(FieldModel, WholeAnswerValues) {
  // ValorCompletoCampoOut returns an answer field whole as a string_view, converting it when it is
  // coded. The expected texts that hold NUL bytes, or run to 70000 characters, come back
  // untouched. A field the answer lacks, such as 5 on a one-field answer, yields true with an
  // empty view.
  const struct {
    unsigned command;
    std::vector<std::string> campos;
    std::uint32_t n;
    bool symbolic;
    std::string esperado;
  } cases[] = {
      {0x2A, {"0010", "2"}, 0, true, "ModoEntrenamiento"},
      {0x2A, {"ModoEntrenamiento", "2"}, 0, false, "0010"},
      {0x2A, {"0010", "2"}, 1, true, "InicioJornadaFiscal"},
      {0x2A, {"00\0" "10"s, "2"}, 0, true, "00\0" "10"s},
      {0x2A, {"0010", "2\0"s}, 1, false, "2\0"s},
      {0x2A, {"0010", "2\0"s}, 1, true, "2\0"s},
      {0x43, {"a\0b"s}, 0, true, "a\0b"s},
      {0x43, {std::string(70000, 'x')}, 0, true, std::string(70000, 'x')},
      {0x2A, {"0010"}, 5, true, ""},    // a field the answer lacks
      {0x7B, {"x\0y"s}, 0, true, "x\0y"s},  // a command the model has no answer fields for
  };
  for (const auto& c : cases) {
    const TrelkDataContainer r = Respuesta(c.command, c.campos);
    Sorn::TextBuffer text;
    std::string_view value = "antes";
    // This is an ASSERT because the value is read right after; a false return would leave value at
    // "antes".
    ASSERT_TRUE(ValorCompletoCampoOut(r, c.n, c.symbolic, text, value)) << c.esperado.substr(0, 20);
    EXPECT_EQ(c.esperado, value);
    // The view must end at a NUL, so value.data() can be handed to C string functions even when
    // the text came from the answer rather than from text.
    EXPECT_EQ('\0', value.data()[value.size()]) << c.esperado.substr(0, 20);
  }
}

// The document commands, through the dispatchers and through their own namespaces.
TEST(DocumentFields, InputSide) {
  EXPECT_STREQ("CodigoComprobante", NombreCampoIn(CMD_CONSULTAR_ESTADO, 0));
  EXPECT_EQ(nullptr, NombreCampoIn(CMD_CONSULTAR_ESTADO, 1));
  // This command has no input fields, so every number is unknown, not only those past an end.
  for (std::uint32_t n : {0u, 1u, 5u}) EXPECT_EQ(nullptr, NombreCampoIn(CMD_CONSULTAR_ULTIMO_ERROR, n));

  for (const char* nombre : {"PrecioUnitario", "preciounitario", "PRECIOUNITARIO", "pReCiOuNiTaRiO"}) {
    std::uint32_t n = 0;
    EXPECT_TRUE(NumeroCampoIn(CMD_IMPRIMIR_ITEM, nombre, n)) << nombre;
    EXPECT_EQ(2u, n);
  }
  std::uint32_t n = 42;
  EXPECT_FALSE(NumeroCampoIn(CMD_IMPRIMIR_ITEM, "Saldo", n));
  EXPECT_EQ(42u, n);
  // Each command's namespace offers the same lookups without a Comandos argument, and names its
  // field numbers as IN_ constants.
  EXPECT_TRUE(ImprimirItem::NumeroCampoIn("UnidadMedida", n));
  EXPECT_EQ(ImprimirItem::IN_UNIDAD_MEDIDA, n);

  EXPECT_STREQ("0", ValorCampoIn(CMD_CONSULTAR_ESTADO, 0, "NoDocumento", false));
  EXPECT_STREQ("0", ValorCampoIn(CMD_CONSULTAR_ESTADO, 0, "nodocumento", false));
  EXPECT_STREQ("NoDocumento", ValorCampoIn(CMD_CONSULTAR_ESTADO, 0, "0", true));
  EXPECT_STREQ("0", ValorPorDefectoCampoIn(CMD_CONSULTAR_ESTADO, 0, false));
  const char* display = "DisplayNo";
  // Field 3 of IMPRIMIR_ITEM is CondicionesIVA, so "DisplayNo", a name from another enumeration,
  // is not converted.
  EXPECT_EQ(display, ValorCampoIn(CMD_IMPRIMIR_ITEM, 3, display, false));
  const char* texto = "Gaseosa";
  EXPECT_EQ(texto, ValorCampoIn(CMD_IMPRIMIR_ITEM, 0, texto, false));
  // Field 14 lies past the last input field (see its UNKNOWN type below), and the text still comes
  // back as given. A command with no input fields at all gives null instead.
  EXPECT_EQ(texto, ValorCampoIn(CMD_IMPRIMIR_ITEM, 14, texto, true));
  EXPECT_EQ(nullptr, ValorCampoIn(CMD_CONSULTAR_ULTIMO_ERROR, 0, texto, true));

  struct Default {
    Comandos cmd;
    std::uint32_t campo;
    const char* protocolo;  // null: no default
    const char* simbolico;
  } const defaults[] = {
      {CMD_IMPRIMIR_ITEM, 0, nullptr, nullptr},
      {CMD_IMPRIMIR_ITEM, 3, "7", "Gravado"},
      {CMD_IMPRIMIR_ITEM, 4, "0.00", "0.00"},
      {CMD_IMPRIMIR_ITEM, 6, "0", "IIVariableKIVA"},
      {CMD_IMPRIMIR_ITEM, 10, "1", "1"},
      {CMD_IMPRIMIR_ITEM, 11, "", ""},
      {CMD_IMPRIMIR_ITEM, 13, "7", "Unidad"},
      {CMD_IMPRIMIR_ITEM, 14, nullptr, nullptr},
      {CMD_IMPRIMIR_PAGO, 2, nullptr, nullptr},
      {CMD_IMPRIMIR_PAGO, 5, "8", "Efectivo"},
      {CMD_IMPRIMIR_PAGO, 6, "0", "0"},
      {CMD_CONSULTAR_SUBTOTAL, 0, "N", "NoImprimeSubtotal"},
      {CMD_IMPRIMIR_TEXTO_FISCAL, 0, "00", ""},
      {CMD_ABRIR_DOCUMENTO, 0, nullptr, nullptr},
      {CMD_CERRAR_DOCUMENTO, 1, "", ""},
  };
  for (const Default& d : defaults) {
    const char* p = ValorPorDefectoCampoIn(d.cmd, d.campo, false);
    const char* s = ValorPorDefectoCampoIn(d.cmd, d.campo, true);
    if (d.protocolo == nullptr) {
      EXPECT_EQ(nullptr, p) << d.cmd << "/" << d.campo;
      EXPECT_EQ(nullptr, s) << d.cmd << "/" << d.campo;
    } else {
      EXPECT_STREQ(d.protocolo, p) << d.cmd << "/" << d.campo;
      EXPECT_STREQ(d.simbolico, s) << d.cmd << "/" << d.campo;
    }
  }

  char buffer[128] = "antes";
  EXPECT_EQ(Vexa::ENUM, TipoCampoIn(CMD_IMPRIMIR_ITEM, 3, buffer, sizeof buffer));
  EXPECT_STREQ("CondicionesIVA", buffer);
  EXPECT_EQ(Vexa::ENUM, TipoCampoIn(CMD_IMPRIMIR_ITEM, 3, buffer, 5));
  EXPECT_STREQ("Cond", buffer);
  // A STRING field writes no type name, so the "Cond" left by the bounded call above survives.
  EXPECT_EQ(Vexa::STRING, TipoCampoIn(CMD_IMPRIMIR_ITEM, 0, buffer, sizeof buffer));
  EXPECT_STREQ("Cond", buffer);
  EXPECT_EQ(Vexa::UNKNOWN, TipoCampoIn(CMD_IMPRIMIR_ITEM, 14, buffer, sizeof buffer));
  EXPECT_EQ(Vexa::BITFIELD, ImprimirTextoFiscal::TipoCampoIn(0, buffer, sizeof buffer));
  EXPECT_STREQ("AtributosDeTexto", buffer);
  // AtributosDeTexto name "negrita" is sent as the bit set "08".
  EXPECT_STREQ("08", ImprimirTextoFiscal::ValorCampoIn(0, "negrita", false));

  // The same name stands at different numbers in different commands.
  struct Numero {
    Comandos cmd;
    std::uint32_t campo;
  } const modoDisplay[] = {
      {CMD_IMPRIMIR_TEXTO_FISCAL, 2}, {CMD_IMPRIMIR_DESCUENTO_ITEM, 2}, {CMD_IMPRIMIR_AJUSTE, 2},
      {CMD_IMPRIMIR_ITEM, 8},         {CMD_IMPRIMIR_ANTICIPO_BONIFICACION_ENVASES, 6},
      {CMD_CONSULTAR_SUBTOTAL, 1},    {CMD_IMPRIMIR_PAGO, 3},
  };
  for (const Numero& m : modoDisplay) {
    std::uint32_t k = 99;
    EXPECT_TRUE(NumeroCampoIn(m.cmd, "ModoDisplay", k));
    EXPECT_EQ(m.campo, k) << m.cmd;
  }
  // These static_asserts pin the generated IN_ constants to the numbers the tables use, at compile
  // time.
  static_assert(ImprimirItem::IN_PRECIO_UNITARIO == 2 && ImprimirPago::IN_CODIGO_FORMA_PAGO == 5);
  static_assert(CerrarDocumento::IN_DIRECCION_E_MAIL == 1 && ImprimirItem::IN_MODO_DISPLAY == 8);
}

// An answer with no fields still names CONSULTAR_ESTADO's fixed answer fields, because this
// command has no layouts.
TEST(DocumentFields, AnswerSide) {
  const TrelkDataContainer estado = Respuesta(CMD_CONSULTAR_ESTADO);
  char buffer[64] = "antes";
  EXPECT_EQ(Vexa::BITFIELD, TipoCampoOut(estado, 0, buffer, sizeof buffer));
  EXPECT_STREQ("EstadoAuxiliar", buffer);
  // Bits 0x41 read as two names, space separated. The reverse direction on the next line accepts
  // the names in any order and case.
  EXPECT_STREQ("MemoriaAuditoriaLlena CajeroActivo", ValorCampoOut(estado, 0, "0041", true));
  EXPECT_STREQ("0041", ValorCampoOut(estado, 0, "cajeroactivo memoriaauditoriallena", false));
  EXPECT_STREQ("EnJornadaFiscal", ValorCampoOut(estado, 1, "3", true));
  EXPECT_STREQ("Tique", ValorCampoOut(estado, 2, "83", true));
  EXPECT_STREQ("NumeroUltimoComprobante", NombreCampoOut(estado, ConsultarEstado::OUT_NUMERO_ULTIMO_COMPROBANTE));
  EXPECT_EQ(nullptr, NombreCampoOut(estado, 7));
  static_assert(ConsultarEstado::OUT_NUMERO_ULTIMO_COMPROBANTE == 4 && ImprimirAjuste::OUT_CANTIDAD_IVAS == 1);
  std::uint32_t n = 0;
  // One name can stand at different numbers on the two sides: 3 in the answer and 0 in the input.
  EXPECT_TRUE(NumeroCampoOut(estado, "codigocomprobante", n));
  EXPECT_EQ(3u, n);
  EXPECT_TRUE(ConsultarEstado::NumeroCampoIn("codigocomprobante", n));
  EXPECT_EQ(0u, n);

  struct Numero {
    Comandos cmd;
    std::uint32_t campo;
  } const indice[] = {
      {CMD_ABRIR_DOCUMENTO, 1}, {CMD_CERRAR_DOCUMENTO, 2}, {CMD_IMPRIMIR_ITEM, 0},
      {CMD_IMPRIMIR_DESCUENTO_ITEM, 0}, {CMD_IMPRIMIR_ANTICIPO_BONIFICACION_ENVASES, 0},
      {CMD_IMPRIMIR_AJUSTE, 0},
  };
  for (const Numero& m : indice) {
    std::uint32_t k = 99;
    EXPECT_TRUE(NumeroCampoOut(Respuesta(m.cmd), "IndiceAuditoria", k)) << m.cmd;
    EXPECT_EQ(m.campo, k) << m.cmd;
  }
  const TrelkDataContainer item = Respuesta(CMD_IMPRIMIR_ITEM, {"15"});
  EXPECT_STREQ("IndiceAuditoria", ImprimirItem::NombreCampoOut(item, 0));
  EXPECT_EQ(nullptr, ImprimirItem::NombreCampoOut(item, 1));

  // Commands without answer fields, and bytes that are no command, know nothing.
  const char* texto = "1";
  // Both commands with no answer fields and bytes that are no command answer every query with
  // null, false or UNKNOWN. ValorCampoOut returns null here rather than the text, and nothing is
  // written to tipo.
  for (unsigned byte : {0x41u, 0x61u, 0x97u, 0x7Bu, 0x00u, 0x2Bu, 0xFFu}) {
    const TrelkDataContainer r = Respuesta(byte, {"Z"});
    char tipo[16] = "antes";
    std::uint32_t k = 99;
    EXPECT_EQ(nullptr, NombreCampoOut(r, 0)) << byte;
    EXPECT_FALSE(NumeroCampoOut(r, "Atributos", k)) << byte;
    EXPECT_EQ(99u, k);
    EXPECT_EQ(nullptr, ValorCampoOut(r, 0, texto, true)) << byte;
    EXPECT_EQ(Vexa::UNKNOWN, TipoCampoOut(r, 0, tipo, sizeof tipo)) << byte;
    EXPECT_STREQ("antes", tipo);
  }
  // The Comandos casts include 0x100, which lies outside any single byte, on the input side.
  for (unsigned byte : {0x7Bu, 0x91u, 0x98u, 0x9Cu, 0xA1u, 0x00u, 0x2Bu, 0xFFu, 0x100u}) {
    const Comandos cmd = static_cast<Comandos>(byte);
    char tipo[16] = "antes";
    std::uint32_t k = 99;
    EXPECT_EQ(nullptr, NombreCampoIn(cmd, 0)) << byte;
    EXPECT_FALSE(NumeroCampoIn(cmd, "Texto", k)) << byte;
    EXPECT_EQ(99u, k);
    EXPECT_EQ(nullptr, ValorCampoIn(cmd, 0, texto, true)) << byte;
    EXPECT_EQ(nullptr, ValorPorDefectoCampoIn(cmd, 0, true)) << byte;
    EXPECT_EQ(Vexa::UNKNOWN, TipoCampoIn(cmd, 0, tipo, sizeof tipo)) << byte;
    EXPECT_STREQ("antes", tipo);
  }
}

// Checks over every table in the index, so that each table added is checked as it comes.
TEST(FieldTables, EveryTableIsConsistent) {
  // The index must hold exactly 80 tables; adding a command means updating this count.
  const auto indice = IndiceCampos();
  ASSERT_EQ(80u, indice.size());
  std::set<unsigned> bytes;
  std::set<std::string> enumeraciones;
  for (const Enumeracion* e : ListaEnumeraciones()) enumeraciones.insert(e->Nombre);
  for (const EntradaIndiceCampos& e : indice) {
    ASSERT_NE(nullptr, ToString(e.Comando)) << e.Comando;
    const std::string cmd = ToString(e.Comando);
    // set::insert reports false on a repeat, which catches two entries sharing a command byte.
    EXPECT_TRUE(bytes.insert(static_cast<unsigned>(e.Comando)).second) << cmd;
    // CamposDe, looked up by byte, must return the same table object as the index entry, not just
    // an equal one.
    EXPECT_EQ(e.Campos, CamposDe(static_cast<unsigned char>(e.Comando))) << cmd;
    for (const CampoIn& c : e.Campos->In) {
      std::uint32_t n = 9999;
      EXPECT_TRUE(NumeroCampoIn(e.Comando, c.Nombre, n)) << cmd << "::" << c.Nombre;
      EXPECT_EQ(c.Numero, n) << cmd << "::" << c.Nombre;
      EXPECT_STREQ(c.Nombre, NombreCampoIn(e.Comando, c.Numero));
      char tipo[128] = "";
      EXPECT_EQ(c.Tipo, TipoCampoIn(e.Comando, c.Numero, tipo, sizeof tipo));
      if (c.Tipo == Vexa::ENUM) {
        EXPECT_EQ(1u, enumeraciones.count(tipo)) << cmd << "::" << c.Nombre;
      }
      if (c.Tipo == Vexa::BITFIELD) {
        // GetBitField's result is deleted here, so the caller owns the BitFieldInterface it
        // returns.
        Vexa::BitFieldInterface* w = GetBitField(tipo);
        EXPECT_NE(nullptr, w) << cmd << "::" << c.Nombre;
        delete w;
      }
      if (c.PorDefecto != nullptr && c.Valores != nullptr) {
        // A default of a coded field is a value of its type, so it goes out as a code.
        EXPECT_NE(nullptr, c.Valores->Convertir(c.PorDefecto, false)) << cmd << "::" << c.Nombre;
      }
      // Defaults are reported in symbolic form exactly for the fields that declare one.
      EXPECT_EQ(c.PorDefecto != nullptr, ValorPorDefectoCampoIn(e.Comando, c.Numero, true) != nullptr);
    }
    // Fixed answer fields are checked on an answer without fields, the state where no layout
    // applies.
    const TrelkDataContainer vacia = Respuesta(static_cast<unsigned>(e.Comando));
    for (const CampoOut& c : e.Campos->Out) {
      std::uint32_t n = 9999;
      EXPECT_TRUE(NumeroCampoOut(vacia, c.Nombre, n)) << cmd << "::" << c.Nombre;
      EXPECT_EQ(c.Numero, n);
      EXPECT_STREQ(c.Nombre, NombreCampoOut(vacia, c.Numero));
    }
    // Every layout is reached by its member's code and by its name.
    for (const DisposicionRespuesta& d : e.Campos->Disposiciones) {
      // TextoMiembro gives a selector member as its code (false) or its name (true). Both texts
      // must select the layout.
      const Enumeracion& en = *e.Campos->Out[0].Valores->Enum;
      for (bool simbolico : {false, true}) {
        const TrelkDataContainer r =
            Respuesta(static_cast<unsigned>(e.Comando), {TextoMiembro(en, d.Selector, simbolico)});
        for (const CampoOut& c : d.Campos) EXPECT_STREQ(c.Nombre, NombreCampoOut(r, c.Numero)) << cmd;
        // Layout fields start at 1, so a layout of k fields ends at k and k + 1 must be unknown.
        EXPECT_EQ(nullptr, NombreCampoOut(r, static_cast<std::uint32_t>(d.Campos.size()) + 1)) << cmd;
      }
    }
  }
}

}  // namespace
