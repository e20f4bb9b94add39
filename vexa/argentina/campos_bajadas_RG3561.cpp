// Field tables of the commands of the block downloads and the ranges of dates and Z numbers.
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ObtenerPrimerBloqueAuditoria {

extern const CamposComando Campos{};

}  // namespace ObtenerPrimerBloqueAuditoria

namespace ObtenerSiguienteBloqueAuditoria {

extern const CamposComando Campos{};

}  // namespace ObtenerSiguienteBloqueAuditoria

namespace ObtenerPrimerBloqueDocumento {

extern const CamposComando Campos{};

}  // namespace ObtenerPrimerBloqueDocumento

namespace ObtenerSiguienteBloqueDocumento {

extern const CamposComando Campos{};

}  // namespace ObtenerSiguienteBloqueDocumento

namespace ObtenerPrimerBloqueLog {

extern const CamposComando Campos{};

}  // namespace ObtenerPrimerBloqueLog

namespace ObtenerSiguienteBloqueLog {

extern const CamposComando Campos{};

}  // namespace ObtenerSiguienteBloqueLog

namespace ObtenerPrimerBloqueReporteElectronico {

extern const CamposComando Campos{};

}  // namespace ObtenerPrimerBloqueReporteElectronico

namespace ObtenerSiguienteBloqueReporteElectronico {

extern const CamposComando Campos{};

}  // namespace ObtenerSiguienteBloqueReporteElectronico

namespace ObtenerRangoZetasPorFechas {

extern const CamposComando Campos{};

}  // namespace ObtenerRangoZetasPorFechas

namespace ObtenerRangoFechasPorZetas {

extern const CamposComando Campos{};

}  // namespace ObtenerRangoFechasPorZetas

}  // namespace Vexa::Argentina::RG3561
