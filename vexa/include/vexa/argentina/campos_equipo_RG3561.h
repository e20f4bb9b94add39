// Field-number constants and field operations of the commands of the clock, issuer data, version, last error, reprint, paper, port speed and network.
#pragma once

#include <cstdint>

#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ConfigurarFechaHora {
VEXA_RG3561_CAMPOS_IN;
}  // namespace ConfigurarFechaHora

namespace ConsultarFechaHora {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarFechaHora

namespace CambiarCategoriaIVA {
VEXA_RG3561_CAMPOS_IN;
}  // namespace CambiarCategoriaIVA

namespace CambiarInscripIIBB {
VEXA_RG3561_CAMPOS_IN;
}  // namespace CambiarInscripIIBB

namespace CambiarFechaInicioActividades {
VEXA_RG3561_CAMPOS_IN;
}  // namespace CambiarFechaInicioActividades

namespace ConsultarVersion {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarVersion

namespace ConsultarUltimoError {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarUltimoError

namespace PedirReimpresion {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace PedirReimpresion

namespace AvanzarPapelEstacionTique {
VEXA_RG3561_CAMPOS_IN;
}  // namespace AvanzarPapelEstacionTique

namespace AvanzarPapelEstacionAuditoria {
VEXA_RG3561_CAMPOS_IN;
}  // namespace AvanzarPapelEstacionAuditoria

namespace AvanzarPapelAmbasEstaciones {
VEXA_RG3561_CAMPOS_IN;
}  // namespace AvanzarPapelAmbasEstaciones

namespace CambiarVelocidadPuerto {
VEXA_RG3561_CAMPOS_IN;
}  // namespace CambiarVelocidadPuerto

namespace ConfigurarRed {
VEXA_RG3561_CAMPOS_IN;
}  // namespace ConfigurarRed

namespace ConsultarConfiguracionRed {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarConfiguracionRed

}  // namespace Vexa::Argentina::RG3561
