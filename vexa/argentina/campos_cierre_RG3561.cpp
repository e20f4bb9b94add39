// Field tables of the commands of the daily closing, and the reports and capacity of the fiscal
// memory.
#include <vexa/argentina/campos_cierre_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace CerrarJornadaFiscal {

// The report wanted at closing, typed by TipoReporte.
constexpr CampoIn In[] = {
    {IN_REPORTE, "Reporte", ENUM, &TipoDe<Trelk_Funcs::TipoReporte>},
};
// The answer names the report it carries with the same TipoReporte enum, and Disposiciones pairs
// that value with the Z or the X field array.
constexpr CampoOut Out[] = {
    {OUT_REPORTE, "Reporte", ENUM, &TipoDe<Trelk_Funcs::TipoReporte>},
};
// Z layout: a number and a date first. Then DF and NC each get a total, its taxed, untaxed,
// exempt, VAT and tax parts, and emitted and cancelled counts. DNFH gets only a total and an
// emitted count.
constexpr CampoOut Z[] = {
    {OUT_Z_NUMERO, "Numero", INTEGER},
    {OUT_Z_FECHA, "Fecha", DATE},
    {OUT_Z_DF_TOTAL, "DF_Total", REAL},
    {OUT_Z_DF_TOTAL_GRAVADO, "DF_TotalGravado", REAL},
    {OUT_Z_DF_TOTAL_NO_GRAVADO, "DF_TotalNoGravado", REAL},
    {OUT_Z_DF_TOTAL_EXENTO, "DF_TotalExento", REAL},
    {OUT_Z_DF_TOTAL_IVA, "DF_TotalIVA", REAL},
    {OUT_Z_DF_TOTAL_TRIBUTOS, "DF_TotalTributos", REAL},
    {OUT_Z_DF_CANTIDAD_EMITIDOS, "DF_CantidadEmitidos", INTEGER},
    {OUT_Z_DF_CANTIDAD_CANCELADOS, "DF_CantidadCancelados", INTEGER},
    {OUT_Z_NC_TOTAL, "NC_Total", REAL},
    {OUT_Z_NC_TOTAL_GRAVADO, "NC_TotalGravado", REAL},
    {OUT_Z_NC_TOTAL_NO_GRAVADO, "NC_TotalNoGravado", REAL},
    {OUT_Z_NC_TOTAL_EXENTO, "NC_TotalExento", REAL},
    {OUT_Z_NC_TOTAL_IVA, "NC_TotalIVA", REAL},
    {OUT_Z_NC_TOTAL_TRIBUTOS, "NC_TotalTributos", REAL},
    {OUT_Z_NC_CANTIDAD_EMITIDOS, "NC_CantidadEmitidos", INTEGER},
    {OUT_Z_NC_CANTIDAD_CANCELADOS, "NC_CantidadCancelados", INTEGER},
    {OUT_Z_DNFH_TOTAL, "DNFH_Total", REAL},
    {OUT_Z_DNFH_CANTIDAD_EMITIDOS, "DNFH_CantidadEmitidos", INTEGER},
};
// X layout: unlike Z, it has start and close dates with TIME fields for the hours. It keeps only
// total, VAT, taxes and emitted count for DF and NC, and only the emitted count for DNFH.
constexpr CampoOut X[] = {
    {OUT_X_NUMERO, "Numero", INTEGER},
    {OUT_X_FECHA_INICIO, "FechaInicio", DATE},
    {OUT_X_HORA_INICIO, "HoraInicio", TIME},
    {OUT_X_FECHA_CIERRE, "FechaCierre", DATE},
    {OUT_X_HORA_CIERRE, "HoraCierre", TIME},
    {OUT_X_DF_TOTAL, "DF_Total", REAL},
    {OUT_X_DF_TOTAL_IVA, "DF_TotalIVA", REAL},
    {OUT_X_DF_TOTAL_TRIBUTOS, "DF_TotalTributos", REAL},
    {OUT_X_DF_CANTIDAD_EMITIDOS, "DF_CantidadEmitidos", INTEGER},
    {OUT_X_NC_TOTAL, "NC_Total", REAL},
    {OUT_X_NC_TOTAL_IVA, "NC_TotalIVA", REAL},
    {OUT_X_NC_TOTAL_TRIBUTOS, "NC_TotalTributos", REAL},
    {OUT_X_NC_CANTIDAD_EMITIDOS, "NC_CantidadEmitidos", INTEGER},
    {OUT_X_DNFH_CANTIDAD_EMITIDOS, "DNFH_CantidadEmitidos", INTEGER},
};
// Two entries, REPORTE_Z and REPORTE_X. The key here is the Reporte answer field, not a Registro
// field as in the accumulated-totals queries.
constexpr DisposicionRespuesta Disposiciones[] = {
    {Trelk_Funcs::REPORTE_Z, Z},
    {Trelk_Funcs::REPORTE_X, X},
};
extern const CamposComando Campos = Tabla(In, Out, Disposiciones);

}  // namespace CerrarJornadaFiscal

