// Catalogue group "Comprobantes": opening a document, its items, discounts, adjustments, other
// taxes, receipt lines and payments, its subtotal and arithmetic, cancelling and closing it.
#include <sorn/cp437.h>

#include "catalogue_tables.h"

namespace Vexa::Test::Tables {
namespace {

using enum Vexa::Types;
using L = OptionList;

// Uses the same field name and option list as AbrirDocumentoIn. Here, however, the fifth string is
// "NoDocumento", while AbrirDocumentoIn leaves it empty.
constexpr FieldInRow ConsultarEstadoIn[] = {
    {0, "CodigoComprobante", "Código de Comprobante"_cp437, ENUM, "NoDocumento", "", "81", 0, L::TiposComprobante},
};
// Seven flat answer rows, all at 0 in the last integer. ComprobanteEnCurso and CodigoComprobante
// are separate rows: per their descriptions, one reports the document in progress and the other
// the code that was asked about.
constexpr FieldOutRow ConsultarEstadoOut[] = {
    {0, "EstadoAuxiliar", "Estado auxiliar de la impresora fiscal 2G", 0},
    {1, "EstadoInterno", "Estado del parser interno de la impresora fiscal 2G", 0},
    {2, "ComprobanteEnCurso", "Código de Comprobante en curso"_cp437, 0},
    {3, "CodigoComprobante", "Código de Comprobante informado"_cp437, 0},
    {4, "NumeroUltimoComprobante", "Número de último emitido"_cp437, 0},
    {5, "CantidadEmitidos", "Cantidad de comprobantes emitidos", 0},
    {6, "CantidadCancelados", "Cantidad de comprobantes cancelados", 0},
};

// An ENUM over L::TiposComprobante with an empty fifth string. The same option list also feeds
// ConsultarEstado, ConsultarCapacidadesImpresoraFiscal and the accumulated-totals queries.
constexpr FieldInRow AbrirDocumentoIn[] = {
    {0, "CodigoComprobante", "Código de Comprobante"_cp437, ENUM, "", "", "TiqueFacturaB", 0, L::TiposComprobante},
};
// NumeroComprobante is at 0 in the last integer and IndiceAuditoria at 1. CerrarDocumentoOut
// repeats this pattern, with its IndiceAuditoria row last and at 1.
constexpr FieldOutRow AbrirDocumentoOut[] = {
    {0, "NumeroComprobante", "Número del comprobante abierto"_cp437, 0},
    {1, "IndiceAuditoria", "Número de orden del documento dentro de la jornada fiscal"_cp437, 1},
};

// Has the same three-field shape as ImprimirTextoGenericoIn: a BITFIELD over L::AtributosDeTexto,
// a STRING text and an ENUM display mode. Only the descriptions and the seventh strings differ, so
// a change to one shape usually belongs in both.
constexpr FieldInRow ImprimirTextoFiscalIn[] = {
    {0, "Atributos", "Atributos del texto", BITFIELD, "", "", "Centrado", 0, L::AtributosDeTexto},
    {1, "Texto", "Texto Fiscal a imprimir", STRING, "", "", "Producto en oferta: Sólo por hoy !"_cp437, 0},
    {2, "ModoDisplay", "Modo Display", ENUM, "DisplayNo", "", "DisplayNo", 0, L::ModosDeDisplay},
};

// Fourteen input fields, 0 to 13, the longest input in this group. Each REAL field has its own
// digit limit, given as text: Cantidad 9+9, PrecioUnitario 9+4, AlicuotaIVA 2+2 and
// MagnitudImpuestoInterno 9+8. The limits are not enforced by the row, so samples such as "200.00"
// must be kept within them by hand. UnidadReferencia is the only INTEGER field, and its fifth
// string is "1".
constexpr FieldInRow ImprimirItemIn[] = {
    {0, "Descripcion", "Descripción"_cp437, STRING, "", "", "Cable miniplug 1.5", 0},
    {1, "Cantidad", "Cantidad", REAL, "", "máximo 9 enteros y 9 decimales"_cp437, "1.0", 0},
    {2, "PrecioUnitario", "Precio por unidad de medida", REAL, "", "máximo 9 enteros y 4 decimales"_cp437, "200.00", 0},
    {3, "CondicionIVA", "Condición de IVA"_cp437, ENUM, "Gravado", "", "Gravado", 0, L::CondicionesIVA},
    {4, "AlicuotaIVA", "Alícuota de IVA (nn.nn)"_cp437, REAL, "0.00", "máximo 2 enteros y 2 decimales"_cp437, "21.00", 0},
    {5, "OperacionMonto", "Operación de suma o resta"_cp437, ENUM, "", "", "ModoSumaMonto", 0, L::ModosDeMonto},
    {6, "TipoImpuestoInterno", "Tipo de Impuesto Interno", ENUM, "IIVariableKIVA", "", "IIVariableKIVA", 0, L::ModosDeImpuestosInternos},
    {7, "MagnitudImpuestoInterno", "Magnitud del Impuesto Interno -coeficiente/monto/porcentaje-", REAL, "", "máximo 9 enteros y 8 decimales"_cp437, "0.00", 0},
    {8, "ModoDisplay", "Modo Display", ENUM, "DisplayNo", "", "DisplayNo", 0, L::ModosDeDisplay},
    {9, "ModoBaseTotal", "Operación por precio Base o por precio Total"_cp437, ENUM, "", "", "ModoPrecioTotal", 0, L::ModosDePrecio},
    {10, "UnidadReferencia", "Unidad de referencia", INTEGER, "1", "entre 0 y 99999999", "20", 0},
    {11, "CodigoProducto", "Código Producto/Servicio"_cp437, STRING, "", "", "779123456789", 0},
    {12, "CodigoInterno", "Código interno"_cp437, STRING, "", "", "C1130", 0},
    {13, "UnidadMedida", "Código unidad de medida"_cp437, ENUM, "Unidad", "", "Pack", 0, L::UnidadesMedida},
};
// A single row at 1 in the last integer. ImprimirDescuentoItemOut,
// ImprimirAnticipoBonificacionEnvasesOut and AnularItemOut repeat it word for word.
// ImprimirAjusteOut uses the same row and adds CantidadIVAs after it.
constexpr FieldOutRow ImprimirItemOut[] = {
    {0, "IndiceAuditoria", "Indice de auditoría electrónica"_cp437, 1},
};

// Four fields. Monto allows 9 integer and 2 decimal digits, the same text limit used by the amount
// fields of the adjustment, other-tax and payment inputs.
constexpr FieldInRow ImprimirDescuentoItemIn[] = {
    {0, "Descripcion", "Descripción"_cp437, STRING, "", "", "Super oferta semanal", 0},
    {1, "Monto", "Monto del Descuento", REAL, "", "máximo 9 enteros y 2 decimales"_cp437, "15.00", 0},
    {2, "ModoDisplay", "Uso del display de cleinte", ENUM, "DisplayNo", "", "DisplayNo", 0, L::ModosDeDisplay},
    {3, "ModoBaseTotal", "Operación por monto Base o por monto Total"_cp437, ENUM, "", "", "ModoPrecioTotal", 0, L::ModosDePrecio},
};
// The same single IndiceAuditoria row as ImprimirItemOut.
constexpr FieldOutRow ImprimirDescuentoItemOut[] = {
    {0, "IndiceAuditoria", "Indice de auditoría electrónica"_cp437, 1},
};

// Ten fields. It reuses the tax fields of ImprimirItemIn (CondicionIVA, AlicuotaIVA,
// TipoImpuestoInterno and MagnitudImpuestoInterno, with the same digit limits). It adds an
// Operacion ENUM over L::TiposDeOperacionesGlobalesIVA, where ImprimirAjusteIn uses
// L::TiposDeAjustes instead.
constexpr FieldInRow ImprimirAnticipoBonificacionEnvasesIn[] = {
    {0, "Descripcion", "Descripción"_cp437, STRING, "", "", "Recargo Financiero", 0},
    {1, "Monto", "Monto de la operación"_cp437, REAL, "", "máximo 9 enteros y 2 decimales"_cp437, "12.50", 0},
    {2, "CondicionIVA", "Código de condición IVA"_cp437, ENUM, "Gravado", "", "Gravado", 0, L::CondicionesIVA},
    {3, "AlicuotaIVA", "Alícuota de IVA (nn.nn)"_cp437, REAL, "0.00", "máximo 2 enteros y 2 decimales"_cp437, "21.00", 0},
    {4, "TipoImpuestoInterno", "Tipo de Impuesto Interno", ENUM, "IIVariableKIVA", "", "0", 0, L::ModosDeImpuestosInternos},
    {5, "MagnitudImpuestoInterno", "Magnitud del Impuesto Interno -coeficiente/monto/porcentaje-", REAL, "", "máximo 9 enteros y 8 decimales"_cp437, "0.00", 0},
    {6, "ModoDisplay", "Uso del display de cliente", ENUM, "DisplayNo", "", "0", 0, L::ModosDeDisplay},
    {7, "ModoBaseTotal", "Operación por monto Base o por monto Total"_cp437, ENUM, "", "", "ModoPrecioTotal", 0, L::ModosDePrecio},
    {8, "CodigoProducto", "Código Producto/Servicio"_cp437, STRING, "", "", "7790001001047", 0},
    {9, "Operacion", "Identificador de Operación"_cp437, ENUM, "", "", "R", 0, L::TiposDeOperacionesGlobalesIVA},
};
// The same single IndiceAuditoria row as ImprimirItemOut.
constexpr FieldOutRow ImprimirAnticipoBonificacionEnvasesOut[] = {
    {0, "IndiceAuditoria", "Indice de auditoría electrónica"_cp437, 1},
};

// Six fields: the amount, display and base/total fields of ImprimirDescuentoItemIn, plus
// CodigoProducto and an Operacion ENUM over L::TiposDeAjustes. It has none of the IVA or
// internal-tax fields found in ImprimirAnticipoBonificacionEnvasesIn.
constexpr FieldInRow ImprimirAjusteIn[] = {
    {0, "Descripcion", "Descripción"_cp437, STRING, "", "", "Promoción Fidelidad"_cp437, 0},
    {1, "Monto", "Monto de la operación"_cp437, REAL, "", "máximo 9 enteros y 2 decimales"_cp437, "18.00", 0},
    {2, "ModoDisplay", "Uso del display de cliente", ENUM, "DisplayNo", "", "DisplayNo", 0, L::ModosDeDisplay},
    {3, "ModoBaseTotal", "Operación por monto Base o por monto Total"_cp437, ENUM, "", "", "ModoPrecioTotal", 0, L::ModosDePrecio},
    {4, "CodigoProducto", "Código Producto/Servicio"_cp437, STRING, "", "", "7790001001030", 0},
    {5, "Operacion", "Identificador de Operación"_cp437, ENUM, "", "", "AjusteNeg", 0, L::TiposDeAjustes},
};
// Two rows, both at 1 in the last integer. This is the only Imprimir* answer here that returns
// more than IndiceAuditoria.
constexpr FieldOutRow ImprimirAjusteOut[] = {
    {0, "IndiceAuditoria", "Indice de auditoría electrónica"_cp437, 1},
    {1, "CantidadIVAs", "Cantidad de IVAs", 1},
};

// Four fields with no display mode. Codigo takes its options from L::TiposTributos, and
// BaseImponible and Importe share the 9+2 digit limit. The command row gives ImprimirOtrosTributos
// no output table.
constexpr FieldInRow ImprimirOtrosTributosIn[] = {
    {0, "Codigo", "Identificador de código de otros tributos"_cp437, ENUM, "", "", "PercepcionImpuestosMunicipales", 0, L::TiposTributos},
    {1, "Descripcion", "Descripción"_cp437, STRING, "", "", "Percepción municipal"_cp437, 0},
    {2, "BaseImponible", "Base imponible", REAL, "", "máximo 9 enteros y 2 decimales"_cp437, "50.00", 0},
    {3, "Importe", "Importe", REAL, "", "máximo 9 enteros y 2 decimales"_cp437, "3.00", 0},
};

// A single STRING field. The command row gives ImprimirConceptoRecibo no output table.
constexpr FieldInRow ImprimirConceptoReciboIn[] = {
    {0, "Descripcion", "Descripción Concepto Recibo"_cp437, STRING, "", "", "Pago expensas Febrero 2015.", 0},
};

// Two ENUM fields whose fifth strings equal their seventh strings: NoImprimeSubtotal and
// DisplayNo.
constexpr FieldInRow ConsultarSubtotalIn[] = {
    {0, "Impresion", "Impresión del subtotal"_cp437, ENUM, "NoImprimeSubtotal", "", "NoImprimeSubtotal", 0, L::ImpresionSubtotal},
    {1, "ModoDisplay", "Uso de display de cliente", ENUM, "DisplayNo", "", "DisplayNo", 0, L::ModosDeDisplay},
};
// Eight flat rows. Only AjusteRedondeo, the last row, is at 1 in the last integer.
constexpr FieldOutRow ConsultarSubtotalOut[] = {
    {0, "CantidadItems", "Cantidad de items vendidos", 0},
    {1, "Subtotal", "Subtotal", 0},
    {2, "MontoIVA", "Monto de IVA acumulado", 0},
    {3, "MontoPagado", "Monto pagado", 0},
    {4, "MontoOtrosTributos", "Monto acumulado de otros tributos", 0},
    {5, "MontoImpInternos", "Monto acumulado de impuestos internos", 0},
    {6, "MontoBase", "Monto acumulado de bases imponibles", 0},
    {7, "AjusteRedondeo", "Diferencia entre los totales internos y lo impreso", 1},
};

// Nine fields. Cuotas is the only INTEGER, with fifth string "0" and text range 0–99. Referencia,
// the last field, is the only one at 1. CodigoFormaPago draws from L::TiposPago, while Operacion
// uses the separate list L::ModosDePago.
constexpr FieldInRow ImprimirPagoIn[] = {
    {0, "Descripcion", "Descripción"_cp437, STRING, "", "", "Tarjeta de Crédito"_cp437, 0},
    {1, "Monto", "Monto", REAL, "", "máximo 9 enteros y 2 decimales"_cp437, "200.00", 0},
    {2, "Operacion", "Identificador de operación carga/anulación de pago"_cp437, ENUM, "", "", "Pagar", 0, L::ModosDePago},
    {3, "ModoDisplay", "Uso del display de cliente", ENUM, "DisplayNo", "", "DisplayNo", 0, L::ModosDeDisplay},
    {4, "DescripcionAdicional", "Descripción adicional"_cp437, STRING, "", "", "Nro.: *******3245", 0},
    {5, "CodigoFormaPago", "Identificación de la forma de pago"_cp437, ENUM, "Efectivo", "", "TarjetaDeCredito", 0, L::TiposPago},
    {6, "Cuotas", "Cuotas", INTEGER, "0", "entre 0 y 99", "6", 0},
    {7, "Cupones", "Cupón/cupones vinculados"_cp437, STRING, "", "", "12345678", 0},
    {8, "Referencia", "Número de referencia"_cp437, STRING, "", "", "ABC123", 1},
};
// A single row, Saldo, at 0.
constexpr FieldOutRow ImprimirPagoOut[] = {
    {0, "Saldo", "Saldo", 0},
};

// Copias has the text range 0–99 and fifth string "0". DireccionEMail is a plain STRING with no
// format stated in the row.
constexpr FieldInRow CerrarDocumentoIn[] = {
    {0, "Copias", "Cantidad de copias", INTEGER, "0", "entre 0 y 99", "2", 0},
    {1, "DireccionEMail", "Dirección de correo electrónico"_cp437, STRING, "", "", "cliente@example.com", 0},
};
// NumeroComprobante and CantidadDePaginas are at 0, and IndiceAuditoria is last at 1. This follows
// the same ordering as AbrirDocumentoOut.
constexpr FieldOutRow CerrarDocumentoOut[] = {
    {0, "NumeroComprobante", "Número de comprobante"_cp437, 0},
    {1, "CantidadDePaginas", "Cantidad de páginas del comprobante"_cp437, 0},
    {2, "IndiceAuditoria", "Número de orden del documento dentro de la jornada fiscal"_cp437, 1},
};

// The same shape as ImprimirTextoFiscalIn; only the descriptions and the seventh strings differ.
constexpr FieldInRow ImprimirTextoGenericoIn[] = {
    {0, "Atributos", "Atributos del texto", BITFIELD, "", "", "Negrita", 0, L::AtributosDeTexto},
    {1, "Texto", "Texto a imprimir", STRING, "", "", "Listado de Reposición"_cp437, 0},
    {2, "ModoDisplay", "Uso del display de cliente", ENUM, "DisplayNo", "", "DisplayNo", 0, L::ModosDeDisplay},
};

// IndiceAuditoria has the name and description of the IndiceAuditoria answers from ImprimirItem
// and related commands, with text range 0–99999. IndiceDiscriminacionIVA has fifth string "0" and
// text range 0–99.
constexpr FieldInRow ConsultarInformacionAritmeticaIn[] = {
    {0, "IndiceAuditoria", "Indice de auditoría electrónica"_cp437, INTEGER, "", "entre 0 y 99999", "1", 0},
    {1, "IndiceDiscriminacionIVA", "Indice de discriminación para prorrateos"_cp437, INTEGER, "0", "entre 0 y 99", "2", 0},
};
// Fourteen flat rows. Rows 5–9 are the accumulated amounts that the descriptions call real. Rows
// 10–13 repeat IVA, internal taxes, base and total as printed, so the two sets can be compared row
// by row.
constexpr FieldOutRow ConsultarInformacionAritmeticaOut[] = {
    {0, "Cantidad", "Cantidad de ítems"_cp437, 0},
    {1, "PrecioUnitarioBase", "Precio unitario sin impuestos", 0},
    {2, "PrecioUnitarioTotal", "Precio unitario con impuestos incluidos", 0},
    {3, "CondicionIVA", "Condición de IVA"_cp437, 0},
    {4, "TasaIVA", "Tasa de IVA aplicada, vacío si no aplica"_cp437, 0},
    {5, "MontoIVA", "Monto de IVA total real acumulado", 0},
    {6, "MontoImpuestosInternos", "Monto de impuestos internos total real acumulado", 0},
    {7, "ImpuestosInternosFijos", "Es impuesto interno fijo", 0},
    {8, "MontoBase", "Monto final real acumulado sin impuestos incluidos", 0},
    {9, "MontoTotal", "Monto final real acumulado con impuestos incluidos", 0},
    {10, "MontoIVAImpreso", "Monto de IVA total según impresión"_cp437, 0},
    {11, "MontoImpuestosInternosImpreso", "Monto de impuestos internos total según impresión"_cp437, 0},
    {12, "MontoBaseImpreso", "Monto final sin impuestos incluidos según impresión"_cp437, 0},
    {13, "MontoTotalImpreso", "Monto final con impuestos incluidos según impresión"_cp437, 0},
};

// The same IndiceAuditoria field as row 0 of ConsultarInformacionAritmeticaIn, with the same
// 0–99999 text range.
constexpr FieldInRow AnularItemIn[] = {
    {0, "IndiceAuditoria", "Indice de auditoría electrónica"_cp437, INTEGER, "", "entre 0 y 99999", "1", 0},
};
// The same single IndiceAuditoria row as ImprimirItemOut.
constexpr FieldOutRow AnularItemOut[] = {
    {0, "IndiceAuditoria", "Indice de auditoría electrónica"_cp437, 1},
};

// Two flat rows giving the maximum number of IVA rates and of other taxes for the document in
// progress.
constexpr FieldOutRow ConsultarCantidadIvasOtrosTributosOut[] = {
    {0, "CantidadAlicuotasIVA", "Cantidad máxima de alícuotas IVA soportadas"_cp437, 0},
    {1, "CantidadOtrosTributos", "Cantidad máxima de otros tributos soportados"_cp437, 0},
};

// Seventeen commands. The first fourteen use AnyEngine. The last three share one mask of seven
// engines, E620A through E680A. Cancelar has {} for both input and output.
constexpr CommandRow Commands[] = {
    {"ConsultarEstado", "Obtener estado actual de la impresora fiscal 2G", AnyEngine, ConsultarEstadoIn, ConsultarEstadoOut},
    {"AbrirDocumento", "Apertura de comprobante", AnyEngine, AbrirDocumentoIn, AbrirDocumentoOut},
    {"ImprimirTextoFiscal", "Línea de extensión de la descripción de un ítem"_cp437, AnyEngine, ImprimirTextoFiscalIn, {}},
    {"ImprimirItem", "Impresión de un ítem"_cp437, AnyEngine, ImprimirItemIn, ImprimirItemOut},
    {"ImprimirDescuentoItem", "Descuento sobre último ítem"_cp437, AnyEngine, ImprimirDescuentoItemIn, ImprimirDescuentoItemOut},
    {"ImprimirAnticipoBonificacionEnvases", "Cobro y descuento de anticipos, bonificaciones, recargos financieros y devolución de envases"_cp437, AnyEngine, ImprimirAnticipoBonificacionEnvasesIn, ImprimirAnticipoBonificacionEnvasesOut},
    {"ImprimirAjuste", "Ajuste/Bonificación general"_cp437, AnyEngine, ImprimirAjusteIn, ImprimirAjusteOut},
    {"ImprimirOtrosTributos", "Imprimir otros tributos (impuestos, percepciones, etc.)", AnyEngine, ImprimirOtrosTributosIn, {}},
    {"ImprimirConceptoRecibo", "Texto de líneas de recibos"_cp437, AnyEngine, ImprimirConceptoReciboIn, {}},
    {"ConsultarSubtotal", "Consulta de subtotal", AnyEngine, ConsultarSubtotalIn, ConsultarSubtotalOut},
    {"ImprimirPago", "Impresión de medios de pago"_cp437, AnyEngine, ImprimirPagoIn, ImprimirPagoOut},
    {"CerrarDocumento", "Cierre de comprobante", AnyEngine, CerrarDocumentoIn, CerrarDocumentoOut},
    {"ImprimirTextoGenerico", "Líneas de texto de Documento Genérico"_cp437, AnyEngine, ImprimirTextoGenericoIn, {}},
    {"Cancelar", "Cancelación de documento en curso"_cp437, AnyEngine, {}, {}},
    {"ConsultarInformacionAritmetica", "Obtener información aritmética de un ítem."_cp437, E620A | E650A | E660A | E661A | E670A | E671A | E680A, ConsultarInformacionAritmeticaIn, ConsultarInformacionAritmeticaOut},
    {"AnularItem", "Anular un ítem por índice"_cp437, E620A | E650A | E660A | E661A | E670A | E671A | E680A, AnularItemIn, AnularItemOut},
    {"ConsultarCantidadIvasOtrosTributos", "Consulta máxima cantidad de alícuotas IVA y de otros tributos del comprobante en curso"_cp437, E620A | E650A | E660A | E661A | E670A | E671A | E680A, {}, ConsultarCantidadIvasOtrosTributosOut},
};

}  // namespace

// Hands Commands to the caller under the group name "Comprobantes".
GroupTable Comprobantes() { return {"Comprobantes", Commands}; }

}  // namespace Vexa::Test::Tables
