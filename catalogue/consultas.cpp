// Catalogue group "Consultas": accumulated totals of a closing, the working memory or one document
// (answers with several layouts chosen by field 0), and the lock, hardware, certificate and
// electronic-invoice queries.
#include <sorn/cp437.h>

#include "catalogue_tables.h"

namespace Vexa::Test::Tables {
namespace {

using enum Vexa::Types;
using L = OptionList;

// According to its descriptions, TipoReporte over L::TipoReporteZ chooses whether NumeroZetaFecha
// holds a closing number or a date. That is why NumeroZetaFecha is a STRING rather than an INTEGER
// or DATE field. CodigoComprobante has fifth string "NoDocumento".
constexpr FieldInRow ConsultarAcumuladosCierreZetaIn[] = {
    {0, "TipoReporte", "Reporte de [Z por Número], [Z por Fecha]"_cp437, ENUM, "", "", "ReporteZNumero", 0, L::TipoReporteZ},
    {1, "NumeroZetaFecha", "Número de Z/Fecha"_cp437, STRING, "", "", "1", 0},
    {2, "CodigoComprobante", "Código de Comprobante"_cp437, ENUM, "NoDocumento", "", "TiqueNotaCreditoA", 0, L::TiposComprobante},
};
// Row 0 carries the record kind and has no tag. Four layouts follow it: RegistroDetalladoDF 1–52,
// RegistroDetalladoDNFH 1–4, RegistroDetalladoDNFHNoAcum 1–3 and RegistroGlobal 1–9. In the DF
// layout, rows 11–30 are ten rate/amount pairs: rate n sits at 9+2n and its amount at 10+2n, so
// rate 3 is at 15 and its amount at 16. Rows 31–52 are eleven code/amount pairs for other taxes,
// with code n at 29+2n, so code 1 is at 31 and code 11 at 51. Adding a rate shifts every tax row
// after it. This table is also the answer of ConsultarAcumuladosMemoriaDeTrabajo and
// ContinuarConsultaAcumulados.
constexpr FieldOutRow ConsultarAcumuladosCierreZetaOut[] = {
    {0, "Registro", "Registro final, detallado DF/DNFH/DNFH que no acumulan, o global", 0},
    // Layout "RegistroDetalladoDF"
    {1, "CodigoComprobante", "Código de Comprobante"_cp437, 0, "RegistroDetalladoDF"},
    {2, "NumeroInicial", "Número de documento inicial"_cp437, 0, "RegistroDetalladoDF"},
    {3, "NumeroFinal", "Número de documento final"_cp437, 0, "RegistroDetalladoDF"},
    {4, "CantidadCancelados", "Cantidad de cancelados", 0, "RegistroDetalladoDF"},
    {5, "Total", "Total", 0, "RegistroDetalladoDF"},
    {6, "TotalExento", "Total exento", 0, "RegistroDetalladoDF"},
    {7, "TotalNoGravado", "Total no gravado", 0, "RegistroDetalladoDF"},
    {8, "TotalGravado", "Total gravado", 0, "RegistroDetalladoDF"},
    {9, "TotalIVA", "Total IVA", 0, "RegistroDetalladoDF"},
    {10, "TotalTributos", "Total otros tributos", 0, "RegistroDetalladoDF"},
    {11, "AlicuotaIVA_1", "Alícuota IVA 1"_cp437, 0, "RegistroDetalladoDF"},
    {12, "MontoIVA_1", "Monto total IVA 1", 0, "RegistroDetalladoDF"},
    {13, "AlicuotaIVA_2", "Alícuota IVA 2"_cp437, 0, "RegistroDetalladoDF"},
    {14, "MontoIVA_2", "Monto total IVA 2", 0, "RegistroDetalladoDF"},
    {15, "AlicuotaIVA_3", "Alícuota IVA 3"_cp437, 0, "RegistroDetalladoDF"},
    {16, "MontoIVA_3", "Monto total IVA 3", 0, "RegistroDetalladoDF"},
    {17, "AlicuotaIVA_4", "Alícuota IVA 4"_cp437, 0, "RegistroDetalladoDF"},
    {18, "MontoIVA_4", "Monto total IVA 4", 0, "RegistroDetalladoDF"},
    {19, "AlicuotaIVA_5", "Alícuota IVA 5"_cp437, 0, "RegistroDetalladoDF"},
    {20, "MontoIVA_5", "Monto total IVA 5", 0, "RegistroDetalladoDF"},
    {21, "AlicuotaIVA_6", "Alícuota IVA 6"_cp437, 0, "RegistroDetalladoDF"},
    {22, "MontoIVA_6", "Monto total IVA 6", 0, "RegistroDetalladoDF"},
    {23, "AlicuotaIVA_7", "Alícuota IVA 7"_cp437, 0, "RegistroDetalladoDF"},
    {24, "MontoIVA_7", "Monto total IVA 7", 0, "RegistroDetalladoDF"},
    {25, "AlicuotaIVA_8", "Alícuota IVA 8"_cp437, 0, "RegistroDetalladoDF"},
    {26, "MontoIVA_8", "Monto total IVA 8", 0, "RegistroDetalladoDF"},
    {27, "AlicuotaIVA_9", "Alícuota IVA 9"_cp437, 0, "RegistroDetalladoDF"},
    {28, "MontoIVA_9", "Monto total IVA 9", 0, "RegistroDetalladoDF"},
    {29, "AlicuotaIVA_10", "Alícuota IVA 10"_cp437, 0, "RegistroDetalladoDF"},
    {30, "MontoIVA_10", "Monto total IVA 10", 0, "RegistroDetalladoDF"},
    {31, "CodigoTributo1", "Código de tributo 1"_cp437, 0, "RegistroDetalladoDF"},
    {32, "ImporteTributo1", "Importe de código de tributo 1"_cp437, 0, "RegistroDetalladoDF"},
    {33, "CodigoTributo2", "Código de tributo 2"_cp437, 0, "RegistroDetalladoDF"},
    {34, "ImporteTributo2", "Importe de código de tributo 2"_cp437, 0, "RegistroDetalladoDF"},
    {35, "CodigoTributo3", "Código de tributo 3"_cp437, 0, "RegistroDetalladoDF"},
    {36, "ImporteTributo3", "Importe de código de tributo 3"_cp437, 0, "RegistroDetalladoDF"},
    {37, "CodigoTributo4", "Código de tributo 4"_cp437, 0, "RegistroDetalladoDF"},
    {38, "ImporteTributo4", "Importe de código de tributo 4"_cp437, 0, "RegistroDetalladoDF"},
    {39, "CodigoTributo5", "Código de tributo 5"_cp437, 0, "RegistroDetalladoDF"},
    {40, "ImporteTributo5", "Importe de código de tributo 5"_cp437, 0, "RegistroDetalladoDF"},
    {41, "CodigoTributo6", "Código de tributo 6"_cp437, 0, "RegistroDetalladoDF"},
    {42, "ImporteTributo6", "Importe de código de tributo 6"_cp437, 0, "RegistroDetalladoDF"},
    {43, "CodigoTributo7", "Código de tributo 7"_cp437, 0, "RegistroDetalladoDF"},
    {44, "ImporteTributo7", "Importe de código de tributo 7"_cp437, 0, "RegistroDetalladoDF"},
    {45, "CodigoTributo8", "Código de tributo 8"_cp437, 0, "RegistroDetalladoDF"},
    {46, "ImporteTributo8", "Importe de código de tributo 8"_cp437, 0, "RegistroDetalladoDF"},
    {47, "CodigoTributo9", "Código de tributo 9"_cp437, 0, "RegistroDetalladoDF"},
    {48, "ImporteTributo9", "Importe de código de tributo 9"_cp437, 0, "RegistroDetalladoDF"},
    {49, "CodigoTributo10", "Código de tributo 10"_cp437, 0, "RegistroDetalladoDF"},
    {50, "ImporteTributo10", "Importe de código de tributo 10"_cp437, 0, "RegistroDetalladoDF"},
    {51, "CodigoTributo11", "Código de tributo 11"_cp437, 0, "RegistroDetalladoDF"},
    {52, "ImporteTributo11", "Importe de código de tributo 11"_cp437, 0, "RegistroDetalladoDF"},
    // Layout "RegistroDetalladoDNFH"
    {1, "CodigoComprobante", "Código de Comprobante"_cp437, 0, "RegistroDetalladoDNFH"},
    {2, "NumeroInicial", "Número de documento inicial"_cp437, 0, "RegistroDetalladoDNFH"},
    {3, "NumeroFinal", "Número de documento final"_cp437, 0, "RegistroDetalladoDNFH"},
    {4, "Total", "Total", 0, "RegistroDetalladoDNFH"},
    // Layout "RegistroDetalladoDNFHNoAcum"
    {1, "CodigoComprobante", "Código de Comprobante"_cp437, 0, "RegistroDetalladoDNFHNoAcum"},
    {2, "NumeroInicial", "Número de documento inicial"_cp437, 0, "RegistroDetalladoDNFHNoAcum"},
    {3, "NumeroFinal", "Número de documento final"_cp437, 0, "RegistroDetalladoDNFHNoAcum"},
    // Layout "RegistroGlobal"
    {1, "DF_CantidadCancelados", "Cantidad de DF cancelados", 0, "RegistroGlobal"},
    {2, "DF_CantidadEmitidos", "Cantidad de DF emitidos", 0, "RegistroGlobal"},
    {3, "DF_Total", "Total de DF", 0, "RegistroGlobal"},
    {4, "DF_TotalExento", "Total exento de DF", 0, "RegistroGlobal"},
    {5, "DF_TotalNoGravado", "Total no gravado de DF", 0, "RegistroGlobal"},
    {6, "DF_TotalGravado", "Total gravado de DF", 0, "RegistroGlobal"},
    {7, "DF_TotalIVA", "Total IVA de DF", 0, "RegistroGlobal"},
    {8, "DF_TotalTributos", "Total otros tributos de DF", 0, "RegistroGlobal"},
    {9, "DNFH_Total", "Total de DNFH", 0, "RegistroGlobal"},
};

// The only input of ConsultarAcumuladosMemoriaDeTrabajo. That command has no output table of its
// own; its command row points at ConsultarAcumuladosCierreZetaOut.
constexpr FieldInRow ConsultarAcumuladosMemoriaDeTrabajoIn[] = {
    {0, "CodigoComprobante", "Código de Comprobante"_cp437, ENUM, "NoDocumento", "", "TiqueFacturaA", 0, L::TiposComprobante},
};

// NumeroComprobante has text range 0–99999999. Here CodigoComprobante has an empty fifth string,
// whereas the other two accumulated-totals inputs carry "NoDocumento".
constexpr FieldInRow ConsultarAcumuladosComprobanteIn[] = {
    {0, "CodigoComprobante", "Código de Comprobante"_cp437, ENUM, "", "", "TiqueFacturaA", 0, L::TiposComprobante},
    {1, "NumeroComprobante", "Número del comprobante"_cp437, INTEGER, "", "entre 0 y 99999999", "3", 0},
};
// Has the same untagged row 0 and the same DNFH, DNFHNoAcum and global layouts as
// ConsultarAcumuladosCierreZetaOut. Its DF layout differs: each rate gets a third row,
// MontoNetoSinIVA, so the rates fill triples 11–40. Rate n sits at 8+3n, so rate 2 is at 14, its
// IVA at 15 and its net amount at 16. The eleven tax pairs move to 41–62, with code n at 39+2n.
// Index arithmetic written for one DF layout does not fit the other.
constexpr FieldOutRow ConsultarAcumuladosComprobanteOut[] = {
    {0, "Registro", "Registro final, detallado DF/DNFH/DNFH que no acumulan, o global", 0},
    // Layout "RegistroDetalladoDF"
    {1, "CodigoComprobante", "Código de Comprobante"_cp437, 0, "RegistroDetalladoDF"},
    {2, "NumeroInicial", "Número de documento inicial"_cp437, 0, "RegistroDetalladoDF"},
    {3, "NumeroFinal", "Número de documento final"_cp437, 0, "RegistroDetalladoDF"},
    {4, "CantidadCancelados", "Cantidad de cancelados", 0, "RegistroDetalladoDF"},
    {5, "Total", "Total", 0, "RegistroDetalladoDF"},
    {6, "TotalExento", "Total exento", 0, "RegistroDetalladoDF"},
    {7, "TotalNoGravado", "Total no gravado", 0, "RegistroDetalladoDF"},
    {8, "TotalGravado", "Total gravado", 0, "RegistroDetalladoDF"},
    {9, "TotalIVA", "Total IVA", 0, "RegistroDetalladoDF"},
    {10, "TotalTributos", "Total otros tributos", 0, "RegistroDetalladoDF"},
    {11, "AlicuotaIVA_1", "Alícuota IVA 1"_cp437, 0, "RegistroDetalladoDF"},
    {12, "MontoIVA_1", "Monto total IVA 1", 0, "RegistroDetalladoDF"},
    {13, "MontoNetoSinIVA_1", "Monto total Neto sin IVA 1", 0, "RegistroDetalladoDF"},
    {14, "AlicuotaIVA_2", "Alícuota IVA 2"_cp437, 0, "RegistroDetalladoDF"},
    {15, "MontoIVA_2", "Monto total IVA 2", 0, "RegistroDetalladoDF"},
    {16, "MontoNetoSinIVA_2", "Monto total Neto sin IVA 2", 0, "RegistroDetalladoDF"},
    {17, "AlicuotaIVA_3", "Alícuota IVA 3"_cp437, 0, "RegistroDetalladoDF"},
    {18, "MontoIVA_3", "Monto total IVA 3", 0, "RegistroDetalladoDF"},
    {19, "MontoNetoSinIVA_3", "Monto total Neto sin IVA 3", 0, "RegistroDetalladoDF"},
    {20, "AlicuotaIVA_4", "Alícuota IVA 4"_cp437, 0, "RegistroDetalladoDF"},
    {21, "MontoIVA_4", "Monto total IVA 4", 0, "RegistroDetalladoDF"},
    {22, "MontoNetoSinIVA_4", "Monto total Neto sin IVA 4", 0, "RegistroDetalladoDF"},
    {23, "AlicuotaIVA_5", "Alícuota IVA 5"_cp437, 0, "RegistroDetalladoDF"},
    {24, "MontoIVA_5", "Monto total IVA 5", 0, "RegistroDetalladoDF"},
    {25, "MontoNetoSinIVA_5", "Monto total Neto sin IVA 5", 0, "RegistroDetalladoDF"},
    {26, "AlicuotaIVA_6", "Alícuota IVA 6"_cp437, 0, "RegistroDetalladoDF"},
    {27, "MontoIVA_6", "Monto total IVA 6", 0, "RegistroDetalladoDF"},
    {28, "MontoNetoSinIVA_6", "Monto total Neto sin IVA 6", 0, "RegistroDetalladoDF"},
    {29, "AlicuotaIVA_7", "Alícuota IVA 7"_cp437, 0, "RegistroDetalladoDF"},
    {30, "MontoIVA_7", "Monto total IVA 7", 0, "RegistroDetalladoDF"},
    {31, "MontoNetoSinIVA_7", "Monto total Neto sin IVA 7", 0, "RegistroDetalladoDF"},
    {32, "AlicuotaIVA_8", "Alícuota IVA 8"_cp437, 0, "RegistroDetalladoDF"},
    {33, "MontoIVA_8", "Monto total IVA 8", 0, "RegistroDetalladoDF"},
    {34, "MontoNetoSinIVA_8", "Monto total Neto sin IVA 8", 0, "RegistroDetalladoDF"},
    {35, "AlicuotaIVA_9", "Alícuota IVA 9"_cp437, 0, "RegistroDetalladoDF"},
    {36, "MontoIVA_9", "Monto total IVA 9", 0, "RegistroDetalladoDF"},
    {37, "MontoNetoSinIVA_9", "Monto total Neto sin IVA 9", 0, "RegistroDetalladoDF"},
    {38, "AlicuotaIVA_10", "Alícuota IVA 10"_cp437, 0, "RegistroDetalladoDF"},
    {39, "MontoIVA_10", "Monto total IVA 10", 0, "RegistroDetalladoDF"},
    {40, "MontoNetoSinIVA_10", "Monto total Neto sin IVA 10", 0, "RegistroDetalladoDF"},
    {41, "CodigoTributo1", "Código de tributo 1"_cp437, 0, "RegistroDetalladoDF"},
    {42, "ImporteTributo1", "Importe de código de tributo 1"_cp437, 0, "RegistroDetalladoDF"},
    {43, "CodigoTributo2", "Código de tributo 2"_cp437, 0, "RegistroDetalladoDF"},
    {44, "ImporteTributo2", "Importe de código de tributo 2"_cp437, 0, "RegistroDetalladoDF"},
    {45, "CodigoTributo3", "Código de tributo 3"_cp437, 0, "RegistroDetalladoDF"},
    {46, "ImporteTributo3", "Importe de código de tributo 3"_cp437, 0, "RegistroDetalladoDF"},
    {47, "CodigoTributo4", "Código de tributo 4"_cp437, 0, "RegistroDetalladoDF"},
    {48, "ImporteTributo4", "Importe de código de tributo 4"_cp437, 0, "RegistroDetalladoDF"},
    {49, "CodigoTributo5", "Código de tributo 5"_cp437, 0, "RegistroDetalladoDF"},
    {50, "ImporteTributo5", "Importe de código de tributo 5"_cp437, 0, "RegistroDetalladoDF"},
    {51, "CodigoTributo6", "Código de tributo 6"_cp437, 0, "RegistroDetalladoDF"},
    {52, "ImporteTributo6", "Importe de código de tributo 6"_cp437, 0, "RegistroDetalladoDF"},
    {53, "CodigoTributo7", "Código de tributo 7"_cp437, 0, "RegistroDetalladoDF"},
    {54, "ImporteTributo7", "Importe de código de tributo 7"_cp437, 0, "RegistroDetalladoDF"},
    {55, "CodigoTributo8", "Código de tributo 8"_cp437, 0, "RegistroDetalladoDF"},
    {56, "ImporteTributo8", "Importe de código de tributo 8"_cp437, 0, "RegistroDetalladoDF"},
    {57, "CodigoTributo9", "Código de tributo 9"_cp437, 0, "RegistroDetalladoDF"},
    {58, "ImporteTributo9", "Importe de código de tributo 9"_cp437, 0, "RegistroDetalladoDF"},
    {59, "CodigoTributo10", "Código de tributo 10"_cp437, 0, "RegistroDetalladoDF"},
    {60, "ImporteTributo10", "Importe de código de tributo 10"_cp437, 0, "RegistroDetalladoDF"},
    {61, "CodigoTributo11", "Código de tributo 11"_cp437, 0, "RegistroDetalladoDF"},
    {62, "ImporteTributo11", "Importe de código de tributo 11"_cp437, 0, "RegistroDetalladoDF"},
    // Layout "RegistroDetalladoDNFH"
    {1, "CodigoComprobante", "Código de Comprobante"_cp437, 0, "RegistroDetalladoDNFH"},
    {2, "NumeroInicial", "Número de documento inicial"_cp437, 0, "RegistroDetalladoDNFH"},
    {3, "NumeroFinal", "Número de documento final"_cp437, 0, "RegistroDetalladoDNFH"},
    {4, "Total", "Total", 0, "RegistroDetalladoDNFH"},
    // Layout "RegistroDetalladoDNFHNoAcum"
    {1, "CodigoComprobante", "Código de Comprobante"_cp437, 0, "RegistroDetalladoDNFHNoAcum"},
    {2, "NumeroInicial", "Número de documento inicial"_cp437, 0, "RegistroDetalladoDNFHNoAcum"},
    {3, "NumeroFinal", "Número de documento final"_cp437, 0, "RegistroDetalladoDNFHNoAcum"},
    // Layout "RegistroGlobal"
    {1, "DF_CantidadCancelados", "Cantidad de DF cancelados", 0, "RegistroGlobal"},
    {2, "DF_CantidadEmitidos", "Cantidad de DF emitidos", 0, "RegistroGlobal"},
    {3, "DF_Total", "Total de DF", 0, "RegistroGlobal"},
    {4, "DF_TotalExento", "Total exento de DF", 0, "RegistroGlobal"},
    {5, "DF_TotalNoGravado", "Total no gravado de DF", 0, "RegistroGlobal"},
    {6, "DF_TotalGravado", "Total gravado de DF", 0, "RegistroGlobal"},
    {7, "DF_TotalIVA", "Total IVA de DF", 0, "RegistroGlobal"},
    {8, "DF_TotalTributos", "Total otros tributos de DF", 0, "RegistroGlobal"},
    {9, "DNFH_Total", "Total de DNFH", 0, "RegistroGlobal"},
};

// Five flat rows. BloqueosAnteriores and MaximaCantidadBloqueos come last and are the only rows at
// 2.
constexpr FieldOutRow ConsultarInformacionBloqueoOut[] = {
    {0, "CodigoBloqueo", "Identificador del error", 0},
    {1, "Descripcion", "Descripción"_cp437, 0},
    {2, "Contexto", "Contexto", 0},
    {3, "BloqueosAnteriores", "Cantidad de veces que se ha bloqueado el controlador fiscal 2G con anterioridad", 2},
    {4, "MaximaCantidadBloqueos", "Máxima cantidad permitida de bloqueos"_cp437, 2},
};

// One ENUM over L::ParametrosHardware with both the fifth and seventh strings empty. It is the
// only input row in this group with nothing in the seventh slot.
constexpr FieldInRow ConsultarParametroHardwareIn[] = {
    {0, "Parametro", "Parámetro que se desea consultar"_cp437, ENUM, "", "", "", 0, L::ParametrosHardware},
};
// Four rows, all at 2. According to their descriptions, Acumulado and Referencia may come back
// empty, so a reader of this answer should not assume all four are present.
constexpr FieldOutRow ConsultarParametroHardwareOut[] = {
    {0, "Unidades", "Unidades en que se informa", 2},
    {1, "Actual", "Valor actual", 2},
    {2, "Acumulado", "Valor acumulado total (puede estar vacío)"_cp437, 2},
    {3, "Referencia", "Valor de referencia del fabricante (puede estar vacío)"_cp437, 2},
};

// Seven rows, all at 2. Rows 1–4 give the validity window as two date-and-time pairs. Rows 5–6 are
// yes/no answers about the CRT certificate and the AFIP chain.
constexpr FieldOutRow ConsultarVigenciaCertificadosOut[] = {
    {0, "Nombre", "Nombre del certificado a vencer", 2},
    {1, "FechaDesde", "Fecha inicial de validez", 2},
    {2, "HoraDesde", "Hora inicial de validez", 2},
    {3, "FechaHasta", "Fecha final de validez", 2},
    {4, "HoraHasta", "Hora final de validez", 2},
    {5, "CRTValido", "El certificado CRT es válido?"_cp437, 2},
    {6, "CadenaAFIPValida", "Los certificados de AFIP son válidos?"_cp437, 2},
};

// Thirteen flat rows. Observations and errors each take three fixed numbered rows (6–8 and 9–11).
// A fourth of either would need a new row and would move URLComprobante off index 12.
constexpr FieldOutRow ConsultarDatosFacturaElectronicaOut[] = {
    {0, "CodigoAutorizacion", "Código de autorización (CAE)"_cp437, 0},
    {1, "TipoAutorizacion", "Tipo de autorización"_cp437, 0},
    {2, "PuntoVentaAutorizacion", "Punto de venta AFIP", 0},
    {3, "VigenciaDesde", "Vigencia desde", 0},
    {4, "VigenciaHasta", "Vigencia hasta", 0},
    {5, "NumeroComprobanteAutorizado", "Número de comprobante AFIP"_cp437, 0},
    {6, "Observaciones1", "Observaciones (1)", 0},
    {7, "Observaciones2", "Observaciones (2)", 0},
    {8, "Observaciones3", "Observaciones (3)", 0},
    {9, "Errores1", "Errores (1)", 0},
    {10, "Errores2", "Errores (2)", 0},
    {11, "Errores3", "Errores (3)", 0},
    {12, "URLComprobante", "URL del comprobante en formato electrónico"_cp437, 0},
};

// Five flat rows on the electronic-invoice link: mode, local and AFIP communication, whether the
// AFIP server is running, and DescripcionEstado last for the state or the cause of an error.
constexpr FieldOutRow ConsultarEstadoFacturaElectronicaOut[] = {
    {0, "Modo", "Modo de operación"_cp437, 0},
    {1, "ComunicacionServidorLocal", "Comunicación con servidor local"_cp437, 0},
    {2, "ComunicacionServidorAFIP", "Comunicación con servidor AFIP"_cp437, 0},
    {3, "ServidorAFIPOperando", "Servidor de AFIP en funciones", 0},
    {4, "DescripcionEstado", "Estado o causa de error", 0},
};

// Nine commands. ConsultarAcumuladosMemoriaDeTrabajo and ContinuarConsultaAcumulados reuse
// ConsultarAcumuladosCierreZetaOut, so editing that table changes the answers of three commands.
// The masks narrow step by step: blocking information runs on seven engines, the hardware and
// certificate queries on five (E660A through E680A), and the two electronic-invoice queries only
// on E660A and E661A.
constexpr CommandRow Commands[] = {
    {"ConsultarAcumuladosCierreZeta", "Solicitar información del primer bloque de Cierre 'Z'"_cp437, AnyEngine, ConsultarAcumuladosCierreZetaIn, ConsultarAcumuladosCierreZetaOut},
    {"ConsultarAcumuladosMemoriaDeTrabajo", "Solicitar información del primer bloque de memoria de trabajo"_cp437, AnyEngine, ConsultarAcumuladosMemoriaDeTrabajoIn, ConsultarAcumuladosCierreZetaOut},
    {"ConsultarAcumuladosComprobante", "Solicitar información del primer bloque de acumulados de un comprobante"_cp437, AnyEngine, ConsultarAcumuladosComprobanteIn, ConsultarAcumuladosComprobanteOut},
    {"ContinuarConsultaAcumulados", "Solicitar información del siguiente bloque de Informe Diario de Cierre 'Z', memoria de trabajo, o acumulados de un comprobante"_cp437, AnyEngine, {}, ConsultarAcumuladosCierreZetaOut},
    {"ConsultarInformacionBloqueo", "Obtener información de bloqueo"_cp437, E620A | E650A | E660A | E661A | E670A | E671A | E680A, {}, ConsultarInformacionBloqueoOut},
    {"ConsultarParametroHardware", "Consulta individual de parámetros de estado general del hardware"_cp437, E660A | E661A | E670A | E671A | E680A, ConsultarParametroHardwareIn, ConsultarParametroHardwareOut},
    {"ConsultarVigenciaCertificados", "Consulta de vigencia de los certificados fiscales", E660A | E661A | E670A | E671A | E680A, {}, ConsultarVigenciaCertificadosOut},
    {"ConsultarDatosFacturaElectronica", "Consultar los datos devueltos por AFIP en el último comprobante"_cp437, E660A | E661A, {}, ConsultarDatosFacturaElectronicaOut},
    {"ConsultarEstadoFacturaElectronica", "Consultar el estado del sistema de factura electrónica"_cp437, E660A | E661A, {}, ConsultarEstadoFacturaElectronicaOut},
};

}  // namespace

// Hands Commands to the caller under the group name "Consultas".
GroupTable Consultas() { return {"Consultas", Commands}; }

}  // namespace Vexa::Test::Tables
