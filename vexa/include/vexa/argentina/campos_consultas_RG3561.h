// Field-number constants and field operations of the commands of the status and information queries.
#pragma once

#include <cstdint>

#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ConsultarInformacionBloqueo {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarInformacionBloqueo

namespace ConsultarCantidadIvasOtrosTributos {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarCantidadIvasOtrosTributos

namespace ConsultarParametroHardware {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarParametroHardware

namespace ConsultarVigenciaCertificados {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarVigenciaCertificados

namespace ConsultarInformacionAritmetica {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarInformacionAritmetica

namespace ConsultarUltimaConexion {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarUltimaConexion

namespace AnularItem {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
}  // namespace AnularItem

namespace ConsultarDatosFacturaElectronica {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarDatosFacturaElectronica

namespace ConsultarEstadoFacturaElectronica {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarEstadoFacturaElectronica

}  // namespace Vexa::Argentina::RG3561
