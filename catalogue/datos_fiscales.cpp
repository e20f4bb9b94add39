// Catalogue group "Datos Fiscales": the fiscal initialisation data and changes of the issuer's VAT
// category, gross income registration and start of activities.
#include <sorn/cp437.h>

#include "catalogue_tables.h"

namespace Vexa::Test::Tables {
namespace {

using enum Vexa::Types;
using L = OptionList;

// Rows 4 and 7 both hold the start of activities, row 7 with the full year according to its
// description. Row 7 alone has 1 in the last column.
constexpr FieldOutRow ConsultarDatosInicializacionOut[] = {
    {0, "CUIT", "CUIT", 0},
    {1, "RazonSocial", "Razón Social del emisor"_cp437, 0},
    {2, "Registro", "Registro del controlador fiscal 2G", 0},
    {3, "NumeroPos", "Número de POS del controlador"_cp437, 0},
    {4, "FechaInicioActividades", "Fecha de inicio de actividades", 0},
    {5, "IngBrutos", "Ingresos Brutos del emisor", 0},
    {6, "ResponsabilidadIVA", "Responsabilidad IVA del emisor", 0},
    {7, "FechaInicioActividadesCompleta", "Fecha de inicio de actividades (año con todos los dígitos)"_cp437, 1},
};

// The issuer's VAT category comes from TiposDeResponsabilidadesImpresor, which is a different list
// from the buyer's TiposDeResponsabilidadesCliente.
constexpr FieldInRow CambiarCategoriaIVAIn[] = {
    {0, "ResponsabilidadIVA", "Responsabilidad IVA del emisor", ENUM, "", "", "IFMonotributo", 0, L::TiposDeResponsabilidadesImpresor},
};

constexpr FieldInRow CambiarInscripIIBBIn[] = {
    {0, "IngBrutos", "Ingresos Brutos del emisor", STRING, "", "", "IIBB-1234567890", 0},
};

// Uses LONGDATE with an eight-digit aaaammdd sample, unlike the DATE type used for associated
// documents.
constexpr FieldInRow CambiarFechaInicioActividadesIn[] = {
    {0, "Fecha", "Nueva fecha de inicio de actividades (aaaammdd)", LONGDATE, "", "", "20150320", 0},
};

// ConsultarDatosInicializacion takes no input. Each of the three Cambiar commands takes a single
// field whose name matches a field the query returns.
constexpr CommandRow Commands[] = {
    {"ConsultarDatosInicializacion", "Consulta de datos de inicialización"_cp437, AnyEngine, {}, ConsultarDatosInicializacionOut},
    {"CambiarCategoriaIVA", "Cambio de responsabilidad frente al IVA del emisor", AnyEngine, CambiarCategoriaIVAIn, {}},
    {"CambiarInscripIIBB", "Cambio número de ingresos brutos del emisor"_cp437, AnyEngine, CambiarInscripIIBBIn, {}},
    {"CambiarFechaInicioActividades", "Actualizar fecha de inicio de actividades", AnyEngine, CambiarFechaInicioActividadesIn, {}},
};

}  // namespace

GroupTable DatosFiscales() { return {"Datos Fiscales", Commands}; }

}  // namespace Vexa::Test::Tables
