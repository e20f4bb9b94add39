// Field tables of the commands of the opening, filling, paying and closing a document, and the status query.
#include <vexa/argentina/campos_documento_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ConsultarEstado {

// Here CodigoComprobante carries "NoDocumento" as its fifth string, while the same row in
// AbrirDocumento has none.
constexpr CampoIn In[] = {
    {IN_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, &TipoDe<AFIP::TiposComprobante>, "NoDocumento"},
};
// EstadoAuxiliar is typed BITFIELD rather than ENUM. ComprobanteEnCurso and CodigoComprobante both
// draw on AFIP::TiposComprobante, and the last three rows are INTEGER.
constexpr CampoOut Out[] = {
    {OUT_ESTADO_AUXILIAR, "EstadoAuxiliar", BITFIELD, &TipoDe<Trelk_Funcs::EstadoAuxiliar>},
    {OUT_ESTADO_INTERNO, "EstadoInterno", ENUM, &TipoDe<Trelk_Funcs::EstadosFiscales>},
    {OUT_COMPROBANTE_EN_CURSO, "ComprobanteEnCurso", ENUM, &TipoDe<AFIP::TiposComprobante>},
    {OUT_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, &TipoDe<AFIP::TiposComprobante>},
    {OUT_NUMERO_ULTIMO_COMPROBANTE, "NumeroUltimoComprobante", INTEGER},
    {OUT_CANTIDAD_EMITIDOS, "CantidadEmitidos", INTEGER},
    {OUT_CANTIDAD_CANCELADOS, "CantidadCancelados", INTEGER},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace ConsultarEstado

namespace AbrirDocumento {

constexpr CampoIn In[] = {
    {IN_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, &TipoDe<AFIP::TiposComprobante>},
};
// NumeroComprobante and IndiceAuditoria reappear, with the same identifiers, among
// CerrarDocumento's outputs.
constexpr CampoOut Out[] = {
    {OUT_NUMERO_COMPROBANTE, "NumeroComprobante", INTEGER},
    {OUT_INDICE_AUDITORIA, "IndiceAuditoria", INTEGER},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace AbrirDocumento

namespace ImprimirTextoFiscal {

// These rows match ImprimirTextoGenerico. Atributos is a BITFIELD whose fifth string is "", and
// Texto is the only row without one.
constexpr CampoIn In[] = {
    {IN_ATRIBUTOS, "Atributos", BITFIELD, &TipoDe<Trelk_Funcs::AtributosDeTexto>, ""},
    {IN_TEXTO, "Texto", STRING},
    {IN_MODO_DISPLAY, "ModoDisplay", ENUM, &TipoDe<Trelk_Funcs::ModosDeDisplay>, "DisplayNo"},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace ImprimirTextoFiscal

namespace ImprimirItem {

// Six of the fourteen rows have no fifth string: Descripcion, Cantidad, PrecioUnitario,
// OperacionMonto, MagnitudImpuestoInterno and ModoBaseTotal. Numeric fifth strings are written as
// text, for example "0.00" for AlicuotaIVA and "1" for UnidadReferencia.
constexpr CampoIn In[] = {
    {IN_DESCRIPCION, "Descripcion", STRING},
    {IN_CANTIDAD, "Cantidad", REAL},
    {IN_PRECIO_UNITARIO, "PrecioUnitario", REAL},
    {IN_CONDICION_IVA, "CondicionIVA", ENUM, &TipoDe<AFIP::CondicionesIVA>, "Gravado"},
    {IN_ALICUOTA_IVA, "AlicuotaIVA", REAL, nullptr, "0.00"},
    {IN_OPERACION_MONTO, "OperacionMonto", ENUM, &TipoDe<Trelk_Funcs::ModosDeMonto>},
    {IN_TIPO_IMPUESTO_INTERNO, "TipoImpuestoInterno", ENUM, &TipoDe<Trelk_Funcs::ModosDeImpuestosInternos>, "IIVariableKIVA"},
    {IN_MAGNITUD_IMPUESTO_INTERNO, "MagnitudImpuestoInterno", REAL},
    {IN_MODO_DISPLAY, "ModoDisplay", ENUM, &TipoDe<Trelk_Funcs::ModosDeDisplay>, "DisplayNo"},
    {IN_MODO_BASE_TOTAL, "ModoBaseTotal", ENUM, &TipoDe<Trelk_Funcs::ModosDePrecio>},
    {IN_UNIDAD_REFERENCIA, "UnidadReferencia", INTEGER, nullptr, "1"},
    {IN_CODIGO_PRODUCTO, "CodigoProducto", STRING, nullptr, ""},
    {IN_CODIGO_INTERNO, "CodigoInterno", STRING, nullptr, ""},
    {IN_UNIDAD_MEDIDA, "UnidadMedida", ENUM, &TipoDe<AFIP::UnidadesMedida>, "Unidad"},
};
// IndiceAuditoria is the only output, as in ImprimirDescuentoItem and
// ImprimirAnticipoBonificacionEnvases.
constexpr CampoOut Out[] = {
    {OUT_INDICE_AUDITORIA, "IndiceAuditoria", INTEGER},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace ImprimirItem

namespace ImprimirDescuentoItem {

// These rows are a subset of ImprimirItem's, with Monto in place of Cantidad and PrecioUnitario.
// ModoDisplay keeps "DisplayNo" and ModoBaseTotal keeps no fifth string.
constexpr CampoIn In[] = {
    {IN_DESCRIPCION, "Descripcion", STRING},
    {IN_MONTO, "Monto", REAL},
    {IN_MODO_DISPLAY, "ModoDisplay", ENUM, &TipoDe<Trelk_Funcs::ModosDeDisplay>, "DisplayNo"},
    {IN_MODO_BASE_TOTAL, "ModoBaseTotal", ENUM, &TipoDe<Trelk_Funcs::ModosDePrecio>},
};
constexpr CampoOut Out[] = {
    {OUT_INDICE_AUDITORIA, "IndiceAuditoria", INTEGER},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace ImprimirDescuentoItem

namespace ImprimirAnticipoBonificacionEnvases {

// The CondicionIVA, AlicuotaIVA and TipoImpuestoInterno rows repeat ImprimirItem's rows and fifth
// strings. Operacion here takes Trelk_Funcs::TiposDeOperacionesGlobalesIVA.
constexpr CampoIn In[] = {
    {IN_DESCRIPCION, "Descripcion", STRING},
    {IN_MONTO, "Monto", REAL},
    {IN_CONDICION_IVA, "CondicionIVA", ENUM, &TipoDe<AFIP::CondicionesIVA>, "Gravado"},
    {IN_ALICUOTA_IVA, "AlicuotaIVA", REAL, nullptr, "0.00"},
    {IN_TIPO_IMPUESTO_INTERNO, "TipoImpuestoInterno", ENUM, &TipoDe<Trelk_Funcs::ModosDeImpuestosInternos>, "IIVariableKIVA"},
    {IN_MAGNITUD_IMPUESTO_INTERNO, "MagnitudImpuestoInterno", REAL},
    {IN_MODO_DISPLAY, "ModoDisplay", ENUM, &TipoDe<Trelk_Funcs::ModosDeDisplay>, "DisplayNo"},
    {IN_MODO_BASE_TOTAL, "ModoBaseTotal", ENUM, &TipoDe<Trelk_Funcs::ModosDePrecio>},
    {IN_CODIGO_PRODUCTO, "CodigoProducto", STRING, nullptr, ""},
    {IN_OPERACION, "Operacion", ENUM, &TipoDe<Trelk_Funcs::TiposDeOperacionesGlobalesIVA>},
};
constexpr CampoOut Out[] = {
    {OUT_INDICE_AUDITORIA, "IndiceAuditoria", INTEGER},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace ImprimirAnticipoBonificacionEnvases

namespace ImprimirAjuste {

// Operacion uses Trelk_Funcs::TiposDeAjustes here, ModosDePago in ImprimirPago and
// OperacionesCajero in OperacionCajero. The allowed values of IN_OPERACION therefore come from
// each command's row, not from the identifier.
constexpr CampoIn In[] = {
    {IN_DESCRIPCION, "Descripcion", STRING},
    {IN_MONTO, "Monto", REAL},
    {IN_MODO_DISPLAY, "ModoDisplay", ENUM, &TipoDe<Trelk_Funcs::ModosDeDisplay>, "DisplayNo"},
    {IN_MODO_BASE_TOTAL, "ModoBaseTotal", ENUM, &TipoDe<Trelk_Funcs::ModosDePrecio>},
    {IN_CODIGO_PRODUCTO, "CodigoProducto", STRING, nullptr, ""},
    {IN_OPERACION, "Operacion", ENUM, &TipoDe<Trelk_Funcs::TiposDeAjustes>},
};
// Unlike the other line-level commands, this reply adds CantidadIVAs after IndiceAuditoria.
constexpr CampoOut Out[] = {
    {OUT_INDICE_AUDITORIA, "IndiceAuditoria", INTEGER},
    {OUT_CANTIDAD_IVAS, "CantidadIVAs", INTEGER},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace ImprimirAjuste

namespace ImprimirOtrosTributos {

// No row carries a fifth string, and the command has no output table.
constexpr CampoIn In[] = {
    {IN_CODIGO, "Codigo", ENUM, &TipoDe<AFIP::TiposTributos>},
    {IN_DESCRIPCION, "Descripcion", STRING},
    {IN_BASE_IMPONIBLE, "BaseImponible", REAL},
    {IN_IMPORTE, "Importe", REAL},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace ImprimirOtrosTributos

namespace ImprimirConceptoRecibo {

constexpr CampoIn In[] = {
    {IN_DESCRIPCION, "Descripcion", STRING},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace ImprimirConceptoRecibo

namespace ConsultarSubtotal {

// Both inputs carry fifth strings, "NoImprimeSubtotal" and "DisplayNo".
constexpr CampoIn In[] = {
    {IN_IMPRESION, "Impresion", ENUM, &TipoDe<Trelk_Funcs::ImpresionSubtotal>, "NoImprimeSubtotal"},
    {IN_MODO_DISPLAY, "ModoDisplay", ENUM, &TipoDe<Trelk_Funcs::ModosDeDisplay>, "DisplayNo"},
};
// CantidadItems is REAL, not INTEGER, while the count fields in other replies are INTEGER. All
// eight rows are REAL.
constexpr CampoOut Out[] = {
    {OUT_CANTIDAD_ITEMS, "CantidadItems", REAL},
    {OUT_SUBTOTAL, "Subtotal", REAL},
    {OUT_MONTO_IVA, "MontoIVA", REAL},
    {OUT_MONTO_PAGADO, "MontoPagado", REAL},
    {OUT_MONTO_OTROS_TRIBUTOS, "MontoOtrosTributos", REAL},
    {OUT_MONTO_IMP_INTERNOS, "MontoImpInternos", REAL},
    {OUT_MONTO_BASE, "MontoBase", REAL},
    {OUT_AJUSTE_REDONDEO, "AjusteRedondeo", REAL},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace ConsultarSubtotal

namespace ImprimirPago {

// The first three rows have no fifth string, and all six after them do. Operacion uses
// Trelk_Funcs::ModosDePago, while CodigoFormaPago uses AFIP::TiposPago with "Efectivo".
constexpr CampoIn In[] = {
    {IN_DESCRIPCION, "Descripcion", STRING},
    {IN_MONTO, "Monto", REAL},
    {IN_OPERACION, "Operacion", ENUM, &TipoDe<Trelk_Funcs::ModosDePago>},
    {IN_MODO_DISPLAY, "ModoDisplay", ENUM, &TipoDe<Trelk_Funcs::ModosDeDisplay>, "DisplayNo"},
    {IN_DESCRIPCION_ADICIONAL, "DescripcionAdicional", STRING, nullptr, ""},
    {IN_CODIGO_FORMA_PAGO, "CodigoFormaPago", ENUM, &TipoDe<AFIP::TiposPago>, "Efectivo"},
    {IN_CUOTAS, "Cuotas", INTEGER, nullptr, "0"},
    {IN_CUPONES, "Cupones", STRING, nullptr, ""},
    {IN_REFERENCIA, "Referencia", STRING, nullptr, ""},
};
// The single reply row Saldo is REAL.
constexpr CampoOut Out[] = {
    {OUT_SALDO, "Saldo", REAL},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace ImprimirPago

namespace CerrarDocumento {

// Both inputs carry fifth strings: "0" for the INTEGER Copias and "" for DireccionEMail.
constexpr CampoIn In[] = {
    {IN_COPIAS, "Copias", INTEGER, nullptr, "0"},
    {IN_DIRECCION_E_MAIL, "DireccionEMail", STRING, nullptr, ""},
};
// The reply holds three INTEGER rows; NumeroComprobante and IndiceAuditoria also appear in
// AbrirDocumento's reply.
constexpr CampoOut Out[] = {
    {OUT_NUMERO_COMPROBANTE, "NumeroComprobante", INTEGER},
    {OUT_CANTIDAD_DE_PAGINAS, "CantidadDePaginas", INTEGER},
    {OUT_INDICE_AUDITORIA, "IndiceAuditoria", INTEGER},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace CerrarDocumento

}  // namespace Vexa::Argentina::RG3561
