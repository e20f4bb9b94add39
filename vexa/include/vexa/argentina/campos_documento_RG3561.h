// Field-number constants and field operations of the commands of the opening, filling, paying and closing a document, and the status query.
#pragma once

#include <cstdint>

#include <vexa/argentina/campos_modelo_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ConsultarEstado {
// The macro declares this namespace's table Campos, which a source file defines with Tabla. It
// also declares the five input-side operations that forward that table to the Detalle functions.
// The macro ends in a static_assert, so the semicolon after it is required.
VEXA_RG3561_CAMPOS_IN;
// The answer-side operations take the answer container because a table with layouts decides fields
// 1 and on from the value of field 0. The extern Campos this macro repeats is the same declaration
// the input macro makes, so one table serves both sides.
VEXA_RG3561_CAMPOS_OUT;
// Input fields and answer fields are numbered separately, each from 0. The same comprobante code
// is input field 0 here and answer field 3.
inline constexpr std::uint32_t IN_CODIGO_COMPROBANTE = 0;
// Tabla stops the build when a row's Numero is not its position: the row index, or the index plus
// 1 in a layout. So these constants must run 0, 1, 2… without gaps, in table order. Inserting a
// field renumbers every field after it.
inline constexpr std::uint32_t OUT_ESTADO_AUXILIAR = 0;
inline constexpr std::uint32_t OUT_ESTADO_INTERNO = 1;
inline constexpr std::uint32_t OUT_COMPROBANTE_EN_CURSO = 2;
inline constexpr std::uint32_t OUT_CODIGO_COMPROBANTE = 3;
inline constexpr std::uint32_t OUT_NUMERO_ULTIMO_COMPROBANTE = 4;
inline constexpr std::uint32_t OUT_CANTIDAD_EMITIDOS = 5;
inline constexpr std::uint32_t OUT_CANTIDAD_CANCELADOS = 6;
}  // namespace ConsultarEstado

namespace AbrirDocumento {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_CODIGO_COMPROBANTE = 0;
inline constexpr std::uint32_t OUT_NUMERO_COMPROBANTE = 0;
// The audit index is answer field 1 here, 0 in ImprimirItem and 2 in CerrarDocumento. Always read
// it through the command's own constant.
inline constexpr std::uint32_t OUT_INDICE_AUDITORIA = 1;
}  // namespace AbrirDocumento

namespace ImprimirTextoFiscal {
VEXA_RG3561_CAMPOS_IN;
// Only the input side is declared, so this namespace has no NombreCampoOut or other answer-side
// operations. The dispatching answer-side functions give null, false or UNKNOWN for this command.
inline constexpr std::uint32_t IN_ATRIBUTOS = 0;
inline constexpr std::uint32_t IN_TEXTO = 1;
inline constexpr std::uint32_t IN_MODO_DISPLAY = 2;
}  // namespace ImprimirTextoFiscal

namespace ImprimirItem {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
// Rows 0 through 13 of the input table must follow this order, with row 13 describing
// IN_UNIDAD_MEDIDA. A new field goes at the end as 14 unless the table rows move with it.
inline constexpr std::uint32_t IN_DESCRIPCION = 0;
inline constexpr std::uint32_t IN_CANTIDAD = 1;
inline constexpr std::uint32_t IN_PRECIO_UNITARIO = 2;
inline constexpr std::uint32_t IN_CONDICION_IVA = 3;
inline constexpr std::uint32_t IN_ALICUOTA_IVA = 4;
inline constexpr std::uint32_t IN_OPERACION_MONTO = 5;
inline constexpr std::uint32_t IN_TIPO_IMPUESTO_INTERNO = 6;
inline constexpr std::uint32_t IN_MAGNITUD_IMPUESTO_INTERNO = 7;
inline constexpr std::uint32_t IN_MODO_DISPLAY = 8;
inline constexpr std::uint32_t IN_MODO_BASE_TOTAL = 9;
inline constexpr std::uint32_t IN_UNIDAD_REFERENCIA = 10;
inline constexpr std::uint32_t IN_CODIGO_PRODUCTO = 11;
inline constexpr std::uint32_t IN_CODIGO_INTERNO = 12;
inline constexpr std::uint32_t IN_UNIDAD_MEDIDA = 13;
inline constexpr std::uint32_t OUT_INDICE_AUDITORIA = 0;
}  // namespace ImprimirItem

namespace ImprimirDescuentoItem {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_DESCRIPCION = 0;
inline constexpr std::uint32_t IN_MONTO = 1;
// The display mode is input field 2 here and in ImprimirAjuste, 6 in
// ImprimirAnticipoBonificacionEnvases and 8 in ImprimirItem. Shared meanings never share numbers
// across commands.
inline constexpr std::uint32_t IN_MODO_DISPLAY = 2;
inline constexpr std::uint32_t IN_MODO_BASE_TOTAL = 3;
inline constexpr std::uint32_t OUT_INDICE_AUDITORIA = 0;
}  // namespace ImprimirDescuentoItem

