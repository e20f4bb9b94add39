// Field tables of the commands of the accumulated-totals queries, with answer layouts by record type.
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ConsultarAcumuladosCierreZeta {

extern const CamposComando Campos{};

}  // namespace ConsultarAcumuladosCierreZeta

namespace ConsultarAcumuladosMemoriaDeTrabajo {

extern const CamposComando Campos{};

}  // namespace ConsultarAcumuladosMemoriaDeTrabajo

namespace ConsultarAcumuladosComprobante {

extern const CamposComando Campos{};

}  // namespace ConsultarAcumuladosComprobante

namespace ContinuarConsultaAcumulados {

extern const CamposComando Campos{};

}  // namespace ContinuarConsultaAcumulados

}  // namespace Vexa::Argentina::RG3561
