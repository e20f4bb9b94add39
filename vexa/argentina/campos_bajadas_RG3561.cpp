// Field tables of the commands of the block downloads and the ranges of dates and Z numbers.
#include <vexa/argentina/campos_bajadas_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ObtenerPrimerBloqueAuditoria {

// The start and end are STRING, not INTEGER or DATE, so each keeps the text it is given. Zipea and
// XMLUnico also appear in the document download, but TipoReporte does not.
constexpr CampoIn In[] = {
    {IN_ZETA_FECHA_INICIAL, "ZetaFechaInicial", STRING},
    {IN_ZETA_FECHA_FINAL, "ZetaFechaFinal", STRING},
    {IN_TIPO_REPORTE, "TipoReporte", ENUM, &TipoDe<Trelk_Funcs::TipoReporteZ>},
    {IN_ZIPEA, "Zipea", ENUM, &TipoDe<Trelk_Funcs::CompresionDeInformacion>},
    {IN_XML_UNICO, "XMLUnico", ENUM, &TipoDe<Trelk_Funcs::XMLsPorBajada>},
};
// The answer of all eight download commands: one block of a record and whether it is the last.
constexpr CampoOut Bloque[] = {
    {OUT_REGISTRO, "Registro", ENUM, &TipoDe<Trelk_Funcs::IdentificadorBloque>},
    {OUT_INFORMACION, "Informacion", STRING},
};
// With two arguments there are no per-record layouts, so every answer is read with the fixed
// Bloque pair.
extern const CamposComando Campos = Tabla(In, Bloque);

}  // namespace ObtenerPrimerBloqueAuditoria

namespace ObtenerSiguienteBloqueAuditoria {

// No inputs: the next block carries only the same Bloque answer.
extern const CamposComando Campos = Tabla({}, ObtenerPrimerBloqueAuditoria::Bloque);

}  // namespace ObtenerSiguienteBloqueAuditoria

namespace ObtenerPrimerBloqueDocumento {

// The number range is INTEGER, and the receipt code has no extra member, unlike the
// accumulated-totals queries that add "NoDocumento".
constexpr CampoIn In[] = {
    {IN_NUMERO_INICIAL, "NumeroInicial", INTEGER},
    {IN_NUMERO_FINAL, "NumeroFinal", INTEGER},
    {IN_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, &TipoDe<AFIP::TiposComprobante>},
    {IN_ZIPEA, "Zipea", ENUM, &TipoDe<Trelk_Funcs::CompresionDeInformacion>},
    {IN_XML_UNICO, "XMLUnico", ENUM, &TipoDe<Trelk_Funcs::XMLsPorBajada>},
};
extern const CamposComando Campos = Tabla(In, ObtenerPrimerBloqueAuditoria::Bloque);

}  // namespace ObtenerPrimerBloqueDocumento

namespace ObtenerSiguienteBloqueDocumento {

extern const CamposComando Campos = Tabla({}, ObtenerPrimerBloqueAuditoria::Bloque);

}  // namespace ObtenerSiguienteBloqueDocumento

namespace ObtenerPrimerBloqueLog {

// Even the first log block takes no input fields.
extern const CamposComando Campos = Tabla({}, ObtenerPrimerBloqueAuditoria::Bloque);

}  // namespace ObtenerPrimerBloqueLog

namespace ObtenerSiguienteBloqueLog {

extern const CamposComando Campos = Tabla({}, ObtenerPrimerBloqueAuditoria::Bloque);

}  // namespace ObtenerSiguienteBloqueLog

namespace ObtenerPrimerBloqueReporteElectronico {

// The range is DATE, and the report type uses TiposReporteAFIP with the extra member
// "ReporteAFIPCompleto". There is no Zipea or XMLUnico field.
constexpr CampoIn In[] = {
    {IN_FECHA_INICIAL, "FechaInicial", DATE},
    {IN_FECHA_FINAL, "FechaFinal", DATE},
    {IN_TIPO_REPORTE, "TipoReporte", ENUM, &TipoDe<Trelk_Funcs::TiposReporteAFIP>, "ReporteAFIPCompleto"},
};
extern const CamposComando Campos = Tabla(In, ObtenerPrimerBloqueAuditoria::Bloque);

}  // namespace ObtenerPrimerBloqueReporteElectronico

namespace ObtenerSiguienteBloqueReporteElectronico {

extern const CamposComando Campos = Tabla({}, ObtenerPrimerBloqueAuditoria::Bloque);

}  // namespace ObtenerSiguienteBloqueReporteElectronico

namespace ObtenerRangoZetasPorFechas {

// Dates in, Z numbers out: the inverse of ObtenerRangoFechasPorZetas below.
constexpr CampoIn In[] = {
    {IN_FECHA_INICIAL, "FechaInicial", DATE},
    {IN_FECHA_FINAL, "FechaFinal", DATE},
};
constexpr CampoOut Out[] = {
    {OUT_ZETA_INICIAL, "ZetaInicial", INTEGER},
    {OUT_ZETA_FINAL, "ZetaFinal", INTEGER},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace ObtenerRangoZetasPorFechas

namespace ObtenerRangoFechasPorZetas {

// Z numbers in, dates out, mirroring ObtenerRangoZetasPorFechas.
constexpr CampoIn In[] = {
    {IN_ZETA_INICIAL, "ZetaInicial", INTEGER},
    {IN_ZETA_FINAL, "ZetaFinal", INTEGER},
};
constexpr CampoOut Out[] = {
    {OUT_FECHA_INICIAL, "FechaInicial", DATE},
    {OUT_FECHA_FINAL, "FechaFinal", DATE},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace ObtenerRangoFechasPorZetas

}  // namespace Vexa::Argentina::RG3561
