// Fixed texts of the fiscal library.
#include <vexa/translations.h>

#include <sorn/cp437.h>

namespace Vexa::Translations {

namespace {

// One row of the text table: a key and its fixed text. In this file, Id is read only by
// InKeyOrder, which uses it to check where the row sits.
struct Translation {
  Key Id;
  const char* Text;
};

// One row per key, in key order; the index of a row is its key.
constexpr Translation Texts[MAX_TRANSLATIONS] = {
    {NONE, nullptr},
    {PROTOCOL::BUSY_STATE, "ControladorOcupado"},
    {PROTOCOL::ERROR, "Error"},
    {PROTOCOL::ERROR_CONTEXT, "Contexto"},
    {PROTOCOL::ERROR_DESCRIPTION, "Descripcion"},
    {PROTOCOL::ERROR_IDENTIFIER, "Identificador"},
    {PROTOCOL::FISCAL_STATUS_ARITHMETIC_ERROR, "Error aritmético"_cp437},
    {PROTOCOL::FISCAL_STATUS_COMMAND_REJECTED, "Comando rechazado"},
    {PROTOCOL::FISCAL_STATUS_DOCUMENT_OPENED, "Comprobante abierto"},
    {PROTOCOL::FISCAL_STATUS_ELECTRONIC_JOURNAL_ERROR, "Error de memoria de auditoría"_cp437},
    {PROTOCOL::FISCAL_STATUS_FISCAL_DOCUMENT_OPENED, "Comprobante fiscal abierto"},
    {PROTOCOL::FISCAL_STATUS_FISCAL_MEMORY_ERROR, "Error de memoria fiscal"},
    {PROTOCOL::FISCAL_STATUS_FISCAL_MEMORY_FULL, "Memoria fiscal llena"},
    {PROTOCOL::FISCAL_STATUS_FISCAL_MEMORY_INITIALIZED, "Memoria fiscal inicializada"},
    {PROTOCOL::FISCAL_STATUS_FISCAL_MEMORY_NEAR_FULL, "Memoria fiscal por llenarse"},
    {PROTOCOL::FISCAL_STATUS_GENERAL_ERROR, "Error general"},
    {PROTOCOL::FISCAL_STATUS_INVALID_STATE, "Estado inválido"_cp437},
    {PROTOCOL::FISCAL_STATUS_OK, "OK"},
    {PROTOCOL::FISCAL_STATUS_PARAMETER_ERROR, "Error en parámetro"_cp437},
    {PROTOCOL::FISCAL_STATUS_WORKING_MEMORY_ERROR, "Error de memoria de trabajo"},
    {PROTOCOL::PRINTER_STATUS_BUSY, "Impresora ocupada"},
    {PROTOCOL::PRINTER_STATUS_COVER_OPEN, "Tapa abierta"},
    {PROTOCOL::PRINTER_STATUS_DRAWER_OPEN, "Cajón abierto"_cp437},
    {PROTOCOL::PRINTER_STATUS_ERROR, "Impresora en error"},
    {PROTOCOL::PRINTER_STATUS_MECHANICAL_ERROR, "Error mecánico de impresión"_cp437},
    {PROTOCOL::PRINTER_STATUS_OFFLINE, "Impresora fuera de línea"_cp437},
    {PROTOCOL::PRINTER_STATUS_OK, "OK"},
    {PROTOCOL::PRINTER_STATUS_OUT_OF_PAPER_JOURNAL, "Falta papel en auditoría"_cp437},
    {PROTOCOL::PRINTER_STATUS_OUT_OF_PAPER_RECEIPT, "Falta papel"},
    {PROTOCOL::QUERY_BUSY_STATE, "ConsultarEstadoEspera"},
    {PROTOCOL::SEQUENCE_NUMBER, "Secuencia"},
    {PROTOCOL::STATUS, "Estado"},
};

// Walks keys from 0 to MAX_TRANSLATIONS-1 and stops at the first row whose Id differs from its
// index. For example, if two entries were swapped, Texts[1].Id would not be 1. Because row 0 must
// match index 0, NONE equals 0. A row left off the end of the list is zero-initialized, so its Id
// of 0 differs from its index and the check fails.
constexpr bool InKeyOrder() {
  for (Key k = 0; k < MAX_TRANSLATIONS; ++k)
    if (Texts[k].Id != k) return false;
  return true;
}
// Evaluated at compile time, so a table that is out of order or short of rows stops the build
// instead of making Get return another key's text.
static_assert(InKeyOrder(), "every key's row sits at its index");

}  // namespace

// Indexes Texts directly by key, which relies on the order the static_assert enforces. A key of
// MAX_TRANSLATIONS or above yields nullptr, and NONE also yields nullptr through its row, so
// callers get null for both.
const char* Get(Key key) { return key < MAX_TRANSLATIONS ? Texts[key].Text : nullptr; }

}  // namespace Vexa::Translations
