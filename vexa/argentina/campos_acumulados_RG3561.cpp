// Field tables of the commands of the accumulated-totals queries, with answer layouts by record
// type.
#include <vexa/argentina/campos_acumulados_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ConsultarAcumuladosCierreZeta {

// Three inputs: the kind of Z report, NumeroZetaFecha typed STRING rather than INTEGER or DATE,
// and the receipt code. Only the code field carries a fifth member, "NoDocumento". The
// working-memory query repeats that member and the receipt query leaves it out.
constexpr CampoIn In[] = {
    {IN_TIPO_REPORTE, "TipoReporte", ENUM, &TipoDe<Trelk_Funcs::TipoReporteZ>},
    {IN_NUMERO_ZETA_FECHA, "NumeroZetaFecha", STRING},
    {IN_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, &TipoDe<AFIP::TiposComprobante>, "NoDocumento"},
};
// The fixed part of the answer is one ENUM field, Registro, typed by TiposDeRegistroInforme. The
// rest of each answer is read with whichever array Disposiciones pairs with that record type.
constexpr CampoOut Out[] = {
    {OUT_REGISTRO, "Registro", ENUM, &TipoDe<Trelk_Funcs::TiposDeRegistroInforme>},
};
// The records of non-fiscal documents and the global record read alike in the answers of
// all four commands, and so does this detailed record of fiscal documents, but for the
// receipt query: its detailed record also has the net amount of each VAT rate.
constexpr CampoOut DetalladoDF[] = {
    {OUT_REG_DF_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, &TipoDe<AFIP::TiposComprobante>},
    {OUT_REG_DF_NUMERO_INICIAL, "NumeroInicial", INTEGER},
    {OUT_REG_DF_NUMERO_FINAL, "NumeroFinal", INTEGER},
    {OUT_REG_DF_CANTIDAD_CANCELADOS, "CantidadCancelados", INTEGER},
    {OUT_REG_DF_TOTAL, "Total", REAL},
    {OUT_REG_DF_TOTAL_EXENTO, "TotalExento", REAL},
    {OUT_REG_DF_TOTAL_NO_GRAVADO, "TotalNoGravado", REAL},
    {OUT_REG_DF_TOTAL_GRAVADO, "TotalGravado", REAL},
    {OUT_REG_DF_TOTAL_IVA, "TotalIVA", REAL},
    {OUT_REG_DF_TOTAL_TRIBUTOS, "TotalTributos", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_1, "AlicuotaIVA_1", REAL},
    {OUT_REG_DF_MONTO_IVA_1, "MontoIVA_1", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_2, "AlicuotaIVA_2", REAL},
    {OUT_REG_DF_MONTO_IVA_2, "MontoIVA_2", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_3, "AlicuotaIVA_3", REAL},
    {OUT_REG_DF_MONTO_IVA_3, "MontoIVA_3", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_4, "AlicuotaIVA_4", REAL},
    {OUT_REG_DF_MONTO_IVA_4, "MontoIVA_4", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_5, "AlicuotaIVA_5", REAL},
    {OUT_REG_DF_MONTO_IVA_5, "MontoIVA_5", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_6, "AlicuotaIVA_6", REAL},
    {OUT_REG_DF_MONTO_IVA_6, "MontoIVA_6", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_7, "AlicuotaIVA_7", REAL},
    {OUT_REG_DF_MONTO_IVA_7, "MontoIVA_7", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_8, "AlicuotaIVA_8", REAL},
    {OUT_REG_DF_MONTO_IVA_8, "MontoIVA_8", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_9, "AlicuotaIVA_9", REAL},
    {OUT_REG_DF_MONTO_IVA_9, "MontoIVA_9", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_10, "AlicuotaIVA_10", REAL},
    {OUT_REG_DF_MONTO_IVA_10, "MontoIVA_10", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_1, "CodigoTributo1", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_1, "ImporteTributo1", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_2, "CodigoTributo2", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_2, "ImporteTributo2", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_3, "CodigoTributo3", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_3, "ImporteTributo3", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_4, "CodigoTributo4", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_4, "ImporteTributo4", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_5, "CodigoTributo5", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_5, "ImporteTributo5", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_6, "CodigoTributo6", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_6, "ImporteTributo6", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_7, "CodigoTributo7", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_7, "ImporteTributo7", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_8, "CodigoTributo8", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_8, "ImporteTributo8", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_9, "CodigoTributo9", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_9, "ImporteTributo9", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_10, "CodigoTributo10", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_10, "ImporteTributo10", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_11, "CodigoTributo11", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_11, "ImporteTributo11", REAL},
};
// Detailed record of non-fiscal documents: the receipt code, the first and last number of the
// range, and one REAL total. It has none of the VAT or tax breakdown of DetalladoDF.
constexpr CampoOut DetalladoDNFH[] = {
    {OUT_REG_DNFH_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, &TipoDe<AFIP::TiposComprobante>},
    {OUT_REG_DNFH_NUMERO_INICIAL, "NumeroInicial", INTEGER},
    {OUT_REG_DNFH_NUMERO_FINAL, "NumeroFinal", INTEGER},
    {OUT_REG_DNFH_TOTAL, "Total", REAL},
};
// Same as DetalladoDNFH without Total, so a record of this type gives only the code and the number
// range. It uses its own OUT_REG_DNFH_NO_ACUM_ identifiers rather than sharing those of
// DetalladoDNFH.
constexpr CampoOut DetalladoDNFHNoAcum[] = {
    {OUT_REG_DNFH_NO_ACUM_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, &TipoDe<AFIP::TiposComprobante>},
    {OUT_REG_DNFH_NO_ACUM_NUMERO_INICIAL, "NumeroInicial", INTEGER},
    {OUT_REG_DNFH_NO_ACUM_NUMERO_FINAL, "NumeroFinal", INTEGER},
};
// One record summing both kinds of document: eight DF_ counters and totals and a single
// DNFH_Total, with the prefix kept in each name because both kinds share this array. Cancelled
// comes before emitted here, while the Z layout of the closing command puts emitted first.
constexpr CampoOut Global[] = {
    {OUT_REG_GLOBAL_DF_CANTIDAD_CANCELADOS, "DF_CantidadCancelados", INTEGER},
    {OUT_REG_GLOBAL_DF_CANTIDAD_EMITIDOS, "DF_CantidadEmitidos", INTEGER},
    {OUT_REG_GLOBAL_DF_TOTAL, "DF_Total", REAL},
    {OUT_REG_GLOBAL_DF_TOTAL_EXENTO, "DF_TotalExento", REAL},
    {OUT_REG_GLOBAL_DF_TOTAL_NO_GRAVADO, "DF_TotalNoGravado", REAL},
    {OUT_REG_GLOBAL_DF_TOTAL_GRAVADO, "DF_TotalGravado", REAL},
    {OUT_REG_GLOBAL_DF_TOTAL_IVA, "DF_TotalIVA", REAL},
    {OUT_REG_GLOBAL_DF_TOTAL_TRIBUTOS, "DF_TotalTributos", REAL},
    {OUT_REG_GLOBAL_DNFH_TOTAL, "DNFH_Total", REAL},
};
// Each of the four record types handled here has exactly one entry. The three other queries below
// build their Disposiciones from these same arrays by qualified name. A change to DetalladoDNFH,
// DetalladoDNFHNoAcum or Global therefore reaches all four commands, and a change to DetalladoDF
// reaches all but the receipt query.
constexpr DisposicionRespuesta Disposiciones[] = {
    {Trelk_Funcs::REGISTRO_DETALLADO_DF, DetalladoDF},
    {Trelk_Funcs::REGISTRO_DETALLADO_DNFH, DetalladoDNFH},
    {Trelk_Funcs::REGISTRO_DETALLADO_DNFH_NO_ACUM, DetalladoDNFHNoAcum},
    {Trelk_Funcs::REGISTRO_GLOBAL, Global},
};
// extern is needed because a const object at namespace scope has internal linkage by default in
// C++; without it, other files could not link to Campos. Tabla is given the inputs, the fixed
// answer and the per-record layouts together.
extern const CamposComando Campos = Tabla(In, Out, Disposiciones);

}  // namespace ConsultarAcumuladosCierreZeta

