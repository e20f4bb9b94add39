// Field-number constants and field operations of the commands of the texts, logos, QR code,
// customer and associated-document data, user-line zones and barcode.
#pragma once

#include <cstdint>

#include <vexa/argentina/campos_modelo_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ImprimirTextoGenerico {
// These numbers match those of ImprimirTextoFiscal, yet this command's operations read only its
// own table.
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_ATRIBUTOS = 0;
inline constexpr std::uint32_t IN_TEXTO = 1;
inline constexpr std::uint32_t IN_MODO_DISPLAY = 2;
}  // namespace ImprimirTextoGenerico

namespace ImprimirTextoPruebaPerifericos {
// There are only two input fields here, with no display-mode field 2.
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_ATRIBUTOS = 0;
inline constexpr std::uint32_t IN_TEXTO = 1;
}  // namespace ImprimirTextoPruebaPerifericos

namespace ConsultarDatosInicializacion {
// This command is answer-side only, with eight fields 0 through 7. The complete
// start-of-activities date is the last field, 7, after the responsibility field at 6.
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_CUIT = 0;
inline constexpr std::uint32_t OUT_RAZON_SOCIAL = 1;
inline constexpr std::uint32_t OUT_REGISTRO = 2;
inline constexpr std::uint32_t OUT_NUMERO_POS = 3;
inline constexpr std::uint32_t OUT_FECHA_INICIO_ACTIVIDADES = 4;
inline constexpr std::uint32_t OUT_ING_BRUTOS = 5;
inline constexpr std::uint32_t OUT_RESPONSABILIDAD_IVA = 6;
inline constexpr std::uint32_t OUT_FECHA_INICIO_ACTIVIDADES_COMPLETA = 7;
}  // namespace ConsultarDatosInicializacion

namespace CargarLogoAdicional {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_OPERACION = 0;
// The logo number is input field 1 here, behind the operation field. It is field 0 in
// EliminarLogoAdicional and CambiarLogoUsuario.
inline constexpr std::uint32_t IN_NUMERO_LOGO = 1;
inline constexpr std::uint32_t IN_INFORMACION = 2;
}  // namespace CargarLogoAdicional

namespace EliminarLogoAdicional {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_NUMERO_LOGO = 0;
}  // namespace EliminarLogoAdicional

namespace CambiarLogoUsuario {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_NUMERO_LOGO = 0;
}  // namespace CambiarLogoUsuario

namespace CrearCodigoQR {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_INFORMACION = 0;
}  // namespace CrearCodigoQR

namespace CargarLogoEmisor {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_OPERACION = 0;
// The operation comes first and the information second, as in CargarLogoAdicional but without the
// logo number, so the information is field 1 here.
inline constexpr std::uint32_t IN_INFORMACION = 1;
}  // namespace CargarLogoEmisor

namespace CargarDatosCliente {
VEXA_RG3561_CAMPOS_IN;
// The customer data takes eight input fields, 0 through 7. The three additional-data lines are 5,
// 6 and 7.
inline constexpr std::uint32_t IN_RAZON_SOCIAL = 0;
inline constexpr std::uint32_t IN_NUMERO_DOCUMENTO = 1;
inline constexpr std::uint32_t IN_RESPONSABILIDAD_IVA = 2;
inline constexpr std::uint32_t IN_TIPO_DOCUMENTO = 3;
inline constexpr std::uint32_t IN_DOMICILIO = 4;
inline constexpr std::uint32_t IN_DATOS_ADICIONALES_1 = 5;
inline constexpr std::uint32_t IN_DATOS_ADICIONALES_2 = 6;
inline constexpr std::uint32_t IN_DATOS_ADICIONALES_3 = 7;
}  // namespace CargarDatosCliente

namespace CargarDocumentoAsociado {
// The line number is input field 0, and the comprobante data follows as fields 1 through 4.
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_NUMERO_LINEA = 0;
inline constexpr std::uint32_t IN_CODIGO_COMPROBANTE = 1;
inline constexpr std::uint32_t IN_NUMERO_POS = 2;
inline constexpr std::uint32_t IN_NUMERO_COMPROBANTE = 3;
inline constexpr std::uint32_t IN_FECHA_COMPROBANTE = 4;
}  // namespace CargarDocumentoAsociado

namespace ConsultarDocumentoAsociado {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_NUMERO_LINEA = 0;
// In this answer the same comprobante data sits at 0 through 3, one lower than in
// CargarDocumentoAsociado's input, because the line number is input only.
inline constexpr std::uint32_t OUT_CODIGO_COMPROBANTE = 0;
inline constexpr std::uint32_t OUT_NUMERO_POS = 1;
inline constexpr std::uint32_t OUT_NUMERO_COMPROBANTE = 2;
inline constexpr std::uint32_t OUT_FECHA_COMPROBANTE = 3;
}  // namespace ConsultarDocumentoAsociado

namespace ConfigurarZona {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_NUMERO_LINEA = 0;
inline constexpr std::uint32_t IN_ATRIBUTOS = 1;
inline constexpr std::uint32_t IN_DESCRIPCION = 2;
// The station is input field 3 here but field 1 in ConsultarZona, where the description is not
// sent.
inline constexpr std::uint32_t IN_ESTACION = 3;
inline constexpr std::uint32_t IN_IDENTIFICADOR_ZONA = 4;
}  // namespace ConfigurarZona

namespace ConsultarZona {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_NUMERO_LINEA = 0;
inline constexpr std::uint32_t IN_ESTACION = 1;
inline constexpr std::uint32_t IN_IDENTIFICADOR_ZONA = 2;
// The answer numbers attributes and description 0 and 1, separately from the input fields of
// ConfigurarZona.
inline constexpr std::uint32_t OUT_ATRIBUTOS = 0;
inline constexpr std::uint32_t OUT_DESCRIPCION = 1;
inline constexpr std::uint32_t OUT_MAXIMA_CANTIDAD_LINEAS = 2;
}  // namespace ConsultarZona

namespace CargarCodigoBarras {
VEXA_RG3561_CAMPOS_IN;
// The four input fields run 0 through 3 in the order the input table must keep.
inline constexpr std::uint32_t IN_TIPO_CODIGO = 0;
inline constexpr std::uint32_t IN_NUMERO = 1;
inline constexpr std::uint32_t IN_IMPRIME_NUMERO = 2;
inline constexpr std::uint32_t IN_ALMACENA = 3;
}  // namespace CargarCodigoBarras

}  // namespace Vexa::Argentina::RG3561
