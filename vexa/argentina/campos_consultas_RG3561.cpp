// Field tables of the commands of the status and information queries.
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ConsultarInformacionBloqueo {

extern const CamposComando Campos{};

}  // namespace ConsultarInformacionBloqueo

namespace ConsultarCantidadIvasOtrosTributos {

extern const CamposComando Campos{};

}  // namespace ConsultarCantidadIvasOtrosTributos

namespace ConsultarParametroHardware {

extern const CamposComando Campos{};

}  // namespace ConsultarParametroHardware

namespace ConsultarVigenciaCertificados {

extern const CamposComando Campos{};

}  // namespace ConsultarVigenciaCertificados

namespace ConsultarInformacionAritmetica {

extern const CamposComando Campos{};

}  // namespace ConsultarInformacionAritmetica

namespace ConsultarUltimaConexion {

extern const CamposComando Campos{};

}  // namespace ConsultarUltimaConexion

namespace AnularItem {

extern const CamposComando Campos{};

}  // namespace AnularItem

namespace ConsultarDatosFacturaElectronica {

extern const CamposComando Campos{};

}  // namespace ConsultarDatosFacturaElectronica

namespace ConsultarEstadoFacturaElectronica {

extern const CamposComando Campos{};

}  // namespace ConsultarEstadoFacturaElectronica

}  // namespace Vexa::Argentina::RG3561
