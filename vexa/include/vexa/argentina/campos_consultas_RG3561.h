// Field-number constants and field operations of the commands of the status and information
// queries.
#pragma once

#include <cstdint>

#include <vexa/argentina/campos_modelo_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ConsultarInformacionBloqueo {
// Output side only: the query takes no input and returns five fields numbered 0 to 4.
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_CODIGO_BLOQUEO = 0;
inline constexpr std::uint32_t OUT_DESCRIPCION = 1;
inline constexpr std::uint32_t OUT_CONTEXTO = 2;
inline constexpr std::uint32_t OUT_BLOQUEOS_ANTERIORES = 3;
inline constexpr std::uint32_t OUT_MAXIMA_CANTIDAD_BLOQUEOS = 4;
}  // namespace ConsultarInformacionBloqueo

namespace ConsultarCantidadIvasOtrosTributos {
// The two counts come back at 0 and 1, with no input fields.
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_CANTIDAD_ALICUOTAS_IVA = 0;
inline constexpr std::uint32_t OUT_CANTIDAD_OTROS_TRIBUTOS = 1;
}  // namespace ConsultarCantidadIvasOtrosTributos

namespace ConsultarParametroHardware {
// One input, the parameter at 0, yields four answer fields numbered 0 to 3.
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_PARAMETRO = 0;
inline constexpr std::uint32_t OUT_UNIDADES = 0;
inline constexpr std::uint32_t OUT_ACTUAL = 1;
inline constexpr std::uint32_t OUT_ACUMULADO = 2;
inline constexpr std::uint32_t OUT_REFERENCIA = 3;
}  // namespace ConsultarParametroHardware

namespace ConsultarVigenciaCertificados {
// Dates and hours of the validity window are separate fields, with the start at 1 and 2 and the
// end at 3 and 4. The two validity flags follow at 5 and 6.
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_NOMBRE = 0;
inline constexpr std::uint32_t OUT_FECHA_DESDE = 1;
inline constexpr std::uint32_t OUT_HORA_DESDE = 2;
inline constexpr std::uint32_t OUT_FECHA_HASTA = 3;
inline constexpr std::uint32_t OUT_HORA_HASTA = 4;
inline constexpr std::uint32_t OUT_CRT_VALIDO = 5;
inline constexpr std::uint32_t OUT_CADENA_AFIP_VALIDA = 6;
}  // namespace ConsultarVigenciaCertificados

namespace ConsultarInformacionAritmetica {
// Two inputs locate one item by audit index and IVA breakdown index. The answer has 14 fields,
// numbered 0 to 13.
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_INDICE_AUDITORIA = 0;
inline constexpr std::uint32_t IN_INDICE_DISCRIMINACION_IVA = 1;
inline constexpr std::uint32_t OUT_CANTIDAD = 0;
inline constexpr std::uint32_t OUT_PRECIO_UNITARIO_BASE = 1;
inline constexpr std::uint32_t OUT_PRECIO_UNITARIO_TOTAL = 2;
inline constexpr std::uint32_t OUT_CONDICION_IVA = 3;
inline constexpr std::uint32_t OUT_TASA_IVA = 4;
inline constexpr std::uint32_t OUT_MONTO_IVA = 5;
inline constexpr std::uint32_t OUT_MONTO_IMPUESTOS_INTERNOS = 6;
inline constexpr std::uint32_t OUT_IMPUESTOS_INTERNOS_FIJOS = 7;
inline constexpr std::uint32_t OUT_MONTO_BASE = 8;
inline constexpr std::uint32_t OUT_MONTO_TOTAL = 9;
// Fields 10 to 13 are the printed counterparts of fields 5, 6, 8 and 9, in that order.
// OUT_IMPUESTOS_INTERNOS_FIJOS at 7 has no printed counterpart.
inline constexpr std::uint32_t OUT_MONTO_IVA_IMPRESO = 10;
inline constexpr std::uint32_t OUT_MONTO_IMPUESTOS_INTERNOS_IMPRESO = 11;
inline constexpr std::uint32_t OUT_MONTO_BASE_IMPRESO = 12;
inline constexpr std::uint32_t OUT_MONTO_TOTAL_IMPRESO = 13;
}  // namespace ConsultarInformacionAritmetica

namespace ConsultarUltimaConexion {
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_IDENTIFICADOR_CONEXION = 0;
inline constexpr std::uint32_t OUT_FECHA = 1;
inline constexpr std::uint32_t OUT_HORA = 2;
}  // namespace ConsultarUltimaConexion

namespace AnularItem {
// The audit index goes in at input 0 and an audit index comes back at output 0. Both are 0 because
// input and output are counted apart.
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_INDICE_AUDITORIA = 0;
inline constexpr std::uint32_t OUT_INDICE_AUDITORIA = 0;
}  // namespace AnularItem

namespace ConsultarDatosFacturaElectronica {
// The answer has 13 fields, numbered 0 to 12. Observations take slots 6 to 8 and errors take 9 to
// 11, so the n-th one, counting from 1, is at OUT_OBSERVACIONES_1 + n - 1, for example 6 + 2 - 1 =
// 7 for the second observation.
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_CODIGO_AUTORIZACION = 0;
inline constexpr std::uint32_t OUT_TIPO_AUTORIZACION = 1;
inline constexpr std::uint32_t OUT_PUNTO_VENTA_AUTORIZACION = 2;
inline constexpr std::uint32_t OUT_VIGENCIA_DESDE = 3;
inline constexpr std::uint32_t OUT_VIGENCIA_HASTA = 4;
inline constexpr std::uint32_t OUT_NUMERO_COMPROBANTE_AUTORIZADO = 5;
inline constexpr std::uint32_t OUT_OBSERVACIONES_1 = 6;
inline constexpr std::uint32_t OUT_OBSERVACIONES_2 = 7;
inline constexpr std::uint32_t OUT_OBSERVACIONES_3 = 8;
inline constexpr std::uint32_t OUT_ERRORES_1 = 9;
inline constexpr std::uint32_t OUT_ERRORES_2 = 10;
inline constexpr std::uint32_t OUT_ERRORES_3 = 11;
inline constexpr std::uint32_t OUT_URL_COMPROBANTE = 12;
}  // namespace ConsultarDatosFacturaElectronica

namespace ConsultarEstadoFacturaElectronica {
// Output side only: five fields numbered 0 to 4, with the text description last.
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_MODO = 0;
inline constexpr std::uint32_t OUT_COMUNICACION_SERVIDOR_LOCAL = 1;
inline constexpr std::uint32_t OUT_COMUNICACION_SERVIDOR_AFIP = 2;
inline constexpr std::uint32_t OUT_SERVIDOR_AFIP_OPERANDO = 3;
inline constexpr std::uint32_t OUT_DESCRIPCION_ESTADO = 4;
}  // namespace ConsultarEstadoFacturaElectronica

}  // namespace Vexa::Argentina::RG3561
