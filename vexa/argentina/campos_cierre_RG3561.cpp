// Field tables of the commands of the daily closing, and the reports and capacity of the fiscal memory.
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace CerrarJornadaFiscal {

extern const CamposComando Campos{};

}  // namespace CerrarJornadaFiscal

namespace ReportarZetasPorFecha {

extern const CamposComando Campos{};

}  // namespace ReportarZetasPorFecha

namespace ReportarZetasPorNumeroZeta {

extern const CamposComando Campos{};

}  // namespace ReportarZetasPorNumeroZeta

namespace ConsultarCapacidadZetas {

extern const CamposComando Campos{};

}  // namespace ConsultarCapacidadZetas

}  // namespace Vexa::Argentina::RG3561
