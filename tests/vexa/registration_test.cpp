// The fiscal library's registrations: error codes, debug modules, fixed texts and revision.
#include <gtest/gtest.h>

#include <string>

#include <sorn/cp437.h>
#include <sorn/debug_modules.h>
#include <sorn/error.h>

#include <vexa/debug_modules.h>
#include <vexa/errno.h>
#include <vexa/revision.h>
#include <vexa/translations.h>

namespace {

// With no fixture, the test registers the codes itself. Each row is checked both ways: from code
// to identifier, text, application and module, and from identifier back to code.
TEST(VexaErrors, EveryCodeIsRegisteredWithItsModuleIdentifierAndText) {
  Vexa::Error::Init();
  struct Row {
    Sorn::Error::ErrNo Code;
    Sorn::Error::Modules Module;
    const char* Identifier;
    const char* Text;
  };
  // The codes are not contiguous. 20008 to 20015, 20025 to 20249, 20252, 20253 and 20260 to 20499
  // are absent, and the test relies on one of those gaps. Texts with non-ASCII letters use the
  // _cp437 literal, so they compare in the form the registry holds.
  const Row rows[] = {
      {20000, 200, "PROTOCOL_NO_TRANSPORT", "No hay transporte definido"},
      {20001, 200, "PROTOCOL_SIZE", "Error en tamaño de paquete"_cp437},
      {20002, 200, "PROTOCOL_ABORTED", "Operación abortada"_cp437},
      {20003, 200, "PROTOCOL_COMM_ANOMALY", "Anomalía de comunicaciones"_cp437},
      {20004, 200, "PROTOCOL_WRONG_PROTOCOL", "Protocolo equivocado"},
      {20005, 200, "PROTOCOL_INVALID_PACKET", "Tamaño de paquete inválido"_cp437},
      {20006, 200, "PROTOCOL_MAX_RETRIES", "Máxima cantidad de reintentos agotada"_cp437},
      {20007, 200, "PROTOCOL_COMMAND_REJECTED", "Comando rechazado"},
      {20016, 200, "PROTOCOL_RESOURCE_NOT_FOUND", "Recurso no encontrado"},
      {20017, 200, "PROTOCOL_PACKET_REJECTED", "Paquete rechazado"},
      {20018, 200, "PROTOCOL_SYNTAX_ERROR", "Error de sintaxis"},
      {20019, 200, "PROTOCOL_INVALID_ENCODING", "Codificación de caracteres inválida"_cp437},
      {20020, 200, "PROTOCOL_UNKNOWN_COMMAND", "Comando desconocido"},
      {20021, 200, "PROTOCOL_CHECKSUM_MISMATCH", "Error de suma de comprobación"_cp437},
      {20022, 200, "PROTOCOL_INVALID_SEQUENCE", "Secuencia fuera de rango"},
      {20023, 200, "PROTOCOL_SEQUENCE_MISMATCH", "Error en número de secuencia"_cp437},
      {20024, 200, "PROTOCOL_INVALID_CONTENT_TYPE", "Tipo de contenido inválido"_cp437},
      {20250, 201, "INTERFACE_COMMAND_REJECTED", "Comando rechazado"},
      {20251, 201, "INTERFACE_UNKNOWN_PROTOCOL", "Protocolo desconocido"},
      {20254, 201, "INTERFACE_SYNTAX_ERROR", "Error de sintaxis"},
      {20255, 201, "INTERFACE_UNRECOGNIZED_COMMAND", "Comando no reconocido"},
      {20256, 201, "INTERFACE_UNRECOGNIZED_FIELD", "Campo no reconocido"},
      {20257, 201, "INTERFACE_MISSING_FIELD", "Campo inexistente"},
      {20258, 201, "INTERFACE_INVALID_STATE", "Estado inválido"_cp437},
      {20259, 201, "INTERFACE_COMMAND_ABORTED", "Comando cancelado por el usuario"},
      {20500, 202, "COUPON_PRINTER_INVALID_IMAGE_FILE", "Formato de imagen inválido"_cp437},
      {20501, 202, "COUPON_PRINTER_INVALID_IMAGE_SIZE", "Tamaño de imagen inválido"_cp437},
  };
  // Maps each registered code to its module. const_find returns null for a code that is not
  // registered.
  const auto& all = Sorn::Error::GetAllErrors();
  unsigned registered = 0;
  for (const Row& r : rows) {
    EXPECT_STREQ(Sorn::Error::ToID(r.Code), r.Identifier) << r.Code;
    EXPECT_STREQ(Sorn::Error::ToString(r.Code), r.Text) << r.Code;
    EXPECT_STREQ(Sorn::Error::GetApplicationByErrNo(r.Code), "VEXA") << r.Code;
    const Sorn::Error::Modules* module = all.const_find(r.Code);
    // ASSERT_NE returns from the whole test at the first missing code, so the rows after it go
    // unchecked.
    ASSERT_NE(module, nullptr) << r.Code;
    EXPECT_EQ(*module, r.Module) << r.Code;
    // Reset for every row, so a code found for an earlier row cannot pass for this one.
    Sorn::Error::ErrNo found = 0;
    EXPECT_TRUE(Sorn::Error::FromID(r.Identifier, found));
    EXPECT_EQ(found, r.Code);
    ++registered;
  }
  // The count reaches the row count only when no ASSERT stopped the loop early.
  EXPECT_EQ(registered, sizeof rows / sizeof rows[0]);
  // The named constants are the registered codes.
  EXPECT_EQ(Vexa::Error::PROTOCOL_MAX_RETRIES, 20006u);
  EXPECT_EQ(Vexa::Error::INTERFACE_COMMAND_ABORTED, 20259u);
  EXPECT_EQ(Vexa::Error::PROTOCOL, 200u);
  EXPECT_EQ(Vexa::Error::COUPON_PRINTER, 202u);
  // Codes between the registered ones stay unknown.
  EXPECT_STREQ(Sorn::Error::ToID(20008), "unknown");
}

TEST(VexaDebugModules, ProtocolAndProxyModulesAreNamed) {
  // Registers the debug modules before they are looked up by number and by name.
  Vexa::Debug::Init();
  struct Row {
    unsigned Number;
    const char* Name;
    const char* Description;
  };
  // Each row is checked from number to name and description, and from name back to number.
  const Row rows[] = {{200, "PROTOCOL", "Protocolo de comunicaciones"}, {201, "HTTP2PACKET", "Proxy HTTP"}};
  for (const Row& r : rows) {
    EXPECT_STREQ(Sorn::Debug::ToString(r.Number), r.Name);
    EXPECT_STREQ(Sorn::Debug::GetDescription(r.Number), r.Description);
    unsigned id = 0;
    EXPECT_TRUE(Sorn::Debug::FromString(r.Name, id));
    EXPECT_EQ(id, r.Number);
  }
  unsigned id = 0;
  // The lowercase name resolves to the same module, so FromString compares names without regard to
  // case.
  EXPECT_TRUE(Sorn::Debug::FromString("protocol", id));
  EXPECT_EQ(id, Vexa::Debug::PROTOCOL);
}

TEST(VexaTranslations, EveryKeyHasItsText) {
  namespace T = Vexa::Translations;
  namespace P = Vexa::Translations::PROTOCOL;
  struct Row {
    T::Key Key;
    const char* Text;
  };
  // The rows follow key order. Inserting a key in the middle shifts every later key and must move
  // its row to match.
  const Row rows[] = {
      {P::BUSY_STATE, "ControladorOcupado"},
      {P::ERROR, "Error"},
      {P::ERROR_CONTEXT, "Contexto"},
      {P::ERROR_DESCRIPTION, "Descripcion"},
      {P::ERROR_IDENTIFIER, "Identificador"},
      {P::FISCAL_STATUS_ARITHMETIC_ERROR, "Error aritmético"_cp437},
      {P::FISCAL_STATUS_COMMAND_REJECTED, "Comando rechazado"},
      {P::FISCAL_STATUS_DOCUMENT_OPENED, "Comprobante abierto"},
      {P::FISCAL_STATUS_ELECTRONIC_JOURNAL_ERROR, "Error de memoria de auditoría"_cp437},
      {P::FISCAL_STATUS_FISCAL_DOCUMENT_OPENED, "Comprobante fiscal abierto"},
      {P::FISCAL_STATUS_FISCAL_MEMORY_ERROR, "Error de memoria fiscal"},
      {P::FISCAL_STATUS_FISCAL_MEMORY_FULL, "Memoria fiscal llena"},
      {P::FISCAL_STATUS_FISCAL_MEMORY_INITIALIZED, "Memoria fiscal inicializada"},
      {P::FISCAL_STATUS_FISCAL_MEMORY_NEAR_FULL, "Memoria fiscal por llenarse"},
      {P::FISCAL_STATUS_GENERAL_ERROR, "Error general"},
      {P::FISCAL_STATUS_INVALID_STATE, "Estado inválido"_cp437},
      {P::FISCAL_STATUS_OK, "OK"},
      {P::FISCAL_STATUS_PARAMETER_ERROR, "Error en parámetro"_cp437},
      {P::FISCAL_STATUS_WORKING_MEMORY_ERROR, "Error de memoria de trabajo"},
      {P::PRINTER_STATUS_BUSY, "Impresora ocupada"},
      {P::PRINTER_STATUS_COVER_OPEN, "Tapa abierta"},
      {P::PRINTER_STATUS_DRAWER_OPEN, "Cajón abierto"_cp437},
      {P::PRINTER_STATUS_ERROR, "Impresora en error"},
      {P::PRINTER_STATUS_MECHANICAL_ERROR, "Error mecánico de impresión"_cp437},
      {P::PRINTER_STATUS_OFFLINE, "Impresora fuera de línea"_cp437},
      {P::PRINTER_STATUS_OK, "OK"},
      {P::PRINTER_STATUS_OUT_OF_PAPER_JOURNAL, "Falta papel en auditoría"_cp437},
      {P::PRINTER_STATUS_OUT_OF_PAPER_RECEIPT, "Falta papel"},
      {P::QUERY_BUSY_STATE, "ConsultarEstadoEspera"},
      {P::SEQUENCE_NUMBER, "Secuencia"},
      {P::STATUS, "Estado"},
  };
  // Keys start at 1 with no gaps. The 31 rows take keys 1 to 31, so expected ends at 32, which
  // must equal MAX_TRANSLATIONS.
  T::Key expected = 1;
  for (const Row& r : rows) {
    EXPECT_EQ(r.Key, expected++);
    EXPECT_STREQ(T::Get(r.Key), r.Text) << r.Key;
  }
  EXPECT_EQ(expected, T::MAX_TRANSLATIONS);
  // NONE, the first key past the table (32) and the largest unsigned value all yield null rather
  // than text.
  EXPECT_EQ(T::Get(T::NONE), nullptr);
  EXPECT_EQ(T::Get(32), nullptr);
  EXPECT_EQ(T::Get(0xFFFFFFFFu), nullptr);
}

// The expected revision differs between Windows and other platforms.
TEST(VexaRevision, IsTheLibrarysRevisionOnThisPlatform) {
#if defined(_WIN32)
  EXPECT_EQ(Vexa::Revision, 176u);
#else
  EXPECT_EQ(Vexa::Revision, 177u);
#endif
}

}  // namespace
