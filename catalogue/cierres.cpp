// Catalogue group "Cierres": the daily 'X' and 'Z' closings, audit reports, the capacity for
// further closings and conversions between ranges of closings and ranges of dates.
#include <sorn/cp437.h>

#include "catalogue_tables.h"

namespace Vexa::Test::Tables {
namespace {

using enum Vexa::Types;
using L = OptionList;

// One ENUM input over L::TipoReporte. Its seventh string "ReporteZ" is spelled exactly like the
// tag of the first layout in CerrarJornadaFiscalOut. If either spelling is renamed, the other has
// to change with it, or the value sent and the layout read back no longer line up.
constexpr FieldInRow CerrarJornadaFiscalIn[] = {
    {0, "Reporte", "Reporte Z/X", ENUM, "", "", "ReporteZ", 0, L::TipoReporte},
};
// Row 0 ("Reporte") has no layout tag and comes first. Every later row carries a tag, and each
// layout numbers its own rows from 1: ReporteZ runs 1–20 and ReporteX runs 1–14, so their indices
// overlap. A row is identified by its index together with its tag. A new field in one layout takes
// the next number inside that layout (21 for ReporteZ, 15 for ReporteX), not the number after the
// last row of the array.
constexpr FieldOutRow CerrarJornadaFiscalOut[] = {
    {0, "Reporte", "Impresión cierre 'Z'/'X'."_cp437, 0},
    // Layout "ReporteZ"
    {1, "Numero", "Número de Informe Diario de Cierre 'Z'"_cp437, 0, "ReporteZ"},
    {2, "Fecha", "Fecha de la jornada fiscal", 0, "ReporteZ"},
    {3, "DF_Total", "Total de DF sin incluir NC", 0, "ReporteZ"},
    {4, "DF_TotalGravado", "Total gravado de DF sin incluir NC", 0, "ReporteZ"},
    {5, "DF_TotalNoGravado", "Total no gravado de DF sin incluir NC", 0, "ReporteZ"},
    {6, "DF_TotalExento", "Total exento de DF sin incluir NC", 0, "ReporteZ"},
    {7, "DF_TotalIVA", "Total IVA de DF sin incluir NC", 0, "ReporteZ"},
    {8, "DF_TotalTributos", "Total otros tributos de DF sin incluir NC", 0, "ReporteZ"},
    {9, "DF_CantidadEmitidos", "Cantidad de DF emitidos sin incluir NC", 0, "ReporteZ"},
    {10, "DF_CantidadCancelados", "Cantidad de DF cancelados sin incluir NC", 0, "ReporteZ"},
    {11, "NC_Total", "Total de NC", 0, "ReporteZ"},
    {12, "NC_TotalGravado", "Total gravado de NC", 0, "ReporteZ"},
    {13, "NC_TotalNoGravado", "Total no gravado de NC", 0, "ReporteZ"},
    {14, "NC_TotalExento", "Total exento de NC", 0, "ReporteZ"},
    {15, "NC_TotalIVA", "Total IVA de NC", 0, "ReporteZ"},
    {16, "NC_TotalTributos", "Total otros tributos de NC", 0, "ReporteZ"},
    {17, "NC_CantidadEmitidos", "Cantidad de NC emitidas", 0, "ReporteZ"},
    {18, "NC_CantidadCancelados", "Cantidad de NC canceladas", 0, "ReporteZ"},
    {19, "DNFH_Total", "Total de DNFH", 0, "ReporteZ"},
    {20, "DNFH_CantidadEmitidos", "Cantidad de DNFH emitidos", 0, "ReporteZ"},
    // Layout "ReporteX"
    {1, "Numero", "Número de cierre 'X'"_cp437, 0, "ReporteX"},
    {2, "FechaInicio", "Fecha de inicio del período"_cp437, 0, "ReporteX"},
    {3, "HoraInicio", "Hora de inicio del período"_cp437, 0, "ReporteX"},
    {4, "FechaCierre", "Fecha de cierre del período"_cp437, 0, "ReporteX"},
    {5, "HoraCierre", "Hora de cierre del período"_cp437, 0, "ReporteX"},
    {6, "DF_Total", "Total de DF sin incluir NC", 0, "ReporteX"},
    {7, "DF_TotalIVA", "Total IVA de DF sin incluir NC", 0, "ReporteX"},
    {8, "DF_TotalTributos", "Total otros tributos de DF sin incluir NC", 0, "ReporteX"},
    {9, "DF_CantidadEmitidos", "Cantidad de DF emitidos sin incluir NC", 0, "ReporteX"},
    {10, "NC_Total", "Total de NC", 0, "ReporteX"},
    {11, "NC_TotalIVA", "Total IVA de NC", 0, "ReporteX"},
    {12, "NC_TotalTributos", "Total otros tributos de NC", 0, "ReporteX"},
    {13, "NC_CantidadEmitidos", "Cantidad de NC emitidas", 0, "ReporteX"},
    {14, "DNFH_CantidadEmitidos", "Cantidad de DNFH emitidos", 0, "ReporteX"},
};

// Both bounds are DATE fields with the same seventh string, so the sample range covers a single
// day. The third field uses L::TipoReporteAuditoria, as ReportarZetasPorNumeroZetaIn does. The two
// audit commands therefore differ only in whether the range is given by dates or by closing
// numbers.
constexpr FieldInRow ReportarZetasPorFechaIn[] = {
    {0, "FechaInicial", "Fecha Inicial del rango solicitado", DATE, "", "", "140701", 0},
    {1, "FechaFinal", "Fecha Final del rango solicitado", DATE, "", "", "140701", 0},
    {2, "Reporte", "Reporte Global/Discriminado por Informe Diario de Cierre 'Z'", ENUM, "", "", "ReporteAuditoriaGlobal", 0, L::TipoReporteAuditoria},
};

// The range "entre 1 y 9999" appears only as text in each row, and the seventh strings "1" and
// "100" fall inside it. Nothing in this table ties ZetaInicial to ZetaFinal. A sample edited here
// should stay within that text range by hand.
constexpr FieldInRow ReportarZetasPorNumeroZetaIn[] = {
    {0, "ZetaInicial", "Informe Diario de Cierre 'Z' inicial del rango solicitado (nnnn)", INTEGER, "", "entre 1 y 9999", "1", 0},
    {1, "ZetaFinal", "Informe Diario de Cierre 'Z' final del rango solicitado (nnnn)", INTEGER, "", "entre 1 y 9999", "100", 0},
    {2, "Reporte", "Reporte Global/Discriminado por Informe Diario de Cierre 'Z'", ENUM, "", "", "ReporteAuditoriaGlobal", 0, L::TipoReporteAuditoria},
};

// Twenty-five answer rows, 0 to 24, with no layout tag, so all of them belong to one flat reply.
// The last integer reads 0 for rows 0–1, 1 for rows 2–3 and 2 from row 4 to the end. It never
// decreases as the index grows, and an added row should keep that order.
constexpr FieldOutRow ConsultarCapacidadZetasOut[] = {
    {0, "CantidadDeZetasRemanentes", "Cantidad de Cierres 'Z' restantes", 0},
    {1, "UltimaZeta", "Ultimo cierre 'Z' emitido", 0},
    {2, "UltimaZetaBajada", "Ultima jornada fiscal descargada", 1},
    {3, "UltimaZetaBorrable", "Ultima jornada fiscal susceptible de ser borrada", 1},
    {4, "FechaUltimaBajada", "Fecha de la última vez que se hizo una bajada de AFIP"_cp437, 2},
    {5, "FechaUltimaZetaBajada", "Fecha de la última jornada fiscal descargada"_cp437, 2},
    {6, "DigestosGrabados", "Cantidad de digestos guardados en la memoria fiscal", 2},
    {7, "DigestosDisponibles", "Cantidad de digestos que aún pueden almacenarse en la memoria fiscal"_cp437, 2},
    {8, "FechaJornadaActual", "Fecha de la jornada fiscal en curso", 2},
    {9, "UmbralMemoriaFiscalLlena", "Valor a partir del cual no es posible seguir cerrando jornadas fiscales", 2},
    {10, "UmbralMemoriaFiscalCasiLlena", "Valor a partir del cual se empieza a advertir que la memoria fiscal está en agotamiento"_cp437, 2},
    {11, "PrimeraZetaEnMemoriaAuditoria", "Primera jornada fiscal almacenada en memoria de auditoría"_cp437, 2},
    {12, "UltimaZetaEnMemoriaAuditoria", "Ultima jornada fiscal almacenada en memoria de auditoría"_cp437, 2},
    {13, "AlmacenamientoTotalMemoriaAuditoria", "Cantidad de bytes totales en memoria de auditoría"_cp437, 2},
    {14, "AlmacenamientoLibreMemoriaAuditoria", "Cantidad de bytes libres en memoria de auditoría"_cp437, 2},
    {15, "UmbralMemoriaAuditoriaLlena", "Valor a partir del cual no es posible seguir almacenando jornadas en memoria de auditoría."_cp437, 2},
    {16, "UmbralMemoriaAuditoriaCasiLlena", "Valor a partir del cual se empieza a advertir que la memoria de auditoría está en agotamiento."_cp437, 2},
    {17, "AlmacenamientoSecundario", "Indica si hay almacenamiento extendido disponible para memoria de auditoría"_cp437, 2},
    {18, "BajasAnteriores", "Cantidad de veces que se ha dado de baja el controlador fiscal 2G con anterioridad", 2},
    {19, "BytesMemoriaDinamicaUsada", "Cantidad de bytes utilizados en la memoria RAM del controlador fiscal 2G", 2},
    {20, "BytesMemoriaDinamicaLibre", "Cantidad de bytes disponibles en la memoria RAM del controlador fiscal 2G", 2},
    {21, "BytesAlmacenamientoPrincipal", "Cantidad de bytes totales en el almacenamiento persistente primario", 2},
    {22, "BytesAlmacenamientoPrincipalLibre", "Cantidad de bytes disponibles en el almacenamiento persistente primario", 2},
    {23, "BytesAlmacenamientoSecundario", "Cantidad de bytes totales en el almacenamiento persistente secundario", 2},
    {24, "BytesAlmacenamientoSecundarioLibre", "Cantidad de bytes disponibles en el almacenamiento persistente secundario", 2},
};

// The same pair of DATE fields as ReportarZetasPorFechaIn, without the report selector. Its
// descriptions name the aammdd format, which the six-digit seventh strings follow.
constexpr FieldInRow ObtenerRangoZetasPorFechasIn[] = {
    {0, "FechaInicial", "Fecha Inicial del rango solicitado (aammdd)", DATE, "", "", "140701", 0},
    {1, "FechaFinal", "Fecha Final del rango solicitado (aammdd)", DATE, "", "", "140701", 0},
};
// Two closing numbers found for the dates sent in ObtenerRangoZetasPorFechasIn. This is the
// reverse of ObtenerRangoFechasPorZetasOut.
constexpr FieldOutRow ObtenerRangoZetasPorFechasOut[] = {
    {0, "ZetaInicial", "Número de Cierre 'Z' inicial encontrado"_cp437, 0},
    {1, "ZetaFinal", "Número de Cierre 'Z' final encontrado"_cp437, 0},
};

// Copies the first two rows of ReportarZetasPorNumeroZetaIn: same INTEGER type, same text range
// and same seventh strings. A change to the range in one table should be mirrored in the other.
constexpr FieldInRow ObtenerRangoFechasPorZetasIn[] = {
    {0, "ZetaInicial", "Cierre 'Z' Inicial del rango solicitado (nnnn)", INTEGER, "", "entre 1 y 9999", "1", 0},
    {1, "ZetaFinal", "Cierre 'Z' final del rango solicitado (nnnn)", INTEGER, "", "entre 1 y 9999", "100", 0},
};
// Two dates found for the closing numbers sent in ObtenerRangoFechasPorZetasIn. Together with
// ObtenerRangoZetasPorFechasOut this forms the reverse pair.
constexpr FieldOutRow ObtenerRangoFechasPorZetasOut[] = {
    {0, "FechaInicial", "Fecha inicial encontrada", 0},
    {1, "FechaFinal", "Fecha final encontrada", 0},
};

// Each row links a command name and description to an engine mask, an input table and an output
// table, and {} stands for no fields. The two audit report commands return nothing, and
// ConsultarCapacidadZetas takes nothing. All six rows here use AnyEngine.
constexpr CommandRow Commands[] = {
    {"CerrarJornadaFiscal", "Reporte 'X' (detalle de ventas)/'Z' (Informe Diario de Cierre)", AnyEngine, CerrarJornadaFiscalIn, CerrarJornadaFiscalOut},
    {"ReportarZetasPorFecha", "Reporte de auditoría por fechas"_cp437, AnyEngine, ReportarZetasPorFechaIn, {}},
    {"ReportarZetasPorNumeroZeta", "Reporte de auditoría por número de zeta"_cp437, AnyEngine, ReportarZetasPorNumeroZetaIn, {}},
    {"ConsultarCapacidadZetas", "Información sobre jornadas fiscales"_cp437, AnyEngine, {}, ConsultarCapacidadZetasOut},
    {"ObtenerRangoZetasPorFechas", "Obtener rango de Cierres 'Z' para un cierto rango de fechas", AnyEngine, ObtenerRangoZetasPorFechasIn, ObtenerRangoZetasPorFechasOut},
    {"ObtenerRangoFechasPorZetas", "Obtener rango de fechas para un cierto rango numérico de Cierres 'Z'"_cp437, AnyEngine, ObtenerRangoFechasPorZetasIn, ObtenerRangoFechasPorZetasOut},
};

}  // namespace

// Hands Commands to the caller under the group name "Cierres". The array is defined at namespace
// scope and has static storage, so whatever GroupTable keeps of it stays valid after the call
// returns.
GroupTable Cierres() { return {"Cierres", Commands}; }

}  // namespace Vexa::Test::Tables
