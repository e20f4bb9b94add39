// Field-number constants and field operations of the commands of the accumulated-totals queries, with answer layouts by record type.
#pragma once

#include <cstdint>

#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ConsultarAcumuladosCierreZeta {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarAcumuladosCierreZeta

namespace ConsultarAcumuladosMemoriaDeTrabajo {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarAcumuladosMemoriaDeTrabajo

namespace ConsultarAcumuladosComprobante {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ConsultarAcumuladosComprobante

namespace ContinuarConsultaAcumulados {
VEXA_RG3561_CAMPOS_OUT;
}  // namespace ContinuarConsultaAcumulados

}  // namespace Vexa::Argentina::RG3561
