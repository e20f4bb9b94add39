// Field-number constants and field operations of the commands of the configuration, mail server,
// deletable Z, copies, beneficiary and carrier, cashier.
#pragma once

#include <cstdint>

#include <vexa/argentina/campos_modelo_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ConfigurarImpresoraFiscal {
// Input side only, so setting a variable returns no fields. The variable sits at 0 and its value
// at 1.
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_VARIABLE = 0;
inline constexpr std::uint32_t IN_VALOR = 1;
}  // namespace ConfigurarImpresoraFiscal

namespace ConsultarConfiguracionImpresoraFiscal {
// The query names a variable at input 0 and gets its value back at output 0, matching the layout
// ConfigurarImpresoraFiscal writes.
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_VARIABLE = 0;
inline constexpr std::uint32_t OUT_VALOR = 0;
}  // namespace ConsultarConfiguracionImpresoraFiscal

namespace ConsultarCapacidadesImpresoraFiscal {
// Three inputs pick the capability, the station and the voucher code. The single answer field 0
// holds the value.
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_CAPACIDAD = 0;
inline constexpr std::uint32_t IN_ESTACION = 1;
inline constexpr std::uint32_t IN_CODIGO_COMPROBANTE = 2;
inline constexpr std::uint32_t OUT_VALOR = 0;
}  // namespace ConsultarCapacidadesImpresoraFiscal

namespace ConfigurarServidorCorreo {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_DIRECCION_IP = 0;
inline constexpr std::uint32_t IN_PUERTO = 1;
inline constexpr std::uint32_t IN_DIRECCION_REMITENTE = 2;
inline constexpr std::uint32_t IN_USUARIO = 3;
inline constexpr std::uint32_t IN_CLAVE = 4;
}  // namespace ConfigurarServidorCorreo

namespace ConsultarConfiguracionServidorCorreo {
// The five answer fields use the same numbers 0 to 4 as ConfigurarServidorCorreo's inputs, so a
// value read at OUT_USUARIO can be sent back at IN_USUARIO.
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_DIRECCION_IP = 0;
inline constexpr std::uint32_t OUT_PUERTO = 1;
inline constexpr std::uint32_t OUT_DIRECCION_REMITENTE = 2;
inline constexpr std::uint32_t OUT_USUARIO = 3;
inline constexpr std::uint32_t OUT_CLAVE = 4;
}  // namespace ConsultarConfiguracionServidorCorreo

namespace EnviarDocumentoCorreo {
// This command and CopiarComprobante identify the document by the same pair of inputs at 0 and 1.
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_CODIGO_COMPROBANTE = 0;
inline constexpr std::uint32_t IN_NUMERO_COMPROBANTE = 1;
inline constexpr std::uint32_t IN_DIRECCION_E_MAIL = 2;
}  // namespace EnviarDocumentoCorreo

namespace ConfigurarZetaBorrable {
// The Z number written at input 0 is what ConsultarZetaBorrable reads back at output 0.
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_NUMERO_ZETA = 0;
}  // namespace ConfigurarZetaBorrable

namespace ConsultarZetaBorrable {
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_NUMERO_ZETA = 0;
}  // namespace ConsultarZetaBorrable

namespace CopiarComprobante {
// Besides the two identifying inputs, input 2 is IN_IMPRIMIR. The answer returns two fields at 0
// and 1.
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_CODIGO_COMPROBANTE = 0;
inline constexpr std::uint32_t IN_NUMERO_COMPROBANTE = 1;
inline constexpr std::uint32_t IN_IMPRIMIR = 2;
inline constexpr std::uint32_t OUT_ZETA = 0;
inline constexpr std::uint32_t OUT_INDICE = 1;
}  // namespace CopiarComprobante

namespace CargarBeneficiario {
// The same names carry different numbers here and in CargarTransportista: IN_NUMERO_DOCUMENTO is 1
// here and 5 there, IN_TIPO_DOCUMENTO is 2 and 4, and IN_DOMICILIO is 3 and 2. Each constant must
// therefore be taken from its own command's namespace.
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_RAZON_SOCIAL = 0;
inline constexpr std::uint32_t IN_NUMERO_DOCUMENTO = 1;
inline constexpr std::uint32_t IN_TIPO_DOCUMENTO = 2;
inline constexpr std::uint32_t IN_DOMICILIO = 3;
}  // namespace CargarBeneficiario

namespace CargarTransportista {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_RAZON_SOCIAL = 0;
inline constexpr std::uint32_t IN_CUIT = 1;
inline constexpr std::uint32_t IN_DOMICILIO = 2;
inline constexpr std::uint32_t IN_NOMBRE_CHOFER = 3;
inline constexpr std::uint32_t IN_TIPO_DOCUMENTO = 4;
inline constexpr std::uint32_t IN_NUMERO_DOCUMENTO = 5;
// Two separate domain fields, 6 and 7, close the eight inputs numbered 0 to 7.
inline constexpr std::uint32_t IN_DOMINIO_1 = 6;
inline constexpr std::uint32_t IN_DOMINIO_2 = 7;
}  // namespace CargarTransportista

namespace OperacionCajero {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_NUMERO_CAJERO = 0;
inline constexpr std::uint32_t IN_NOMBRE_CAJERO = 1;
inline constexpr std::uint32_t IN_OPERACION = 2;
}  // namespace OperacionCajero

namespace ConsultarEstadoECR {
// The answer's fields 0 and 1 match OperacionCajero's inputs 0 and 1. OperacionCajero's input 2,
// the operation, has no counterpart in this answer.
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_NUMERO_CAJERO = 0;
inline constexpr std::uint32_t OUT_NOMBRE_CAJERO = 1;
}  // namespace ConsultarEstadoECR

}  // namespace Vexa::Argentina::RG3561
