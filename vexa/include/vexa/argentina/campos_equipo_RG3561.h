// Field-number constants and field operations of the commands of the clock, issuer data,
// version, last error, reprint, paper, port speed and network.
#pragma once

#include <cstdint>

#include <vexa/argentina/campos_modelo_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ConfigurarFechaHora {
// The date and time are input fields 0 and 1 here. ConsultarFechaHora gives them back as answer
// fields 0 and 1, but each command has its own table.
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_FECHA = 0;
inline constexpr std::uint32_t IN_HORA = 1;
}  // namespace ConfigurarFechaHora

namespace ConsultarFechaHora {
// Only the answer side is declared. Asking the dispatching input-side functions about this command
// gives null, false with nField untouched, or UNKNOWN with TypeName untouched.
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_FECHA = 0;
inline constexpr std::uint32_t OUT_HORA = 1;
}  // namespace ConsultarFechaHora

namespace CambiarCategoriaIVA {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_RESPONSABILIDAD_IVA = 0;
}  // namespace CambiarCategoriaIVA

namespace CambiarInscripIIBB {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_ING_BRUTOS = 0;
}  // namespace CambiarInscripIIBB

namespace CambiarFechaInicioActividades {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_FECHA = 0;
}  // namespace CambiarFechaInicioActividades

namespace ConsultarVersion {
VEXA_RG3561_CAMPOS_OUT;
// The six answer fields run 0 through 5, and Tabla requires the answer table's rows in the same
// order.
inline constexpr std::uint32_t OUT_VERSION = 0;
inline constexpr std::uint32_t OUT_MARCA = 1;
inline constexpr std::uint32_t OUT_NOMBRE_PRODUCTO = 2;
inline constexpr std::uint32_t OUT_VERSION_MOTOR = 3;
inline constexpr std::uint32_t OUT_FECHA_FIRMWARE = 4;
inline constexpr std::uint32_t OUT_VERSION_PROTOCOLO = 5;
}  // namespace ConsultarVersion

namespace ConsultarUltimoError {
VEXA_RG3561_CAMPOS_OUT;
// The error code comes first; the parameter's number (1) and its name (4) are separate fields.
inline constexpr std::uint32_t OUT_ULTIMO_ERROR = 0;
inline constexpr std::uint32_t OUT_NUMERO_PARAMETRO = 1;
inline constexpr std::uint32_t OUT_DESCRIPCION = 2;
inline constexpr std::uint32_t OUT_CONTEXTO = 3;
inline constexpr std::uint32_t OUT_NOMBRE_PARAMETRO = 4;
}  // namespace ConsultarUltimoError

namespace PedirReimpresion {
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_NUMERO_DE_COPIA = 0;
}  // namespace PedirReimpresion

namespace AvanzarPapelEstacionTique {
VEXA_RG3561_CAMPOS_IN;
// The three paper-advance commands each declare their own table even though each has the single
// field 0. A change to one does not reach the others.
inline constexpr std::uint32_t IN_CANTIDAD_DE_LINEAS = 0;
}  // namespace AvanzarPapelEstacionTique

namespace AvanzarPapelEstacionAuditoria {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_CANTIDAD_DE_LINEAS = 0;
}  // namespace AvanzarPapelEstacionAuditoria

namespace AvanzarPapelAmbasEstaciones {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_CANTIDAD_DE_LINEAS = 0;
}  // namespace AvanzarPapelAmbasEstaciones

namespace CambiarVelocidadPuerto {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_BAUDIOS = 0;
}  // namespace CambiarVelocidadPuerto

namespace ConfigurarRed {
VEXA_RG3561_CAMPOS_IN;
// The input fields here and the answer fields of ConsultarConfiguracionRed use the same numbers 0
// through 3, but they are separate tables.
inline constexpr std::uint32_t IN_DIRECCION_IP = 0;
inline constexpr std::uint32_t IN_MASCARA = 1;
inline constexpr std::uint32_t IN_GATEWAY = 2;
inline constexpr std::uint32_t IN_DHCP = 3;
}  // namespace ConfigurarRed

namespace ConsultarConfiguracionRed {
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_DIRECCION_IP = 0;
inline constexpr std::uint32_t OUT_MASCARA = 1;
inline constexpr std::uint32_t OUT_GATEWAY = 2;
inline constexpr std::uint32_t OUT_DHCP = 3;
}  // namespace ConsultarConfiguracionRed

}  // namespace Vexa::Argentina::RG3561