namespace ConsultarAcumuladosMemoriaDeTrabajo {

// Only the receipt code, with the same "NoDocumento" member as the Z-closing query. There is no
// report type and no NumeroZetaFecha field.
constexpr CampoIn In[] = {
    {IN_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, &TipoDe<AFIP::TiposComprobante>, "NoDocumento"},
};
// Same single Registro field as ConsultarAcumuladosCierreZeta::Out, kept as a separate array
// though its contents match.
constexpr CampoOut Out[] = {
    {OUT_REGISTRO, "Registro", ENUM, &TipoDe<Trelk_Funcs::TiposDeRegistroInforme>},
};
// All four layouts come from ConsultarAcumuladosCierreZeta, so the records of this query are read
// exactly like those of the Z-closing query.
constexpr DisposicionRespuesta Disposiciones[] = {
    {Trelk_Funcs::REGISTRO_DETALLADO_DF, ConsultarAcumuladosCierreZeta::DetalladoDF},
    {Trelk_Funcs::REGISTRO_DETALLADO_DNFH, ConsultarAcumuladosCierreZeta::DetalladoDNFH},
    {Trelk_Funcs::REGISTRO_DETALLADO_DNFH_NO_ACUM, ConsultarAcumuladosCierreZeta::DetalladoDNFHNoAcum},
    {Trelk_Funcs::REGISTRO_GLOBAL, ConsultarAcumuladosCierreZeta::Global},
};
// Each command defines its own Campos inside its namespace, so the repeated name never clashes,
// and callers reach each table through the command's namespace.
extern const CamposComando Campos = Tabla(In, Out, Disposiciones);

}  // namespace ConsultarAcumuladosMemoriaDeTrabajo

