// Field tables of the commands of the clock, issuer data, version, last error, reprint, paper, port speed and network.
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ConfigurarFechaHora {

extern const CamposComando Campos{};

}  // namespace ConfigurarFechaHora

namespace ConsultarFechaHora {

extern const CamposComando Campos{};

}  // namespace ConsultarFechaHora

namespace CambiarCategoriaIVA {

extern const CamposComando Campos{};

}  // namespace CambiarCategoriaIVA

namespace CambiarInscripIIBB {

extern const CamposComando Campos{};

}  // namespace CambiarInscripIIBB

namespace CambiarFechaInicioActividades {

extern const CamposComando Campos{};

}  // namespace CambiarFechaInicioActividades

namespace ConsultarVersion {

extern const CamposComando Campos{};

}  // namespace ConsultarVersion

namespace ConsultarUltimoError {

extern const CamposComando Campos{};

}  // namespace ConsultarUltimoError

namespace PedirReimpresion {

extern const CamposComando Campos{};

}  // namespace PedirReimpresion

namespace AvanzarPapelEstacionTique {

extern const CamposComando Campos{};

}  // namespace AvanzarPapelEstacionTique

namespace AvanzarPapelEstacionAuditoria {

extern const CamposComando Campos{};

}  // namespace AvanzarPapelEstacionAuditoria

namespace AvanzarPapelAmbasEstaciones {

extern const CamposComando Campos{};

}  // namespace AvanzarPapelAmbasEstaciones

namespace CambiarVelocidadPuerto {

extern const CamposComando Campos{};

}  // namespace CambiarVelocidadPuerto

namespace ConfigurarRed {

extern const CamposComando Campos{};

}  // namespace ConfigurarRed

namespace ConsultarConfiguracionRed {

extern const CamposComando Campos{};

}  // namespace ConsultarConfiguracionRed

}  // namespace Vexa::Argentina::RG3561
