// Catalogue group "Configuración": date and time, network and mail-server settings, configuration
// variables, the printer's capabilities and its last connection.
#include <sorn/cp437.h>

#include "catalogue_tables.h"

namespace Vexa::Test::Tables {
namespace {

using enum Vexa::Types;
using L = OptionList;

// A DATE field and a TIME field. Their descriptions give the aammdd and hhmmss formats, which the
// six-digit seventh strings follow.
constexpr FieldInRow ConfigurarFechaHoraIn[] = {
    {0, "Fecha", "Nueva fecha (aammdd)", DATE, "", "", "150204", 0},
    {1, "Hora", "Nueva hora (hhmmss)", TIME, "", "", "181530", 0},
};

// Mirrors ConfigurarFechaHoraIn field for field, in the same order.
constexpr FieldOutRow ConsultarFechaHoraOut[] = {
    {0, "Fecha", "Fecha actual (aammdd)", 0},
    {1, "Hora", "Hora  actual (hhmmss)", 0},
};

// Three STRING fields and a DHCP ENUM over L::SiNo. DHCP is the last field and the only one at 1
// in the integer before the option list.
constexpr FieldInRow ConfigurarRedIn[] = {
    {0, "DireccionIP", "Dirección IP"_cp437, STRING, "", "", "192.168.1.1", 0},
    {1, "Mascara", "Máscara"_cp437, STRING, "", "", "255.255.255.0", 0},
    {2, "Gateway", "Gateway", STRING, "", "", "192.168.1.1", 0},
    {3, "DHCP", "Activar DHCP", ENUM, "No", "", "No", 1, L::SiNo},
};

// Mirrors ConfigurarRedIn row for row, with DHCP again last and at 1.
constexpr FieldOutRow ConsultarConfiguracionRedOut[] = {
    {0, "DireccionIP", "Dirección IP"_cp437, 0},
    {1, "Mascara", "Máscara"_cp437, 0},
    {2, "Gateway", "Gateway", 0},
    {3, "DHCP", "DHCP en funciones", 1},
};

// Puerto has text range 0–999999 and fifth string "25". Usuario and Clave come last and are the
// only rows at 2.
constexpr FieldInRow ConfigurarServidorCorreoIn[] = {
    {0, "DireccionIP", "Dirección IP del servidor SMTP"_cp437, STRING, "", "", "192.0.2.25", 0},
    {1, "Puerto", "Puerto del servidor SMTP", INTEGER, "25", "entre 0 y 999999", "25", 0},
    {2, "DireccionRemitente", "Dirección de e-mail adonde responder (ReplyTo)"_cp437, STRING, "", "", "ventas@example.com", 0},
    {3, "Usuario", "Usuario del servidor SMTP", STRING, "", "", "facturacion@example.com", 2},
    {4, "Clave", "Clave del servidor SMTP", STRING, "", "", "QuietRiver482", 2},
};

// Mirrors ConfigurarServidorCorreoIn row for row, including level 2 on Usuario and Clave.
constexpr FieldOutRow ConsultarConfiguracionServidorCorreoOut[] = {
    {0, "DireccionIP", "Dirección IP del servidor SMTP"_cp437, 0},
    {1, "Puerto", "Puerto del servidor SMTP", 0},
    {2, "DireccionRemitente", "Dirección de correo electrónico adonde responder (ReplyTo)"_cp437, 0},
    {3, "Usuario", "Usuario del servidor SMTP", 2},
    {4, "Clave", "Clave del servidor SMTP", 2},
};

// Variable selects an option from L::Configuracion, and Valor is a free STRING. The expected
// format of Valor therefore depends on the chosen variable and is not described by this row.
constexpr FieldInRow ConfigurarImpresoraFiscalIn[] = {
    {0, "Variable", "Variable que se desea configurar", ENUM, "", "", "TipoHabilitacion", 0, L::Configuracion},
    {1, "Valor", "Valor a configurar", STRING, "", "", "M", 0},
};

// Uses the same L::Configuracion list as ConfigurarImpresoraFiscalIn, so writing a variable and
// reading it back draw on the same names.
constexpr FieldInRow ConsultarConfiguracionImpresoraFiscalIn[] = {
    {0, "Variable", "Variable de configuración solicitada"_cp437, ENUM, "", "", "PagoSaldo", 0, L::Configuracion},
};
// A single row, Valor.
constexpr FieldOutRow ConsultarConfiguracionImpresoraFiscalOut[] = {
    {0, "Valor", "Valor de la variable de configuración solicitada"_cp437, 0},
};

// Three ENUM fields. Estacion and CodigoComprobante have fifth strings (EstacionPorDefecto and
// NoDocumento); Capacidad has none.
constexpr FieldInRow ConsultarCapacidadesImpresoraFiscalIn[] = {
    {0, "Capacidad", "Identificador de la capacidad solicitada", ENUM, "", "", "AnchoTotalImpresion", 0, L::Capacidades},
    {1, "Estacion", "Estación de impresión"_cp437, ENUM, "EstacionPorDefecto", "", "EstacionTicket", 0, L::TiposDeEstacion},
    {2, "CodigoComprobante", "Código de Comprobante"_cp437, ENUM, "NoDocumento", "", "Tique", 0, L::TiposComprobante},
};
// A single row, Valor.
constexpr FieldOutRow ConsultarCapacidadesImpresoraFiscalOut[] = {
    {0, "Valor", "Valor de la capacidad solicitada", 0},
};

// Three flat rows: an interface identifier plus a separate date and time.
constexpr FieldOutRow ConsultarUltimaConexionOut[] = {
    {0, "IdentificadorConexion", "Identificador de la interfaz por la que se realizó la última conexión"_cp437, 0},
    {1, "Fecha", "Fecha en la que se realizó la última conexión"_cp437, 0},
    {2, "Hora", "Hora en la que se realizó la última conexión"_cp437, 0},
};

// Ten commands. Only ConsultarUltimaConexion is limited to the seven-engine mask; the rest use
// AnyEngine.
constexpr CommandRow Commands[] = {
    {"ConfigurarFechaHora", "Actualizar fecha y hora", AnyEngine, ConfigurarFechaHoraIn, {}},
    {"ConsultarFechaHora", "Consultar fecha y hora", AnyEngine, {}, ConsultarFechaHoraOut},
    {"ConfigurarRed", "Cargar parámetros de configuración de red ethernet"_cp437, AnyEngine, ConfigurarRedIn, {}},
    {"ConsultarConfiguracionRed", "Obtener parámetros de configuración de red ethernet"_cp437, AnyEngine, {}, ConsultarConfiguracionRedOut},
    {"ConfigurarServidorCorreo", "Cargar configuración del servidor de correo electrónico (SMTP)"_cp437, AnyEngine, ConfigurarServidorCorreoIn, {}},
    {"ConsultarConfiguracionServidorCorreo", "Leer configuración del servidor de correo electrónico (SMTP)"_cp437, AnyEngine, {}, ConsultarConfiguracionServidorCorreoOut},
    {"ConfigurarImpresoraFiscal", "Configuración del controlador fiscal 2G por parámetros"_cp437, AnyEngine, ConfigurarImpresoraFiscalIn, {}},
    {"ConsultarConfiguracionImpresoraFiscal", "Consulta de configuración general"_cp437, AnyEngine, ConsultarConfiguracionImpresoraFiscalIn, ConsultarConfiguracionImpresoraFiscalOut},
    {"ConsultarCapacidadesImpresoraFiscal", "Consulta de Capacidades", AnyEngine, ConsultarCapacidadesImpresoraFiscalIn, ConsultarCapacidadesImpresoraFiscalOut},
    {"ConsultarUltimaConexion", "Obtener información de la última conexión"_cp437, E620A | E650A | E660A | E661A | E670A | E671A | E680A, {}, ConsultarUltimaConexionOut},
};

}  // namespace

// The group name contains an accented letter and carries _cp437, following the same pattern as the
// accented texts in the rows.
GroupTable Configuracion() { return {"Configuración"_cp437, Commands}; }

}  // namespace Vexa::Test::Tables