namespace ConsultarAcumuladosComprobante {

// The receipt is named by its code, here without the "NoDocumento" member, and by its number as an
// INTEGER.
constexpr CampoIn In[] = {
    {IN_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, &TipoDe<AFIP::TiposComprobante>},
    {IN_NUMERO_COMPROBANTE, "NumeroComprobante", INTEGER},
};
// Same single Registro field as the other accumulated-totals queries.
constexpr CampoOut Out[] = {
    {OUT_REGISTRO, "Registro", ENUM, &TipoDe<Trelk_Funcs::TiposDeRegistroInforme>},
};
// Differs from ConsultarAcumuladosCierreZeta::DetalladoDF only in the VAT groups: each rate n has
// three fields, AlicuotaIVA_n, MontoIVA_n and MontoNetoSinIVA_n, in that order. That gives 30 VAT
// fields instead of 20, so the array has 62 entries against 52. The ten leading fields and the 22
// tax fields are the same.
constexpr CampoOut DetalladoDF[] = {
    {OUT_REG_DF_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, &TipoDe<AFIP::TiposComprobante>},
    {OUT_REG_DF_NUMERO_INICIAL, "NumeroInicial", INTEGER},
    {OUT_REG_DF_NUMERO_FINAL, "NumeroFinal", INTEGER},
    {OUT_REG_DF_CANTIDAD_CANCELADOS, "CantidadCancelados", INTEGER},
    {OUT_REG_DF_TOTAL, "Total", REAL},
    {OUT_REG_DF_TOTAL_EXENTO, "TotalExento", REAL},
    {OUT_REG_DF_TOTAL_NO_GRAVADO, "TotalNoGravado", REAL},
    {OUT_REG_DF_TOTAL_GRAVADO, "TotalGravado", REAL},
    {OUT_REG_DF_TOTAL_IVA, "TotalIVA", REAL},
    {OUT_REG_DF_TOTAL_TRIBUTOS, "TotalTributos", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_1, "AlicuotaIVA_1", REAL},
    {OUT_REG_DF_MONTO_IVA_1, "MontoIVA_1", REAL},
    {OUT_REG_DF_MONTO_NETO_SIN_IVA_1, "MontoNetoSinIVA_1", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_2, "AlicuotaIVA_2", REAL},
    {OUT_REG_DF_MONTO_IVA_2, "MontoIVA_2", REAL},
    {OUT_REG_DF_MONTO_NETO_SIN_IVA_2, "MontoNetoSinIVA_2", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_3, "AlicuotaIVA_3", REAL},
    {OUT_REG_DF_MONTO_IVA_3, "MontoIVA_3", REAL},
    {OUT_REG_DF_MONTO_NETO_SIN_IVA_3, "MontoNetoSinIVA_3", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_4, "AlicuotaIVA_4", REAL},
    {OUT_REG_DF_MONTO_IVA_4, "MontoIVA_4", REAL},
    {OUT_REG_DF_MONTO_NETO_SIN_IVA_4, "MontoNetoSinIVA_4", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_5, "AlicuotaIVA_5", REAL},
    {OUT_REG_DF_MONTO_IVA_5, "MontoIVA_5", REAL},
    {OUT_REG_DF_MONTO_NETO_SIN_IVA_5, "MontoNetoSinIVA_5", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_6, "AlicuotaIVA_6", REAL},
    {OUT_REG_DF_MONTO_IVA_6, "MontoIVA_6", REAL},
    {OUT_REG_DF_MONTO_NETO_SIN_IVA_6, "MontoNetoSinIVA_6", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_7, "AlicuotaIVA_7", REAL},
    {OUT_REG_DF_MONTO_IVA_7, "MontoIVA_7", REAL},
    {OUT_REG_DF_MONTO_NETO_SIN_IVA_7, "MontoNetoSinIVA_7", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_8, "AlicuotaIVA_8", REAL},
    {OUT_REG_DF_MONTO_IVA_8, "MontoIVA_8", REAL},
    {OUT_REG_DF_MONTO_NETO_SIN_IVA_8, "MontoNetoSinIVA_8", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_9, "AlicuotaIVA_9", REAL},
    {OUT_REG_DF_MONTO_IVA_9, "MontoIVA_9", REAL},
    {OUT_REG_DF_MONTO_NETO_SIN_IVA_9, "MontoNetoSinIVA_9", REAL},
    {OUT_REG_DF_ALICUOTA_IVA_10, "AlicuotaIVA_10", REAL},
    {OUT_REG_DF_MONTO_IVA_10, "MontoIVA_10", REAL},
    {OUT_REG_DF_MONTO_NETO_SIN_IVA_10, "MontoNetoSinIVA_10", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_1, "CodigoTributo1", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_1, "ImporteTributo1", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_2, "CodigoTributo2", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_2, "ImporteTributo2", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_3, "CodigoTributo3", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_3, "ImporteTributo3", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_4, "CodigoTributo4", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_4, "ImporteTributo4", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_5, "CodigoTributo5", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_5, "ImporteTributo5", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_6, "CodigoTributo6", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_6, "ImporteTributo6", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_7, "CodigoTributo7", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_7, "ImporteTributo7", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_8, "CodigoTributo8", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_8, "ImporteTributo8", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_9, "CodigoTributo9", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_9, "ImporteTributo9", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_10, "CodigoTributo10", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_10, "ImporteTributo10", REAL},
    {OUT_REG_DF_CODIGO_TRIBUTO_11, "CodigoTributo11", ENUM, &TipoDe<AFIP::TiposTributos>},
    {OUT_REG_DF_IMPORTE_TRIBUTO_11, "ImporteTributo11", REAL},
};
// Only the DF entry points at the local array. The other three record types reuse the Z-closing
// layouts, so they read the same in the receipt answer.
constexpr DisposicionRespuesta Disposiciones[] = {
    {Trelk_Funcs::REGISTRO_DETALLADO_DF, DetalladoDF},
    {Trelk_Funcs::REGISTRO_DETALLADO_DNFH, ConsultarAcumuladosCierreZeta::DetalladoDNFH},
    {Trelk_Funcs::REGISTRO_DETALLADO_DNFH_NO_ACUM, ConsultarAcumuladosCierreZeta::DetalladoDNFHNoAcum},
    {Trelk_Funcs::REGISTRO_GLOBAL, ConsultarAcumuladosCierreZeta::Global},
};
// Tabla receives the receipt inputs and the mixed set of layouts built just above.
extern const CamposComando Campos = Tabla(In, Out, Disposiciones);

}  // namespace ConsultarAcumuladosComprobante

