// Field-number constants and field operations of the commands of the block downloads and the
// ranges of dates and Z numbers.
#pragma once

#include <cstdint>

#include <vexa/argentina/campos_modelo_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ObtenerPrimerBloqueAuditoria {
// Input and output fields are numbered separately, each from 0, so an IN_ and an OUT_ constant can
// share a value without clashing. The constants are inline, so every translation unit sees one
// definition.
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_ZETA_FECHA_INICIAL = 0;
inline constexpr std::uint32_t IN_ZETA_FECHA_FINAL = 1;
inline constexpr std::uint32_t IN_TIPO_REPORTE = 2;
// IN_ZIPEA and IN_XML_UNICO also keep numbers 3 and 4 in ObtenerPrimerBloqueDocumento, while
// fields 0 to 2 differ in meaning between the two commands.
inline constexpr std::uint32_t IN_ZIPEA = 3;
inline constexpr std::uint32_t IN_XML_UNICO = 4;
inline constexpr std::uint32_t OUT_REGISTRO = 0;
inline constexpr std::uint32_t OUT_INFORMACION = 1;
}  // namespace ObtenerPrimerBloqueAuditoria

namespace ObtenerSiguienteBloqueAuditoria {
// Only the output side is declared, so the command carries no input fields. Its output numbers
// equal those of ObtenerPrimerBloqueAuditoria, so the same code can read a block from either
// command.
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_REGISTRO = 0;
inline constexpr std::uint32_t OUT_INFORMACION = 1;
}  // namespace ObtenerSiguienteBloqueAuditoria

namespace ObtenerPrimerBloqueDocumento {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_NUMERO_INICIAL = 0;
inline constexpr std::uint32_t IN_NUMERO_FINAL = 1;
inline constexpr std::uint32_t IN_CODIGO_COMPROBANTE = 2;
inline constexpr std::uint32_t IN_ZIPEA = 3;
inline constexpr std::uint32_t IN_XML_UNICO = 4;
inline constexpr std::uint32_t OUT_REGISTRO = 0;
inline constexpr std::uint32_t OUT_INFORMACION = 1;
}  // namespace ObtenerPrimerBloqueDocumento

namespace ObtenerSiguienteBloqueDocumento {
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_REGISTRO = 0;
inline constexpr std::uint32_t OUT_INFORMACION = 1;
}  // namespace ObtenerSiguienteBloqueDocumento

namespace ObtenerPrimerBloqueLog {
// Unlike the audit and document first-block commands, this one declares no input side, so it has
// no range or type to select.
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_REGISTRO = 0;
inline constexpr std::uint32_t OUT_INFORMACION = 1;
}  // namespace ObtenerPrimerBloqueLog

namespace ObtenerSiguienteBloqueLog {
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_REGISTRO = 0;
inline constexpr std::uint32_t OUT_INFORMACION = 1;
}  // namespace ObtenerSiguienteBloqueLog

namespace ObtenerPrimerBloqueReporteElectronico {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
// This command has three inputs and no IN_ZIPEA or IN_XML_UNICO fields, unlike the audit and
// document first-block commands.
inline constexpr std::uint32_t IN_FECHA_INICIAL = 0;
inline constexpr std::uint32_t IN_FECHA_FINAL = 1;
inline constexpr std::uint32_t IN_TIPO_REPORTE = 2;
inline constexpr std::uint32_t OUT_REGISTRO = 0;
inline constexpr std::uint32_t OUT_INFORMACION = 1;
}  // namespace ObtenerPrimerBloqueReporteElectronico

namespace ObtenerSiguienteBloqueReporteElectronico {
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_REGISTRO = 0;
inline constexpr std::uint32_t OUT_INFORMACION = 1;
}  // namespace ObtenerSiguienteBloqueReporteElectronico

namespace ObtenerRangoZetasPorFechas {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_FECHA_INICIAL = 0;
inline constexpr std::uint32_t IN_FECHA_FINAL = 1;
// The answer gives back a range of the other kind in the same layout as the input, initial at 0
// and final at 1. ObtenerRangoFechasPorZetas below mirrors it.
inline constexpr std::uint32_t OUT_ZETA_INICIAL = 0;
inline constexpr std::uint32_t OUT_ZETA_FINAL = 1;
}  // namespace ObtenerRangoZetasPorFechas

namespace ObtenerRangoFechasPorZetas {
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_ZETA_INICIAL = 0;
inline constexpr std::uint32_t IN_ZETA_FINAL = 1;
inline constexpr std::uint32_t OUT_FECHA_INICIAL = 0;
inline constexpr std::uint32_t OUT_FECHA_FINAL = 1;
}  // namespace ObtenerRangoFechasPorZetas

}  // namespace Vexa::Argentina::RG3561
