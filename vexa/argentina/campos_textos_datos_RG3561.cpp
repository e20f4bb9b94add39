// Field tables of the commands of the texts, logos, QR code, customer and associated-document
// data, user-line zones and barcode.
#include <vexa/argentina/campos_textos_datos_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ImprimirTextoGenerico {

// The rows are identical to ImprimirTextoFiscal's, including Atributos' empty fifth string and
// ModoDisplay's "DisplayNo".
constexpr CampoIn In[] = {
    {IN_ATRIBUTOS, "Atributos", BITFIELD, &TipoDe<Trelk_Funcs::AtributosDeTexto>, ""},
    {IN_TEXTO, "Texto", STRING},
    {IN_MODO_DISPLAY, "ModoDisplay", ENUM, &TipoDe<Trelk_Funcs::ModosDeDisplay>, "DisplayNo"},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace ImprimirTextoGenerico

namespace ImprimirTextoPruebaPerifericos {

// The first two rows match ImprimirTextoGenerico, without the ModoDisplay row.
constexpr CampoIn In[] = {
    {IN_ATRIBUTOS, "Atributos", BITFIELD, &TipoDe<Trelk_Funcs::AtributosDeTexto>, ""},
    {IN_TEXTO, "Texto", STRING},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace ImprimirTextoPruebaPerifericos

namespace ConsultarDatosInicializacion {

// The text name is "CUIT" here but "Cuit" in CargarTransportista, so the same concept is spelled
// with different case in different commands. FechaInicioActividades comes back once as DATE and
// once, with the suffix Completa, as LONGDATE.
constexpr CampoOut Out[] = {
    {OUT_CUIT, "CUIT", STRING},
    {OUT_RAZON_SOCIAL, "RazonSocial", STRING},
    {OUT_REGISTRO, "Registro", STRING},
    {OUT_NUMERO_POS, "NumeroPos", INTEGER},
    {OUT_FECHA_INICIO_ACTIVIDADES, "FechaInicioActividades", DATE},
    {OUT_ING_BRUTOS, "IngBrutos", STRING},
    {OUT_RESPONSABILIDAD_IVA, "ResponsabilidadIVA", ENUM, &TipoDe<Trelk_Funcs::TiposDeResponsabilidadesImpresor>},
    {OUT_FECHA_INICIO_ACTIVIDADES_COMPLETA, "FechaInicioActividadesCompleta", LONGDATE},
};
extern const CamposComando Campos = Tabla({}, Out);

}  // namespace ConsultarDatosInicializacion

namespace CargarLogoAdicional {

// Operacion shares Trelk_Funcs::OperacionesCargaLogoUsuario with CargarLogoEmisor. Only
// Informacion carries a fifth string, "".
constexpr CampoIn In[] = {
    {IN_OPERACION, "Operacion", ENUM, &TipoDe<Trelk_Funcs::OperacionesCargaLogoUsuario>},
    {IN_NUMERO_LOGO, "NumeroLogo", INTEGER},
    {IN_INFORMACION, "Informacion", STRING, nullptr, ""},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace CargarLogoAdicional

namespace EliminarLogoAdicional {

// EliminarLogoAdicional and CambiarLogoUsuario both hold a single INTEGER NumeroLogo row with no
// fifth string.
constexpr CampoIn In[] = {
    {IN_NUMERO_LOGO, "NumeroLogo", INTEGER},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace EliminarLogoAdicional

namespace CambiarLogoUsuario {

constexpr CampoIn In[] = {
    {IN_NUMERO_LOGO, "NumeroLogo", INTEGER},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace CambiarLogoUsuario

namespace CrearCodigoQR {

// Informacion has no fifth string here, unlike the same identifier in CargarLogoAdicional and
// CargarLogoEmisor.
constexpr CampoIn In[] = {
    {IN_INFORMACION, "Informacion", STRING},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace CrearCodigoQR

namespace CargarLogoEmisor {

// This table is CargarLogoAdicional's table without NumeroLogo.
constexpr CampoIn In[] = {
    {IN_OPERACION, "Operacion", ENUM, &TipoDe<Trelk_Funcs::OperacionesCargaLogoUsuario>},
    {IN_INFORMACION, "Informacion", STRING, nullptr, ""},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace CargarLogoEmisor

namespace CargarDatosCliente {

// RazonSocial and NumeroDocumento carry "" here but have none in CargarBeneficiario.
// ResponsabilidadIVA is the only row in this table without a fifth string.
constexpr CampoIn In[] = {
    {IN_RAZON_SOCIAL, "RazonSocial", STRING, nullptr, ""},
    {IN_NUMERO_DOCUMENTO, "NumeroDocumento", STRING, nullptr, ""},
    {IN_RESPONSABILIDAD_IVA, "ResponsabilidadIVA", ENUM, &TipoDe<Trelk_Funcs::TiposDeResponsabilidadesCliente>},
    {IN_TIPO_DOCUMENTO, "TipoDocumento", ENUM, &TipoDe<Trelk_Funcs::TiposDeDocumentoCliente>, "TipoNinguno"},
    {IN_DOMICILIO, "Domicilio", STRING, nullptr, ""},
    {IN_DATOS_ADICIONALES_1, "DatosAdicionales1", STRING, nullptr, ""},
    {IN_DATOS_ADICIONALES_2, "DatosAdicionales2", STRING, nullptr, ""},
    {IN_DATOS_ADICIONALES_3, "DatosAdicionales3", STRING, nullptr, ""},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace CargarDatosCliente

namespace CargarDocumentoAsociado {

// Only NumeroLinea lacks a fifth string. FechaComprobante's is "000000", six characters for a DATE
// row, and both INTEGER rows use "0".
constexpr CampoIn In[] = {
    {IN_NUMERO_LINEA, "NumeroLinea", INTEGER},
    {IN_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, &TipoDe<AFIP::TiposComprobante>, "NoDocumento"},
    {IN_NUMERO_POS, "NumeroPos", INTEGER, nullptr, "0"},
    {IN_NUMERO_COMPROBANTE, "NumeroComprobante", INTEGER, nullptr, "0"},
    {IN_FECHA_COMPROBANTE, "FechaComprobante", DATE, nullptr, "000000"},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace CargarDocumentoAsociado

namespace ConsultarDocumentoAsociado {

constexpr CampoIn In[] = {
    {IN_NUMERO_LINEA, "NumeroLinea", INTEGER},
};
// The four rows after NumeroLinea in CargarDocumentoAsociado come back here with the same names,
// kinds and order, selected by the same NumeroLinea input.
constexpr CampoOut Out[] = {
    {OUT_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, &TipoDe<AFIP::TiposComprobante>},
    {OUT_NUMERO_POS, "NumeroPos", INTEGER},
    {OUT_NUMERO_COMPROBANTE, "NumeroComprobante", INTEGER},
    {OUT_FECHA_COMPROBANTE, "FechaComprobante", DATE},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace ConsultarDocumentoAsociado

namespace ConfigurarZona {

// Estacion repeats the "EstacionPorDefecto" fifth string seen in
// ConsultarCapacidadesImpresoraFiscal. IdentificadorZona and NumeroLinea have none.
constexpr CampoIn In[] = {
    {IN_NUMERO_LINEA, "NumeroLinea", INTEGER},
    {IN_ATRIBUTOS, "Atributos", BITFIELD, &TipoDe<Trelk_Funcs::AtributosDeTexto>, ""},
    {IN_DESCRIPCION, "Descripcion", STRING, nullptr, ""},
    {IN_ESTACION, "Estacion", ENUM, &TipoDe<Trelk_Funcs::TiposDeEstacion>, "EstacionPorDefecto"},
    {IN_IDENTIFICADOR_ZONA, "IdentificadorZona", ENUM, &TipoDe<Trelk_Funcs::ZonasDeLineasDeUsuario>},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace ConfigurarZona

namespace ConsultarZona {

// Atributos and Descripcion move from ConfigurarZona's inputs to this reply. NumeroLinea, Estacion
// and IdentificadorZona stay as inputs, with the same fifth strings.
constexpr CampoIn In[] = {
    {IN_NUMERO_LINEA, "NumeroLinea", INTEGER},
    {IN_ESTACION, "Estacion", ENUM, &TipoDe<Trelk_Funcs::TiposDeEstacion>, "EstacionPorDefecto"},
    {IN_IDENTIFICADOR_ZONA, "IdentificadorZona", ENUM, &TipoDe<Trelk_Funcs::ZonasDeLineasDeUsuario>},
};
// MaximaCantidadLineas is a reply row that ConfigurarZona does not take.
constexpr CampoOut Out[] = {
    {OUT_ATRIBUTOS, "Atributos", BITFIELD, &TipoDe<Trelk_Funcs::AtributosDeTexto>},
    {OUT_DESCRIPCION, "Descripcion", STRING},
    {OUT_MAXIMA_CANTIDAD_LINEAS, "MaximaCantidadLineas", INTEGER},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace ConsultarZona

namespace CargarCodigoBarras {

// Numero is a STRING, not INTEGER. ImprimeNumero and Almacena carry fifth strings from two
// different Trelk_Funcs enumerations, while TipoCodigo has none.
constexpr CampoIn In[] = {
    {IN_TIPO_CODIGO, "TipoCodigo", ENUM, &TipoDe<Trelk_Funcs::TiposDeCodigoDeBarras>},
    {IN_NUMERO, "Numero", STRING},
    {IN_IMPRIME_NUMERO, "ImprimeNumero", ENUM, &TipoDe<Trelk_Funcs::ImpresionNumeroCodigoDeBarras>, "ImprimeNumerosCodigo"},
    {IN_ALMACENA, "Almacena", ENUM, &TipoDe<Trelk_Funcs::ImpresionCodigoDeBarras>, "ProgramaCodigo"},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace CargarCodigoBarras

}  // namespace Vexa::Argentina::RG3561
