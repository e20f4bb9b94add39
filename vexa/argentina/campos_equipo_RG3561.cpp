// Field tables of the commands of the clock, issuer data, version, last error, reprint, paper,
// port speed and network.
#include <vexa/argentina/campos_equipo_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ConfigurarFechaHora {

// Date and time are separate DATE and TIME rows, in the same order as ConsultarFechaHora's reply.
constexpr CampoIn In[] = {
    {IN_FECHA, "Fecha", DATE},
    {IN_HORA, "Hora", TIME},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace ConfigurarFechaHora

namespace ConsultarFechaHora {

constexpr CampoOut Out[] = {
    {OUT_FECHA, "Fecha", DATE},
    {OUT_HORA, "Hora", TIME},
};
extern const CamposComando Campos = Tabla({}, Out);

}  // namespace ConsultarFechaHora

namespace CambiarCategoriaIVA {

// ResponsabilidadIVA uses TiposDeResponsabilidadesImpresor, the type ConsultarDatosInicializacion
// returns. CargarDatosCliente uses TiposDeResponsabilidadesCliente instead.
constexpr CampoIn In[] = {
    {IN_RESPONSABILIDAD_IVA, "ResponsabilidadIVA", ENUM, &TipoDe<Trelk_Funcs::TiposDeResponsabilidadesImpresor>},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace CambiarCategoriaIVA

namespace CambiarInscripIIBB {

// IngBrutos is a STRING, matching the row ConsultarDatosInicializacion returns.
constexpr CampoIn In[] = {
    {IN_ING_BRUTOS, "IngBrutos", STRING},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace CambiarInscripIIBB

namespace CambiarFechaInicioActividades {

// Fecha here is LONGDATE, not DATE. ConsultarDatosInicializacion returns a DATE row
// FechaInicioActividades and a LONGDATE row FechaInicioActividadesCompleta.
constexpr CampoIn In[] = {
    {IN_FECHA, "Fecha", LONGDATE},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace CambiarFechaInicioActividades

namespace ConsultarVersion {

// FechaFirmware is a STRING, not DATE, and VersionProtocolo is the only INTEGER in the reply.
constexpr CampoOut Out[] = {
    {OUT_VERSION, "Version", STRING},
    {OUT_MARCA, "Marca", STRING},
    {OUT_NOMBRE_PRODUCTO, "NombreProducto", STRING},
    {OUT_VERSION_MOTOR, "VersionMotor", STRING},
    {OUT_FECHA_FIRMWARE, "FechaFirmware", STRING},
    {OUT_VERSION_PROTOCOLO, "VersionProtocolo", INTEGER},
};
extern const CamposComando Campos = Tabla({}, Out);

}  // namespace ConsultarVersion

namespace ConsultarUltimoError {

// NumeroParametro is the only INTEGER; Descripcion and Contexto use the same names as in
// ConsultarInformacionBloqueo.
constexpr CampoOut Out[] = {
    {OUT_ULTIMO_ERROR, "UltimoError", STRING},
    {OUT_NUMERO_PARAMETRO, "NumeroParametro", INTEGER},
    {OUT_DESCRIPCION, "Descripcion", STRING},
    {OUT_CONTEXTO, "Contexto", STRING},
    {OUT_NOMBRE_PARAMETRO, "NombreParametro", STRING},
};
extern const CamposComando Campos = Tabla({}, Out);

}  // namespace ConsultarUltimoError

namespace PedirReimpresion {

// The command takes no input; its only reply row is NumeroDeCopia.
constexpr CampoOut Out[] = {
    {OUT_NUMERO_DE_COPIA, "NumeroDeCopia", INTEGER},
};
extern const CamposComando Campos = Tabla({}, Out);

}  // namespace PedirReimpresion

namespace AvanzarPapelEstacionTique {

// The three AvanzarPapel tables are identical single INTEGER rows. Because In has internal
// linkage, each namespace keeps its own copy, and changing one does not change the others.
constexpr CampoIn In[] = {
    {IN_CANTIDAD_DE_LINEAS, "CantidadDeLineas", INTEGER},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace AvanzarPapelEstacionTique

namespace AvanzarPapelEstacionAuditoria {

constexpr CampoIn In[] = {
    {IN_CANTIDAD_DE_LINEAS, "CantidadDeLineas", INTEGER},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace AvanzarPapelEstacionAuditoria

namespace AvanzarPapelAmbasEstaciones {

constexpr CampoIn In[] = {
    {IN_CANTIDAD_DE_LINEAS, "CantidadDeLineas", INTEGER},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace AvanzarPapelAmbasEstaciones

namespace CambiarVelocidadPuerto {

// Baudios is an ENUM, so the speed is chosen from Trelk_Funcs::Baudios rather than given as an
// INTEGER.
constexpr CampoIn In[] = {
    {IN_BAUDIOS, "Baudios", ENUM, &TipoDe<Trelk_Funcs::Baudios>},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace CambiarVelocidadPuerto

namespace ConfigurarRed {

// Every row carries a fifth string: three are "" and DHCP is "No". ConsultarConfiguracionRed
// returns the same four names, in the same order, with no fifth strings.
constexpr CampoIn In[] = {
    {IN_DIRECCION_IP, "DireccionIP", STRING, nullptr, ""},
    {IN_MASCARA, "Mascara", STRING, nullptr, ""},
    {IN_GATEWAY, "Gateway", STRING, nullptr, ""},
    {IN_DHCP, "DHCP", ENUM, &TipoDe<Trelk_Funcs::SiNo>, "No"},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace ConfigurarRed

namespace ConsultarConfiguracionRed {

constexpr CampoOut Out[] = {
    {OUT_DIRECCION_IP, "DireccionIP", STRING},
    {OUT_MASCARA, "Mascara", STRING},
    {OUT_GATEWAY, "Gateway", STRING},
    {OUT_DHCP, "DHCP", ENUM, &TipoDe<Trelk_Funcs::SiNo>},
};
extern const CamposComando Campos = Tabla({}, Out);

}  // namespace ConsultarConfiguracionRed

}  // namespace Vexa::Argentina::RG3561
