/*
 * Tests the RG3561 command table. Each entry of ListaComandos is checked against ToString and
 * FromString, a few enumerators against their expected byte values, and the parser against partial
 * or padded names. FromString is expected to ignore letter case, to match only whole names, and to
 * leave its output untouched when it fails.
 */
#include <vexa/argentina/comandos_fiscales_RG3561.h>
#include <vexa/argentina/version_impresora_fiscal_RG3561.h>

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

using namespace Vexa::Argentina::RG3561;

// Compile-time guard: these tests assume protocol version 2 is the highest supported.
static_assert(MAX_PROTOCOL_SUPPORTED == 2);

TEST(CommandSet, EveryCommandRoundTripsThroughItsName) {
  const auto lista = ListaComandos();
  // The table is expected to hold exactly 85 commands, so adding or removing a command means
  // updating this count.
  ASSERT_EQ(85u, lista.size());
  std::set<std::string> folded;
  for (const NombreComando& c : lista) {
    ASSERT_NE(nullptr, c.Nombre);
    EXPECT_STREQ(c.Nombre, ToString(c.Comando));
    std::string lower = c.Nombre, upper = c.Nombre;
    for (char& ch : lower) ch = static_cast<char>(std::tolower((unsigned char)ch));
    for (char& ch : upper) ch = static_cast<char>(std::toupper((unsigned char)ch));
    for (const std::string& text : {std::string(c.Nombre), lower, upper}) {
      // Seeded with 0 so that a FromString which reports success without writing its output shows
      // up as a mismatch.
      Comandos back = static_cast<Comandos>(0);
      EXPECT_TRUE(FromString(text.c_str(), back)) << text;
      EXPECT_EQ(c.Comando, back) << text;
    }
    // Names that differ only in letter case would make the case-insensitive lookup ambiguous, so
    // the lowercase forms must all be distinct.
    EXPECT_TRUE(folded.insert(lower).second) << c.Nombre;
  }
}

TEST(CommandSet, EnumeratorsCarryTheirBytes) {
  struct Case {
    Comandos cmd;
    unsigned byte;
    const char* name;
  } const cases[] = {
      {CMD_CONSULTAR_ESTADO, 0x2A, "ConsultarEstado"},
      {CMD_CONSULTAR_ULTIMO_ERROR, 0x2C, "ConsultarUltimoError"},
      {CMD_CREAR_CODIGO_QR, 0x9B, "CrearCodigoQR"},
      {CMD_CONSULTAR_ESTADO_ESPERA, 0xA1, "ConsultarEstadoEspera"},
      {CMD_CONSULTAR_ACUMULADOS_MEMORIA_DE_TRABAJO, 0x8B, "ConsultarAcumuladosMemoriaDeTrabajo"},
      {CMD_CONSULTAR_ESTADO_ECR, 0xD1, "ConsultarEstadoECR"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.byte, static_cast<unsigned>(c.cmd));
    EXPECT_STREQ(c.name, ToString(c.cmd));
  }
}

TEST(CommandSet, ValuesThatAreNoCommandHaveNoName) {
  // Covers both ends of the byte range, an unused value between known commands, and 0x100, which
  // lies above any single byte.
  for (unsigned v : {0x00u, 0x2Bu, 0xD2u, 0xFFu, 0x100u})
    EXPECT_EQ(nullptr, ToString(static_cast<Comandos>(v))) << v;
}

TEST(CommandSet, OnlyWholeNamesAreFound) {
  const char* const refused[] = {
      "",                    // empty
      "ConsultarEstado ",    // trailing blank
      " ConsultarEstado",    // leading blank
      "ConsultarEstad",      // prefix
      "42",                  // the decimal byte
      "2A",                  // the hexadecimal byte
      "0x2A",
      "ConsultarEstadoEsperaX",
  };
  for (const char* text : refused) {
    // CMD_CANCELAR serves as a marker: a refused text must leave the output variable as it was.
    Comandos c = CMD_CANCELAR;
    EXPECT_FALSE(FromString(text, c)) << '"' << text << '"';
    EXPECT_EQ(CMD_CANCELAR, c) << text;
  }
  Comandos c = CMD_CANCELAR;
  EXPECT_FALSE(FromString(nullptr, c));
  ASSERT_TRUE(FromString("ConsultarEstadoEspera", c));
  EXPECT_EQ(CMD_CONSULTAR_ESTADO_ESPERA, c);
  // Mixed case still matches the whole name, unlike the refused prefix and padded forms.
  ASSERT_TRUE(FromString("cONSULTARestado", c));
  EXPECT_EQ(CMD_CONSULTAR_ESTADO, c);
}

}  // namespace