namespace ImprimirAnticipoBonificacionEnvases {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_DESCRIPCION = 0;
inline constexpr std::uint32_t IN_MONTO = 1;
inline constexpr std::uint32_t IN_CONDICION_IVA = 2;
inline constexpr std::uint32_t IN_ALICUOTA_IVA = 3;
inline constexpr std::uint32_t IN_TIPO_IMPUESTO_INTERNO = 4;
inline constexpr std::uint32_t IN_MAGNITUD_IMPUESTO_INTERNO = 5;
inline constexpr std::uint32_t IN_MODO_DISPLAY = 6;
inline constexpr std::uint32_t IN_MODO_BASE_TOTAL = 7;
inline constexpr std::uint32_t IN_CODIGO_PRODUCTO = 8;
inline constexpr std::uint32_t IN_OPERACION = 9;
inline constexpr std::uint32_t OUT_INDICE_AUDITORIA = 0;
}  // namespace ImprimirAnticipoBonificacionEnvases

namespace ImprimirAjuste {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_DESCRIPCION = 0;
inline constexpr std::uint32_t IN_MONTO = 1;
inline constexpr std::uint32_t IN_MODO_DISPLAY = 2;
inline constexpr std::uint32_t IN_MODO_BASE_TOTAL = 3;
inline constexpr std::uint32_t IN_CODIGO_PRODUCTO = 4;
inline constexpr std::uint32_t IN_OPERACION = 5;
inline constexpr std::uint32_t OUT_INDICE_AUDITORIA = 0;
// The answer has two fields: the audit index at 0 and this count at 1.
inline constexpr std::uint32_t OUT_CANTIDAD_IVAS = 1;
}  // namespace ImprimirAjuste

namespace ImprimirOtrosTributos {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_CODIGO = 0;
inline constexpr std::uint32_t IN_DESCRIPCION = 1;
inline constexpr std::uint32_t IN_BASE_IMPONIBLE = 2;
inline constexpr std::uint32_t IN_IMPORTE = 3;
}  // namespace ImprimirOtrosTributos

namespace ImprimirConceptoRecibo {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_DESCRIPCION = 0;
}  // namespace ImprimirConceptoRecibo

namespace ConsultarSubtotal {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
// The input side has two fields (0 and 1), and the answer side numbers its eight fields 0 through
// 7 on its own.
inline constexpr std::uint32_t IN_IMPRESION = 0;
inline constexpr std::uint32_t IN_MODO_DISPLAY = 1;
inline constexpr std::uint32_t OUT_CANTIDAD_ITEMS = 0;
inline constexpr std::uint32_t OUT_SUBTOTAL = 1;
inline constexpr std::uint32_t OUT_MONTO_IVA = 2;
inline constexpr std::uint32_t OUT_MONTO_PAGADO = 3;
inline constexpr std::uint32_t OUT_MONTO_OTROS_TRIBUTOS = 4;
inline constexpr std::uint32_t OUT_MONTO_IMP_INTERNOS = 5;
inline constexpr std::uint32_t OUT_MONTO_BASE = 6;
inline constexpr std::uint32_t OUT_AJUSTE_REDONDEO = 7;
}  // namespace ConsultarSubtotal

namespace ImprimirPago {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_DESCRIPCION = 0;
inline constexpr std::uint32_t IN_MONTO = 1;
inline constexpr std::uint32_t IN_OPERACION = 2;
inline constexpr std::uint32_t IN_MODO_DISPLAY = 3;
inline constexpr std::uint32_t IN_DESCRIPCION_ADICIONAL = 4;
inline constexpr std::uint32_t IN_CODIGO_FORMA_PAGO = 5;
inline constexpr std::uint32_t IN_CUOTAS = 6;
inline constexpr std::uint32_t IN_CUPONES = 7;
inline constexpr std::uint32_t IN_REFERENCIA = 8;
// The balance is the only answer field the constants name, so it sits at 0.
inline constexpr std::uint32_t OUT_SALDO = 0;
}  // namespace ImprimirPago

namespace CerrarDocumento {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
// The copy count is input field 0 and the e-mail address is field 1. The answer numbers the
// comprobante, page count and audit index 0, 1 and 2.
inline constexpr std::uint32_t IN_COPIAS = 0;
inline constexpr std::uint32_t IN_DIRECCION_E_MAIL = 1;
inline constexpr std::uint32_t OUT_NUMERO_COMPROBANTE = 0;
inline constexpr std::uint32_t OUT_CANTIDAD_DE_PAGINAS = 1;
inline constexpr std::uint32_t OUT_INDICE_AUDITORIA = 2;
}  // namespace CerrarDocumento

}  // namespace Vexa::Argentina::RG3561
