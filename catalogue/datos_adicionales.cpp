// Catalogue group "Datos Adicionales": logos and the QR code, the buyer's, beneficiary's and
// carrier's data, associated documents, user lines by zone and bar codes.
#include <sorn/cp437.h>

#include "catalogue_tables.h"

namespace Vexa::Test::Tables {
namespace {

using enum Vexa::Types;
using L = OptionList;

// Input rows for CargarLogoAdicional. By its range text NumeroLogo runs from 0 to 10, and by its
// description 0 addresses the issuer's logo instead of an additional one. Operacion uses the same
// option list as CargarLogoEmisorIn, and Informacion has the same sample value there.
constexpr FieldInRow CargarLogoAdicionalIn[] = {
    {0, "Operacion", "Operación de carga del logo"_cp437, ENUM, "", "", "C", 0, L::OperacionesCargaLogoUsuario},
    {1, "NumeroLogo", "Número de logo. En caso de ser 0, se trata del logo del emisor"_cp437, INTEGER, "", "entre 0 y 10", "1", 0},
    {2, "Informacion", "Información del logo"_cp437, STRING, "", "", "0000000003FFFFFFFF...FF", 0},
};

// This is the same single NumeroLogo row as CambiarLogoUsuarioIn. The two are kept as separate
// arrays, so changing the range or sample of one leaves the other command as it is.
constexpr FieldInRow EliminarLogoAdicionalIn[] = {
    {0, "NumeroLogo", "Número de logo. En caso de ser 0, se trata del logo del emisor."_cp437, INTEGER, "", "entre 0 y 10", "1", 0},
};

// Input of CambiarLogoUsuario, which by its command description sets the additional logo number.
// The range of 0 to 10 and the meaning of 0 match EliminarLogoAdicionalIn.
constexpr FieldInRow CambiarLogoUsuarioIn[] = {
    {0, "NumeroLogo", "Número de logo. En caso de ser 0, se trata del logo del emisor."_cp437, INTEGER, "", "entre 0 y 10", "1", 0},
};

// Informacion is the only field and has no sample value. EliminarCodigoQR in Commands, which
// removes the code, takes no input at all.
constexpr FieldInRow CrearCodigoQRIn[] = {
    {0, "Informacion", "Información a incluir en el código QR"_cp437, STRING, "", "", "", 0},
};

// These are the same Operacion and Informacion rows as CargarLogoAdicionalIn, without NumeroLogo,
// so Informacion moves from index 2 to index 1.
constexpr FieldInRow CargarLogoEmisorIn[] = {
    {0, "Operacion", "Operación de carga del logo"_cp437, ENUM, "", "", "C", 0, L::OperacionesCargaLogoUsuario},
    {1, "Informacion", "Información del logo"_cp437, STRING, "", "", "0000000003FFFFFFFF...FF", 0},
};

// Buyer data in eight rows, each indexed by its array position. Descriptions with accented letters
// carry the _cp437 suffix, while plain ASCII ones such as Domicilio do not, and new rows should
// follow that pattern. TipoDocumento has TipoNinguno in the column after the type, and the three
// DatosAdicionales rows have no sample value.
constexpr FieldInRow CargarDatosClienteIn[] = {
    {0, "RazonSocial", "Razón Social del cliente"_cp437, STRING, "", "", "TORVAL SRL - Montajes a medida", 0},
    {1, "NumeroDocumento", "Número del Documento del cliente"_cp437, STRING, "", "", "22222222226", 0},
    {2, "ResponsabilidadIVA", "Responsabilidad IVA del cliente", ENUM, "", "", "ResponsableInscripto", 0, L::TiposDeResponsabilidadesCliente},
    {3, "TipoDocumento", "Tipo de Documento del cliente", ENUM, "TipoNinguno", "", "TipoCUIT", 0, L::TiposDeDocumentoCliente},
    {4, "Domicilio", "Domicilio del cliente", STRING, "", "", "Avenida Los Aromos 417 - CABA", 0},
    {5, "DatosAdicionales1", "Datos adicionales 1 del cliente", STRING, "", "", "", 0},
    {6, "DatosAdicionales2", "Datos adicionales 2 del cliente", STRING, "", "", "", 0},
    {7, "DatosAdicionales3", "Datos adicionales 3 del cliente", STRING, "", "", "", 0},
};

// By its range text NumeroLinea accepts 0 to 2, NumeroPos 0 to 99999 and NumeroComprobante 0 to
// 99999999. The NumeroComprobante sample 00000876 is zero-padded to eight digits.
// CodigoComprobante uses the TiposComprobante list that the Etcétera group also uses.
constexpr FieldInRow CargarDocumentoAsociadoIn[] = {
    {0, "NumeroLinea", "Número de línea"_cp437, INTEGER, "", "entre 0 y 2", "1", 0},
    {1, "CodigoComprobante", "Código de Comprobante"_cp437, ENUM, "NoDocumento", "", "RemitoR", 0, L::TiposComprobante},
    {2, "NumeroPos", "Número de POS"_cp437, INTEGER, "0", "entre 0 y 99999", "99998", 0},
    {3, "NumeroComprobante", "Número de comprobante"_cp437, INTEGER, "0", "entre 0 y 99999999", "00000876", 0},
    {4, "FechaComprobante", "Fecha de comprobante", DATE, "000000", "", "20200302", 0},
};

// The line to read back is limited to 1 to 2 by the range text.
constexpr FieldInRow ConsultarDocumentoAsociadoIn[] = {
    {0, "NumeroLinea", "Número de línea"_cp437, INTEGER, "", "entre 1 y 2", "1", 0},
};
// The output rows carry the names of input rows 1 to 4 of CargarDocumentoAsociadoIn, in the same
// order.
constexpr FieldOutRow ConsultarDocumentoAsociadoOut[] = {
    {0, "CodigoComprobante", "Código de Comprobante"_cp437, 0},
    {1, "NumeroPos", "Número de POS"_cp437, 0},
    {2, "NumeroComprobante", "Número de comprobante"_cp437, 0},
    {3, "FechaComprobante", "Fecha de comprobante", 0},
};

// Sets one user line in a zone. NumeroLinea runs from 0 to 10, and Atributos is a BITFIELD whose
// sample combines two flags separated by a space. Estacion and IdentificadorZona take their
// options from the same lists that ConsultarZonaIn uses.
constexpr FieldInRow ConfigurarZonaIn[] = {
    {0, "NumeroLinea", "Número de línea de la zona"_cp437, INTEGER, "", "entre 0 y 10", "2", 0},
    {1, "Atributos", "Atributos del texto", BITFIELD, "", "", "Centrado DobleAncho", 0, L::AtributosDeTexto},
    {2, "Descripcion", "Descripción de la línea"_cp437, STRING, "", "", "Texto centrado y doble ancho.", 0},
    {3, "Estacion", "Estación de impresión"_cp437, ENUM, "EstacionPorDefecto", "", "EstacionPorDefecto", 0, L::TiposDeEstacion},
    {4, "IdentificadorZona", "Identificador de la zona", ENUM, "", "", "ZonaDomicilioEmisor", 0, L::ZonasDeLineasDeUsuario},
};

// Selects the line to read by number (1 to 10), station and zone. The sample zone ZonaFantasia
// differs from the ConfigurarZona sample ZonaDomicilioEmisor.
constexpr FieldInRow ConsultarZonaIn[] = {
    {0, "NumeroLinea", "Número de línea de la zona"_cp437, INTEGER, "", "entre 1 y 10", "1", 0},
    {1, "Estacion", "Estación de impresión"_cp437, ENUM, "EstacionPorDefecto", "", "EstacionPorDefecto", 0, L::TiposDeEstacion},
    {2, "IdentificadorZona", "Identificador de la zona", ENUM, "", "", "ZonaFantasia", 0, L::ZonasDeLineasDeUsuario},
};
// Atributos and Descripcion share their names with rows 1 and 2 of ConfigurarZonaIn.
// MaximaCantidadLineas has 2 in the last column, where the other two rows have 0.
constexpr FieldOutRow ConsultarZonaOut[] = {
    {0, "Atributos", "Atributos del texto", 0},
    {1, "Descripcion", "Descripción"_cp437, 0},
    {2, "MaximaCantidadLineas", "Máxima cantidad de líneas admitida en la zona"_cp437, 2},
};

// By its description, TipoCodigo also selects erasing the code. ImprimeNumero and Almacena repeat
// their sample value in the column after the type.
constexpr FieldInRow CargarCodigoBarrasIn[] = {
    {0, "TipoCodigo", "Tipo de código/Borrado de código"_cp437, ENUM, "", "", "CodigoTipoI2OF5", 0, L::TiposDeCodigoDeBarras},
    {1, "Numero", "Número del código de barras"_cp437, STRING, "", "", "123456789012345678", 0},
    {2, "ImprimeNumero", "Imprime/No imprime números debajo del código"_cp437, ENUM, "ImprimeNumerosCodigo", "", "ImprimeNumerosCodigo", 0, L::ImpresionNumeroCodigoDeBarras},
    {3, "Almacena", "Imprime/Almacena el código"_cp437, ENUM, "ProgramaCodigo", "", "ProgramaCodigo", 0, L::ImpresionCodigoDeBarras},
};

// TipoDocumento reuses the buyer's TiposDeDocumentoCliente list. Unlike CargarDatosClienteIn, it
// leaves the column after the type empty.
constexpr FieldInRow CargarBeneficiarioIn[] = {
    {0, "RazonSocial", "Razón Social del beneficiario"_cp437, STRING, "", "", "ONG Huerta Comunitaria", 0},
    {1, "NumeroDocumento", "Número del Documento del beneficiario"_cp437, STRING, "", "", "12345678903", 0},
    {2, "TipoDocumento", "Tipo de Documento del beneficiario", ENUM, "", "", "TipoCUIT", 0, L::TiposDeDocumentoCliente},
    {3, "Domicilio", "Domicilio del beneficiario", STRING, "", "", "Manzana 13, Calle 17, Parcela 3, S/N", 0},
};

// The carrier and the driver are loaded in one command. The carrier's Cuit is a STRING like the
// document numbers, and the driver's TipoDocumento reuses TiposDeDocumentoCliente with a TipoCUIL
// sample.
constexpr FieldInRow CargarTransportistaIn[] = {
    {0, "RazonSocial", "Razón Social del transportista"_cp437, STRING, "", "", "Transportes Piedra Alta SRL", 0},
    {1, "Cuit", "CUIT del transportista", STRING, "", "", "12345678903", 0},
    {2, "Domicilio", "Domicilio del transportista", STRING, "", "", "Los Tilos 518, Villa Serrana", 0},
    {3, "NombreChofer", "Nombre del chofer", STRING, "", "", "Rufino Olmedo", 0},
    {4, "TipoDocumento", "Tipo de Documento del chofer", ENUM, "TipoNinguno", "", "TipoCUIL", 0, L::TiposDeDocumentoCliente},
    {5, "NumeroDocumento", "Número del Documento del chofer"_cp437, STRING, "", "", "12345678903", 0},
    {6, "Dominio1", "Dominio 1 del chofer", STRING, "", "", "ABC123", 0},
    {7, "Dominio2", "Dominio 2 del chofer", STRING, "", "", "SER666", 0},
};

// Each row gives the command name, its description, its engine value, then its input and output
// rows, with {} standing for none. The first five rows are limited to E671A and the rest use
// AnyEngine. Only the two Consultar commands list output rows.
constexpr CommandRow Commands[] = {
    {"CargarLogoAdicional", "Cargar un logo adicional", E671A, CargarLogoAdicionalIn, {}},
    {"EliminarLogoAdicional", "Eliminar logotipo adicional", E671A, EliminarLogoAdicionalIn, {}},
    {"CambiarLogoUsuario", "Establecer número de logo adicional"_cp437, E671A, CambiarLogoUsuarioIn, {}},
    {"CrearCodigoQR", "Crear código QR"_cp437, E671A, CrearCodigoQRIn, {}},
    {"EliminarCodigoQR", "Elimina código QR"_cp437, E671A, {}, {}},
    {"CargarLogoEmisor", "Cargar el logo del cliente", AnyEngine, CargarLogoEmisorIn, {}},
    {"EliminarLogoEmisor", "Eliminar logotipo del emisor", AnyEngine, {}, {}},
    {"CargarDatosCliente", "Cargar datos del comprador", AnyEngine, CargarDatosClienteIn, {}},
    {"CargarDocumentoAsociado", "Cargar información de comprobante asociado"_cp437, AnyEngine, CargarDocumentoAsociadoIn, {}},
    {"ConsultarDocumentoAsociado", "Obtener información de comprobante asociado"_cp437, AnyEngine, ConsultarDocumentoAsociadoIn, ConsultarDocumentoAsociadoOut},
    {"ConfigurarZona", "Carga de líneas de usuario por zona"_cp437, AnyEngine, ConfigurarZonaIn, {}},
    {"ConsultarZona", "Obtener información de líneas de usuario por zona"_cp437, AnyEngine, ConsultarZonaIn, ConsultarZonaOut},
    {"CargarCodigoBarras", "Cargar código de barras"_cp437, AnyEngine, CargarCodigoBarrasIn, {}},
    {"CargarBeneficiario", "Cargar datos del beneficiario", AnyEngine, CargarBeneficiarioIn, {}},
    {"CargarTransportista", "Cargar datos del transportista", AnyEngine, CargarTransportistaIn, {}},
};

}  // namespace

// Pairs the group name with this file's Commands. Commands sits in an unnamed namespace, so each
// catalogue file can define its own Commands without a link-time clash.
GroupTable DatosAdicionales() { return {"Datos Adicionales", Commands}; }

}  // namespace Vexa::Test::Tables
