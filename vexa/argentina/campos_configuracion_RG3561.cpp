// Field tables of the commands of the configuration, mail server, deletable Z, copies, beneficiary and carrier, cashier.
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ConfigurarImpresoraFiscal {

extern const CamposComando Campos{};

}  // namespace ConfigurarImpresoraFiscal

namespace ConsultarConfiguracionImpresoraFiscal {

extern const CamposComando Campos{};

}  // namespace ConsultarConfiguracionImpresoraFiscal

namespace ConsultarCapacidadesImpresoraFiscal {

extern const CamposComando Campos{};

}  // namespace ConsultarCapacidadesImpresoraFiscal

namespace ConfigurarServidorCorreo {

extern const CamposComando Campos{};

}  // namespace ConfigurarServidorCorreo

namespace ConsultarConfiguracionServidorCorreo {

extern const CamposComando Campos{};

}  // namespace ConsultarConfiguracionServidorCorreo

namespace EnviarDocumentoCorreo {

extern const CamposComando Campos{};

}  // namespace EnviarDocumentoCorreo

namespace ConfigurarZetaBorrable {

extern const CamposComando Campos{};

}  // namespace ConfigurarZetaBorrable

namespace ConsultarZetaBorrable {

extern const CamposComando Campos{};

}  // namespace ConsultarZetaBorrable

namespace CopiarComprobante {

extern const CamposComando Campos{};

}  // namespace CopiarComprobante

namespace CargarBeneficiario {

extern const CamposComando Campos{};

}  // namespace CargarBeneficiario

namespace CargarTransportista {

extern const CamposComando Campos{};

}  // namespace CargarTransportista

namespace OperacionCajero {

extern const CamposComando Campos{};

}  // namespace OperacionCajero

namespace ConsultarEstadoECR {

extern const CamposComando Campos{};

}  // namespace ConsultarEstadoECR

}  // namespace Vexa::Argentina::RG3561
