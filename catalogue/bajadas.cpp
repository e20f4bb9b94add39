// Catalogue group "Bajadas": downloads of the audit memory, document data, the internal log and the
// electronic report, block by block.
#include <sorn/cp437.h>

#include "catalogue_tables.h"

namespace Vexa::Test::Tables {
namespace {

using enum Vexa::Types;
using L = OptionList;

// Each row gives order, name, description, type, default, range, example, protocol and, on ENUM
// fields only, the option list its values come from. Orders run 0 to 4 without gaps. Descriptions
// with non-ASCII letters use the _cp437 literal from sorn/cp437.h, and plain-ASCII ones go without
// it.
constexpr FieldInRow ObtenerPrimerBloqueAuditoriaIn[] = {
    {0, "ZetaFechaInicial", "Zeta/Fecha inicial del Cierre 'Z' solicitado", STRING, "", "", "150101", 0},
    {1, "ZetaFechaFinal", "Zeta/Fecha final del Cierre 'Z' solicitado", STRING, "", "", "150201", 0},
    {2, "TipoReporte", "Reporte solicitado por Número/por Fecha de Cierre 'Z'"_cp437, ENUM, "", "", "ReporteZFecha", 0, L::TipoReporteZ},
    {3, "Zipea", "Comprime ?", ENUM, "", "", "Comprime", 0, L::CompresionDeInformacion},
    {4, "XMLUnico", "Todo en un solo XML ?", ENUM, "", "", "VariosXMLs", 0, L::XMLsPorBajada},
};
// No row sets ConditionValue, so both answer fields keep the empty default and belong to no layout
// chosen by field 0.
constexpr FieldOutRow ObtenerPrimerBloqueAuditoriaOut[] = {
    {0, "Registro", "Identifica el bloque que se está reportando"_cp437, 0},
    {1, "Informacion", "Información del registro solicitado"_cp437, 0},
};

// The next-block commands take no input fields and answer with the same two fields as the first
// block.
constexpr FieldOutRow ObtenerSiguienteBloqueAuditoriaOut[] = {
    {0, "Registro", "Identifica el bloque que se está reportando"_cp437, 0},
    {1, "Informacion", "Información del registro solicitado"_cp437, 0},
};

// Only the integer fields state a range. The ENUM fields leave Range and Default empty and name
// their values through the option list.
constexpr FieldInRow ObtenerPrimerBloqueDocumentoIn[] = {
    {0, "NumeroInicial", "Número de documento inicial"_cp437, INTEGER, "", "entre 0 y 99999999", "1", 0},
    {1, "NumeroFinal", "Número de documento final"_cp437, INTEGER, "", "entre 0 y 99999999", "150", 0},
    {2, "CodigoComprobante", "Código de Comprobante"_cp437, ENUM, "", "", "TiqueFacturaB", 0, L::TiposComprobante},
    {3, "Zipea", "Comprime ?", ENUM, "", "", "Comprime", 0, L::CompresionDeInformacion},
    {4, "XMLUnico", "Todo en un solo XML ?", ENUM, "", "", "VariosXMLs", 0, L::XMLsPorBajada},
};
constexpr FieldOutRow ObtenerPrimerBloqueDocumentoOut[] = {
    {0, "Registro", "Identifica el bloque que se está reportando"_cp437, 0},
    {1, "Informacion", "Información del registro solicitado"_cp437, 0},
};

constexpr FieldOutRow ObtenerSiguienteBloqueDocumentoOut[] = {
    {0, "Registro", "Identifica el bloque que se está reportando"_cp437, 0},
    {1, "Informacion", "Información del registro solicitado"_cp437, 0},
};

// The first log block has no input array, so its command row passes an empty span for FieldsIn.
constexpr FieldOutRow ObtenerPrimerBloqueLogOut[] = {
    {0, "Registro", "Identifica el bloque que se está descargando"_cp437, 0},
    {1, "Informacion", "Texto extraído del 'log'"_cp437, 0},
};

constexpr FieldOutRow ObtenerSiguienteBloqueLogOut[] = {
    {0, "Registro", "Identifica el bloque que se está reportando"_cp437, 0},
    {1, "Informacion", "Texto extraído del log"_cp437, 0},
};

// This is the only input row in the group with a Default, and it matches its Example. DATE here is
// a type distinct from the STRING used for the audit download's Zeta/date fields.
constexpr FieldInRow ObtenerPrimerBloqueReporteElectronicoIn[] = {
    {0, "FechaInicial", "Fecha Inicial del rango solicitado", DATE, "", "", "150209", 0},
    {1, "FechaFinal", "Fecha Final del rango solicitado", DATE, "", "", "150213", 0},
    {2, "TipoReporte", "Descarga completa o sólo memoria fiscal"_cp437, ENUM, "ReporteAFIPCompleto", "", "ReporteAFIPCompleto", 0, L::TiposReporteAFIP},
};
// The first and next electronic-report descriptions differ only in the article before CTD.
constexpr FieldOutRow ObtenerPrimerBloqueReporteElectronicoOut[] = {
    {0, "Registro", "Identifica el bloque que se está reportando"_cp437, 0},
    {1, "Informacion", "Bloque de información de reporte de totales, de duplicados 'A' y de CTD (cinta testigo digital)"_cp437, 0},
};

constexpr FieldOutRow ObtenerSiguienteBloqueReporteElectronicoOut[] = {
    {0, "Registro", "Identifica el bloque que se está reportando"_cp437, 0},
    {1, "Informacion", "Bloque de información de reporte de totales, de duplicados 'A' y de la CTD (cinta testigo digital)"_cp437, 0},
};

// The downloads come in first-block/next-block pairs, in this order. AnyEngine is 0, which the
// header defines as offered on every engine. An empty brace pair gives a command no input fields.
constexpr CommandRow Commands[] = {
    {"ObtenerPrimerBloqueAuditoria", "Obtener primer bloque de registro de memoria de auditoría"_cp437, AnyEngine, ObtenerPrimerBloqueAuditoriaIn, ObtenerPrimerBloqueAuditoriaOut},
    {"ObtenerSiguienteBloqueAuditoria", "Obtener el resto de los bloques de la CTD", AnyEngine, {}, ObtenerSiguienteBloqueAuditoriaOut},
    {"ObtenerPrimerBloqueDocumento", "Obtener primer bloque de información de documento"_cp437, AnyEngine, ObtenerPrimerBloqueDocumentoIn, ObtenerPrimerBloqueDocumentoOut},
    {"ObtenerSiguienteBloqueDocumento", "Obtener el resto de los bloques de información de comprobantes"_cp437, AnyEngine, {}, ObtenerSiguienteBloqueDocumentoOut},
    {"ObtenerPrimerBloqueLog", "Obtener primer bloque de información del 'log' interno"_cp437, AnyEngine, {}, ObtenerPrimerBloqueLogOut},
    {"ObtenerSiguienteBloqueLog", "Obtener resto de los bloques del 'log' interno", AnyEngine, {}, ObtenerSiguienteBloqueLogOut},
    {"ObtenerPrimerBloqueReporteElectronico", "Obtener primer bloque de reporte electrónico AFIP"_cp437, AnyEngine, ObtenerPrimerBloqueReporteElectronicoIn, ObtenerPrimerBloqueReporteElectronicoOut},
    {"ObtenerSiguienteBloqueReporteElectronico", "Obtener siguiente bloque de reporte electronico AFIP", AnyEngine, {}, ObtenerSiguienteBloqueReporteElectronicoOut},
};

}  // namespace

// The span refers to the namespace-scope Commands array. Because that array has static storage
// duration, the returned table stays valid for the whole program.
GroupTable Bajadas() { return {"Bajadas", Commands}; }

}  // namespace Vexa::Test::Tables