namespace ContinuarConsultaAcumulados {

// Same single Registro field as the three queries it follows.
constexpr CampoOut Out[] = {
    {OUT_REGISTRO, "Registro", ENUM, &TipoDe<Trelk_Funcs::TiposDeRegistroInforme>},
};
// The continuation does not know which query it continues: a detailed record fetched here
// has the shorter layout even when the receipt query began the sequence.
constexpr DisposicionRespuesta Disposiciones[] = {
    {Trelk_Funcs::REGISTRO_DETALLADO_DF, ConsultarAcumuladosCierreZeta::DetalladoDF},
    {Trelk_Funcs::REGISTRO_DETALLADO_DNFH, ConsultarAcumuladosCierreZeta::DetalladoDNFH},
    {Trelk_Funcs::REGISTRO_DETALLADO_DNFH_NO_ACUM, ConsultarAcumuladosCierreZeta::DetalladoDNFHNoAcum},
    {Trelk_Funcs::REGISTRO_GLOBAL, ConsultarAcumuladosCierreZeta::Global},
};
// The empty braces give the continuation no input fields. Each record it returns is read with the
// Z-closing layouts, whichever query began the sequence.
extern const CamposComando Campos = Tabla({}, Out, Disposiciones);

}  // namespace ContinuarConsultaAcumulados

}  // namespace Vexa::Argentina::RG3561