namespace ReportarZetasPorFecha {

// Reporte here uses TipoReporteAuditoria, a different enum from the TipoReporte of the closing
// command.
constexpr CampoIn In[] = {
    {IN_FECHA_INICIAL, "FechaInicial", DATE},
    {IN_FECHA_FINAL, "FechaFinal", DATE},
    {IN_REPORTE, "Reporte", ENUM, &TipoDe<Trelk_Funcs::TipoReporteAuditoria>},
};
// With one argument, the command has input fields and no answer fields.
extern const CamposComando Campos = Tabla(In);

}  // namespace ReportarZetasPorFecha

namespace ReportarZetasPorNumeroZeta {

// Same as ReportarZetasPorFecha, with INTEGER Z numbers in place of the DATE range.
constexpr CampoIn In[] = {
    {IN_ZETA_INICIAL, "ZetaInicial", INTEGER},
    {IN_ZETA_FINAL, "ZetaFinal", INTEGER},
    {IN_REPORTE, "Reporte", ENUM, &TipoDe<Trelk_Funcs::TipoReporteAuditoria>},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace ReportarZetasPorNumeroZeta

namespace ConsultarCapacidadZetas {

// Answer only. Z counts, thresholds of the fiscal memory and digest counts are INTEGER;
// audit-memory figures and byte counts are LONGINT; dates are DATE; the secondary storage state is
// an ENUM.
constexpr CampoOut Out[] = {
    {OUT_CANTIDAD_DE_ZETAS_REMANENTES, "CantidadDeZetasRemanentes", INTEGER},
    {OUT_ULTIMA_ZETA, "UltimaZeta", INTEGER},
    {OUT_ULTIMA_ZETA_BAJADA, "UltimaZetaBajada", INTEGER},
    {OUT_ULTIMA_ZETA_BORRABLE, "UltimaZetaBorrable", INTEGER},
    {OUT_FECHA_ULTIMA_BAJADA, "FechaUltimaBajada", DATE},
    {OUT_FECHA_ULTIMA_ZETA_BAJADA, "FechaUltimaZetaBajada", DATE},
    {OUT_DIGESTOS_GRABADOS, "DigestosGrabados", INTEGER},
    {OUT_DIGESTOS_DISPONIBLES, "DigestosDisponibles", INTEGER},
    {OUT_FECHA_JORNADA_ACTUAL, "FechaJornadaActual", DATE},
    {OUT_UMBRAL_MEMORIA_FISCAL_LLENA, "UmbralMemoriaFiscalLlena", INTEGER},
    {OUT_UMBRAL_MEMORIA_FISCAL_CASI_LLENA, "UmbralMemoriaFiscalCasiLlena", INTEGER},
    {OUT_PRIMERA_ZETA_EN_MEMORIA_AUDITORIA, "PrimeraZetaEnMemoriaAuditoria", INTEGER},
    {OUT_ULTIMA_ZETA_EN_MEMORIA_AUDITORIA, "UltimaZetaEnMemoriaAuditoria", INTEGER},
    {OUT_ALMACENAMIENTO_TOTAL_MEMORIA_AUDITORIA, "AlmacenamientoTotalMemoriaAuditoria", LONGINT},
    {OUT_ALMACENAMIENTO_LIBRE_MEMORIA_AUDITORIA, "AlmacenamientoLibreMemoriaAuditoria", LONGINT},
    {OUT_UMBRAL_MEMORIA_AUDITORIA_LLENA, "UmbralMemoriaAuditoriaLlena", LONGINT},
    {OUT_UMBRAL_MEMORIA_AUDITORIA_CASI_LLENA, "UmbralMemoriaAuditoriaCasiLlena", LONGINT},
    {OUT_ALMACENAMIENTO_SECUNDARIO, "AlmacenamientoSecundario", ENUM, &TipoDe<Trelk_Funcs::EstadosAlmacenamientoSecundario>},
    {OUT_BAJAS_ANTERIORES, "BajasAnteriores", INTEGER},
    {OUT_BYTES_MEMORIA_DINAMICA_USADA, "BytesMemoriaDinamicaUsada", LONGINT},
    {OUT_BYTES_MEMORIA_DINAMICA_LIBRE, "BytesMemoriaDinamicaLibre", LONGINT},
    {OUT_BYTES_ALMACENAMIENTO_PRINCIPAL, "BytesAlmacenamientoPrincipal", LONGINT},
    {OUT_BYTES_ALMACENAMIENTO_PRINCIPAL_LIBRE, "BytesAlmacenamientoPrincipalLibre", LONGINT},
    {OUT_BYTES_ALMACENAMIENTO_SECUNDARIO, "BytesAlmacenamientoSecundario", LONGINT},
    {OUT_BYTES_ALMACENAMIENTO_SECUNDARIO_LIBRE, "BytesAlmacenamientoSecundarioLibre", LONGINT},
};
// The empty braces give this query no input fields.
extern const CamposComando Campos = Tabla({}, Out);

}  // namespace ConsultarCapacidadZetas

}  // namespace Vexa::Argentina::RG3561
