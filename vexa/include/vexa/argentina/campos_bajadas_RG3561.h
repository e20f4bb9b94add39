// Field-number constants and field operations of the commands of the block downloads and the ranges of dates and Z numbers.
#pragma once

#include <cstdint>

#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ObtenerPrimerBloqueAuditoria {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ObtenerPrimerBloqueAuditoria

namespace ObtenerSiguienteBloqueAuditoria {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ObtenerSiguienteBloqueAuditoria

namespace ObtenerPrimerBloqueDocumento {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ObtenerPrimerBloqueDocumento

namespace ObtenerSiguienteBloqueDocumento {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ObtenerSiguienteBloqueDocumento

namespace ObtenerPrimerBloqueLog {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ObtenerPrimerBloqueLog

namespace ObtenerSiguienteBloqueLog {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ObtenerSiguienteBloqueLog

namespace ObtenerPrimerBloqueReporteElectronico {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ObtenerPrimerBloqueReporteElectronico

namespace ObtenerSiguienteBloqueReporteElectronico {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ObtenerSiguienteBloqueReporteElectronico

namespace ObtenerRangoZetasPorFechas {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ObtenerRangoZetasPorFechas

namespace ObtenerRangoFechasPorZetas {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ObtenerRangoFechasPorZetas

}  // namespace Vexa::Argentina::RG3561
