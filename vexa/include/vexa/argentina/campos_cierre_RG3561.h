// Field-number constants and field operations of the commands of the daily closing, and the reports and capacity of the fiscal memory.
#pragma once

#include <cstdint>

#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace CerrarJornadaFiscal {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
}  // namespace CerrarJornadaFiscal

namespace ReportarZetasPorFecha {
VEXA_RG3561_CAMPOS_IN;
}  // namespace ReportarZetasPorFecha

namespace ReportarZetasPorNumeroZeta {
VEXA_RG3561_CAMPOS_IN;
}  // namespace ReportarZetasPorNumeroZeta

namespace ConsultarCapacidadZetas {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarCapacidadZetas

}  // namespace Vexa::Argentina::RG3561
