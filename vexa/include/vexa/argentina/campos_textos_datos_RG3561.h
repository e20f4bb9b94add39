// Field-number constants and field operations of the commands of the texts, logos, QR code, customer and associated-document data, user-line zones and barcode.
#pragma once

#include <cstdint>

#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ImprimirTextoGenerico {
VEXA_RG3561_CAMPOS_IN;
}  // namespace ImprimirTextoGenerico

namespace ImprimirTextoPruebaPerifericos {
VEXA_RG3561_CAMPOS_IN;
}  // namespace ImprimirTextoPruebaPerifericos

namespace ConsultarDatosInicializacion {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarDatosInicializacion

namespace CargarLogoAdicional {
VEXA_RG3561_CAMPOS_IN;
}  // namespace CargarLogoAdicional

namespace EliminarLogoAdicional {
VEXA_RG3561_CAMPOS_IN;
}  // namespace EliminarLogoAdicional

namespace CambiarLogoUsuario {
VEXA_RG3561_CAMPOS_IN;
}  // namespace CambiarLogoUsuario

namespace CrearCodigoQR {
VEXA_RG3561_CAMPOS_IN;
}  // namespace CrearCodigoQR

namespace CargarLogoEmisor {
VEXA_RG3561_CAMPOS_IN;
}  // namespace CargarLogoEmisor

namespace CargarDatosCliente {
VEXA_RG3561_CAMPOS_IN;
}  // namespace CargarDatosCliente

namespace CargarDocumentoAsociado {
VEXA_RG3561_CAMPOS_IN;
}  // namespace CargarDocumentoAsociado

namespace ConsultarDocumentoAsociado {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarDocumentoAsociado

namespace ConfigurarZona {
VEXA_RG3561_CAMPOS_IN;
}  // namespace ConfigurarZona

namespace ConsultarZona {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarZona

namespace CargarCodigoBarras {
VEXA_RG3561_CAMPOS_IN;
}  // namespace CargarCodigoBarras

}  // namespace Vexa::Argentina::RG3561
