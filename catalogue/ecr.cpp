// Catalogue group "ecr": cash register: peripheral-test text, a cashier's entry or exit and the
// point-of-sale state.
#include <sorn/cp437.h>

#include "catalogue_tables.h"

namespace Vexa::Test::Tables {
namespace {

using enum Vexa::Types;
using L = OptionList;

// Atributos uses the same AtributosDeTexto list as zone lines, and its sample sets a single flag.
constexpr FieldInRow ImprimirTextoPruebaPerifericosIn[] = {
    {0, "Atributos", "Atributos del texto", BITFIELD, "", "", "Negrita", 0, L::AtributosDeTexto},
    {1, "Texto", "Texto a imprimir", STRING, "", "", "Peso desde balanza: 500g", 0},
};

// NumeroCajero accepts 0 to 99999. Operacion comes from OperacionesCajero, with Entrada in the
// column after the type.
constexpr FieldInRow OperacionCajeroIn[] = {
    {0, "NumeroCajero", "Número del cajero involucrado"_cp437, INTEGER, "", "entre 0 y 99999", "1", 0},
    {1, "NombreCajero", "Nombre del cajero involucrado", STRING, "", "", "Tadeo Irusta", 0},
    {2, "Operacion", "Tipo de operacion", ENUM, "Entrada", "", "Entrada", 0, L::OperacionesCajero},
};

// By its description, NumeroCajero is zero when no cashier is registered. NombreCajero has an
// empty description.
constexpr FieldOutRow ConsultarEstadoECROut[] = {
    {0, "NumeroCajero", "Número del cajero registrado o cero si no lo hay"_cp437, 0},
    {1, "NombreCajero", "", 0},
};

// All three commands share the same mask of seven engines combined with | instead of AnyEngine, so
// supporting another engine means extending each row.
constexpr CommandRow Commands[] = {
    {"ImprimirTextoPruebaPerifericos", "Impresión de líneas de texto en un comprobante de prueba de periféricos"_cp437, E620A | E650A | E660A | E661A | E670A | E671A | E680A, ImprimirTextoPruebaPerifericosIn, {}},
    {"OperacionCajero", "Informar una operación (entrada/salida) de un cajero."_cp437, E620A | E650A | E660A | E661A | E670A | E671A | E680A, OperacionCajeroIn, {}},
    {"ConsultarEstadoECR", "Obtener información de estado asociada al punto de venta."_cp437, E620A | E650A | E660A | E661A | E670A | E671A | E680A, {}, ConsultarEstadoECROut},
};

}  // namespace

// The group name is lowercase and has no accents, so it takes no _cp437 suffix.
GroupTable Ecr() { return {"ecr", Commands}; }

}  // namespace Vexa::Test::Tables
