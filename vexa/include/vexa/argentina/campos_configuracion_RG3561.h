// Field-number constants and field operations of the commands of the configuration, mail server, deletable Z, copies, beneficiary and carrier, cashier.
#pragma once

#include <cstdint>

#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ConfigurarImpresoraFiscal {
VEXA_RG3561_CAMPOS_IN;
}  // namespace ConfigurarImpresoraFiscal

namespace ConsultarConfiguracionImpresoraFiscal {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarConfiguracionImpresoraFiscal

namespace ConsultarCapacidadesImpresoraFiscal {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarCapacidadesImpresoraFiscal

namespace ConfigurarServidorCorreo {
VEXA_RG3561_CAMPOS_IN;
}  // namespace ConfigurarServidorCorreo

namespace ConsultarConfiguracionServidorCorreo {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarConfiguracionServidorCorreo

namespace EnviarDocumentoCorreo {
VEXA_RG3561_CAMPOS_IN;
}  // namespace EnviarDocumentoCorreo

namespace ConfigurarZetaBorrable {
VEXA_RG3561_CAMPOS_IN;
}  // namespace ConfigurarZetaBorrable

namespace ConsultarZetaBorrable {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarZetaBorrable

namespace CopiarComprobante {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
}  // namespace CopiarComprobante

namespace CargarBeneficiario {
VEXA_RG3561_CAMPOS_IN;
}  // namespace CargarBeneficiario

namespace CargarTransportista {
VEXA_RG3561_CAMPOS_IN;
}  // namespace CargarTransportista

namespace OperacionCajero {
VEXA_RG3561_CAMPOS_IN;
}  // namespace OperacionCajero

namespace ConsultarEstadoECR {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarEstadoECR

}  // namespace Vexa::Argentina::RG3561
