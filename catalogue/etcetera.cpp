// Catalogue group "Etcétera": version and last-error queries, reprint, cash drawer, paper feed,
// port speed, the waiting-state query, e-mail, the erasable-closing limit and copies of documents.
#include <sorn/cp437.h>

#include "catalogue_tables.h"

namespace Vexa::Test::Tables {
namespace {

using enum Vexa::Types;
using L = OptionList;

// Six version fields, running from the controller version and brand to the firmware generation
// date and the protocol version.
constexpr FieldOutRow ConsultarVersionOut[] = {
    {0, "Version", "Versión del controlador fiscal 2G"_cp437, 0},
    {1, "Marca", "Marca del controlador fiscal 2G", 0},
    {2, "NombreProducto", "Código de producto"_cp437, 0},
    {3, "VersionMotor", "Versión del motor interno"_cp437, 0},
    {4, "FechaFirmware", "Fecha y hora de generación del firmware"_cp437, 0},
    {5, "VersionProtocolo", "Versión del protocolo de comunicaciones"_cp437, 0},
};

// Besides the error identifier, the failing parameter is reported both by number and by name,
// together with Descripcion and Contexto.
constexpr FieldOutRow ConsultarUltimoErrorOut[] = {
    {0, "UltimoError", "Identificador de último error"_cp437, 0},
    {1, "NumeroParametro", "Número de parámetro con error"_cp437, 0},
    {2, "Descripcion", "Descripción"_cp437, 0},
    {3, "Contexto", "Contexto", 0},
    {4, "NombreParametro", "Nombre del campo con error", 0},
};

// The reprint takes no input and returns only the copy number.
constexpr FieldOutRow PedirReimpresionOut[] = {
    {0, "NumeroDeCopia", "Número de copia"_cp437, 0},
};

// The three paper-feed arrays are identical, with 0 to 99 lines and a sample of 3. Each command
// keeps its own array, so one can change without affecting the others.
constexpr FieldInRow AvanzarPapelEstacionTiqueIn[] = {
    {0, "CantidadDeLineas", "Cantidad líneas a avanzar (00 a 99)"_cp437, INTEGER, "", "entre 0 y 99", "3", 0},
};

constexpr FieldInRow AvanzarPapelEstacionAuditoriaIn[] = {
    {0, "CantidadDeLineas", "Cantidad líneas a avanzar (00 a 99)"_cp437, INTEGER, "", "entre 0 y 99", "3", 0},
};

constexpr FieldInRow AvanzarPapelAmbasEstacionesIn[] = {
    {0, "CantidadDeLineas", "Cantidad líneas a avanzar (00 a 99)"_cp437, INTEGER, "", "entre 0 y 99", "3", 0},
};

// The description gives a range of 1200 to 115200, but the value itself is an enum from
// L::Baudios, such as the sample Baudrate9600.
constexpr FieldInRow CambiarVelocidadPuertoIn[] = {
    {0, "Baudios", "Baudrate (1200 a 115200)", ENUM, "", "", "Baudrate9600", 0, L::Baudios},
};

// The document is chosen by its TiposComprobante code and a number from 0 to 99999999. The sample
// address uses the reserved example.com domain.
constexpr FieldInRow EnviarDocumentoCorreoIn[] = {
    {0, "CodigoComprobante", "Código de Comprobante"_cp437, ENUM, "", "", "RemitoR", 0, L::TiposComprobante},
    {1, "NumeroComprobante", "Número de comprobante"_cp437, INTEGER, "", "entre 0 y 99999999", "659", 0},
    {2, "DireccionEMail", "Dirección de e-mail"_cp437, STRING, "", "", "cliente@example.com", 0},
};

// Sets the Z report number up to which records may be erased, from 1 to 9999.
// ConsultarZetaBorrableOut returns a field with the same name, NumeroZeta.
constexpr FieldInRow ConfigurarZetaBorrableIn[] = {
    {0, "NumeroZeta", "Número de Informe Diario de Cierre 'Z' hasta el cual se puede borrar"_cp437, INTEGER, "", "entre 1 y 9999", "16", 0},
};

constexpr FieldOutRow ConsultarZetaBorrableOut[] = {
    {0, "NumeroZeta", "Número de Informe Diario de Cierre 'Z' hasta el cual se puede borrar"_cp437, 0},
};

// Imprimir has Si in the column after the type but a sample of No. It is the only input row in
// this file with 1 in the column before its option list.
constexpr FieldInRow CopiarComprobanteIn[] = {
    {0, "CodigoComprobante", "Código de Comprobante"_cp437, ENUM, "", "", "TiqueFacturaB", 0, L::TiposComprobante},
    {1, "NumeroComprobante", "Número del comprobante"_cp437, INTEGER, "", "entre 0 y 99999999", "1562", 0},
    {2, "Imprimir", "Obtener copia en impresora", ENUM, "Si", "", "No", 1, L::SiNo},
};
// Both output rows locate the copied document, one by Z number and one by audit-memory index, and
// both carry 1 in the last column.
constexpr FieldOutRow CopiarComprobanteOut[] = {
    {0, "Zeta", "Número de zeta donde se encuentra el comprobante"_cp437, 1},
    {1, "Indice", "Número de índice de memoria de auditoría donde se encuentra el comprobante"_cp437, 1},
};

// AbrirCajonDinero and ConsultarEstadoEspera have neither input nor output rows. The three
// AvanzarPapel commands share a nine-engine mask, and CopiarComprobante is the only row here with
// both input and output rows.
constexpr CommandRow Commands[] = {
    {"ConsultarVersion", "Consulta de versión de controlador fiscal 2G"_cp437, AnyEngine, {}, ConsultarVersionOut},
    {"ConsultarUltimoError", "Obtener información de último error de ejecución"_cp437, AnyEngine, {}, ConsultarUltimoErrorOut},
    {"PedirReimpresion", "Reimpresión del último comprobante emitido"_cp437, AnyEngine, {}, PedirReimpresionOut},
    {"AbrirCajonDinero", "Abrir cajón de dinero"_cp437, AnyEngine, {}, {}},
    {"AvanzarPapelEstacionTique", "Avanzar papel en estación Tique"_cp437, E600A | E601A | E602A | E620A | E650A | E655A | E660A | E670A | E671A, AvanzarPapelEstacionTiqueIn, {}},
    {"AvanzarPapelEstacionAuditoria", "Avanzar papel en estación auditoría"_cp437, E600A | E601A | E602A | E620A | E650A | E655A | E660A | E670A | E671A, AvanzarPapelEstacionAuditoriaIn, {}},
    {"AvanzarPapelAmbasEstaciones", "Avanzar papel en estaciones Tique y Testigo", E600A | E601A | E602A | E620A | E650A | E655A | E660A | E670A | E671A, AvanzarPapelAmbasEstacionesIn, {}},
    {"CambiarVelocidadPuerto", "Actualizar velocidad de comunicación al host por puerto serie"_cp437, AnyEngine, CambiarVelocidadPuertoIn, {}},
    {"ConsultarEstadoEspera", "Consulta de estado intermedio del controlador fiscal 2G", AnyEngine, {}, {}},
    {"EnviarDocumentoCorreo", "Enviar un documento por e-mail", AnyEngine, EnviarDocumentoCorreoIn, {}},
    {"ConfigurarZetaBorrable", "Configurar límite de borrado de registros de la CTD"_cp437, AnyEngine, ConfigurarZetaBorrableIn, {}},
    {"ConsultarZetaBorrable", "Leer límite de borrado de jornadas fiscales"_cp437, AnyEngine, {}, ConsultarZetaBorrableOut},
    {"CopiarComprobante", "Copiar documento especificado", AnyEngine, CopiarComprobanteIn, CopiarComprobanteOut},
};

}  // namespace

// The group name contains é, so it carries the _cp437 suffix like the accented descriptions.
GroupTable Etcetera() { return {"Etcétera"_cp437, Commands}; }

}  // namespace Vexa::Test::Tables
