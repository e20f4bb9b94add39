// Field tables of the commands of the configuration, mail server, deletable Z, copies,
// beneficiary and carrier, cashier.
#include <vexa/argentina/campos_configuracion_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ConfigurarImpresoraFiscal {

// Each row gives an IN_ or OUT_ identifier, a text name and a value kind; ENUM and BITFIELD rows
// add a TipoDe pointer to the type their values come from. The array is constexpr at namespace
// scope, so it has internal linkage and every namespace below can reuse the name In without a
// clash.
constexpr CampoIn In[] = {
    {IN_VARIABLE, "Variable", ENUM, &TipoDe<Trelk_Funcs::Configuracion>},
    {IN_VALOR, "Valor", STRING},
};
// extern is required because a namespace-scope const object otherwise has internal linkage, and
// the header's declaration could not bind to it. Only Campos leaves this file. No element count is
// passed along with the array. A command with no reply fields passes only its input table.
extern const CamposComando Campos = Tabla(In);

}  // namespace ConfigurarImpresoraFiscal

namespace ConsultarConfiguracionImpresoraFiscal {

constexpr CampoIn In[] = {
    {IN_VARIABLE, "Variable", ENUM, &TipoDe<Trelk_Funcs::Configuracion>},
};
constexpr CampoOut Out[] = {
    {OUT_VALOR, "Valor", STRING},
};
// Tabla takes the input table first and the output table second.
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace ConsultarConfiguracionImpresoraFiscal

namespace ConsultarCapacidadesImpresoraFiscal {

// Only the last two rows carry a fifth element, a name written as text such as
// "EstacionPorDefecto". Capacidad leaves that member to whatever the type declares.
constexpr CampoIn In[] = {
    {IN_CAPACIDAD, "Capacidad", ENUM, &TipoDe<Trelk_Funcs::Capacidades>},
    {IN_ESTACION, "Estacion", ENUM, &TipoDe<Trelk_Funcs::TiposDeEstacion>, "EstacionPorDefecto"},
    {IN_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, &TipoDe<AFIP::TiposComprobante>, "NoDocumento"},
};
constexpr CampoOut Out[] = {
    {OUT_VALOR, "Valor", STRING},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace ConsultarCapacidadesImpresoraFiscal

namespace ConfigurarServidorCorreo {

// nullptr fills the type slot of these non-ENUM rows so that the fifth string can follow it. All
// five rows here carry one. Puerto's is the text "25", not a number.
constexpr CampoIn In[] = {
    {IN_DIRECCION_IP, "DireccionIP", STRING, nullptr, ""},
    {IN_PUERTO, "Puerto", INTEGER, nullptr, "25"},
    {IN_DIRECCION_REMITENTE, "DireccionRemitente", STRING, nullptr, ""},
    {IN_USUARIO, "Usuario", STRING, nullptr, ""},
    {IN_CLAVE, "Clave", STRING, nullptr, ""},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace ConfigurarServidorCorreo

namespace ConsultarConfiguracionServidorCorreo {

// These are the same five names, in the same order, as ConfigurarServidorCorreo's input, with
// Puerto again INTEGER.
constexpr CampoOut Out[] = {
    {OUT_DIRECCION_IP, "DireccionIP", STRING},
    {OUT_PUERTO, "Puerto", INTEGER},
    {OUT_DIRECCION_REMITENTE, "DireccionRemitente", STRING},
    {OUT_USUARIO, "Usuario", STRING},
    {OUT_CLAVE, "Clave", STRING},
};
// {} stands in for the empty input table of a query that takes no fields.
extern const CamposComando Campos = Tabla({}, Out);

}  // namespace ConsultarConfiguracionServidorCorreo

namespace EnviarDocumentoCorreo {

constexpr CampoIn In[] = {
    {IN_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, &TipoDe<AFIP::TiposComprobante>},
    {IN_NUMERO_COMPROBANTE, "NumeroComprobante", INTEGER},
    {IN_DIRECCION_E_MAIL, "DireccionEMail", STRING},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace EnviarDocumentoCorreo

namespace ConfigurarZetaBorrable {

constexpr CampoIn In[] = {
    {IN_NUMERO_ZETA, "NumeroZeta", INTEGER},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace ConfigurarZetaBorrable

namespace ConsultarZetaBorrable {

constexpr CampoOut Out[] = {
    {OUT_NUMERO_ZETA, "NumeroZeta", INTEGER},
};
extern const CamposComando Campos = Tabla({}, Out);

}  // namespace ConsultarZetaBorrable

namespace CopiarComprobante {

// Only Imprimir carries a fifth string, "Si", which is checked against Trelk_Funcs::SiNo. The two
// identifying rows have none.
constexpr CampoIn In[] = {
    {IN_CODIGO_COMPROBANTE, "CodigoComprobante", ENUM, &TipoDe<AFIP::TiposComprobante>},
    {IN_NUMERO_COMPROBANTE, "NumeroComprobante", INTEGER},
    {IN_IMPRIMIR, "Imprimir", ENUM, &TipoDe<Trelk_Funcs::SiNo>, "Si"},
};
constexpr CampoOut Out[] = {
    {OUT_ZETA, "Zeta", INTEGER},
    {OUT_INDICE, "Indice", INTEGER},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace CopiarComprobante

namespace CargarBeneficiario {

// TipoDocumento uses the same type as in CargarTransportista and CargarDatosCliente. Here only
// Domicilio has a fifth string.
constexpr CampoIn In[] = {
    {IN_RAZON_SOCIAL, "RazonSocial", STRING},
    {IN_NUMERO_DOCUMENTO, "NumeroDocumento", STRING},
    {IN_TIPO_DOCUMENTO, "TipoDocumento", ENUM, &TipoDe<Trelk_Funcs::TiposDeDocumentoCliente>},
    {IN_DOMICILIO, "Domicilio", STRING, nullptr, ""},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace CargarBeneficiario

namespace CargarTransportista {

// Rows with and without a fifth string are interleaved: Dominio1 has none and Dominio2 has "". The
// fifth element is therefore not limited to trailing rows.
constexpr CampoIn In[] = {
    {IN_RAZON_SOCIAL, "RazonSocial", STRING},
    {IN_CUIT, "Cuit", STRING},
    {IN_DOMICILIO, "Domicilio", STRING},
    {IN_NOMBRE_CHOFER, "NombreChofer", STRING, nullptr, ""},
    {IN_TIPO_DOCUMENTO, "TipoDocumento", ENUM, &TipoDe<Trelk_Funcs::TiposDeDocumentoCliente>, "TipoNinguno"},
    {IN_NUMERO_DOCUMENTO, "NumeroDocumento", STRING, nullptr, ""},
    {IN_DOMINIO_1, "Dominio1", STRING},
    {IN_DOMINIO_2, "Dominio2", STRING, nullptr, ""},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace CargarTransportista

namespace OperacionCajero {

// Operacion draws on ECR::OperacionesCajero rather than a Trelk_Funcs type, and its fifth string
// is "Entrada".
constexpr CampoIn In[] = {
    {IN_NUMERO_CAJERO, "NumeroCajero", INTEGER},
    {IN_NOMBRE_CAJERO, "NombreCajero", STRING, nullptr, ""},
    {IN_OPERACION, "Operacion", ENUM, &TipoDe<ECR::OperacionesCajero>, "Entrada"},
};
extern const CamposComando Campos = Tabla(In);

}  // namespace OperacionCajero

namespace ConsultarEstadoECR {

// This reply returns the same NumeroCajero and NombreCajero pair that OperacionCajero takes as
// input.
constexpr CampoOut Out[] = {
    {OUT_NUMERO_CAJERO, "NumeroCajero", INTEGER},
    {OUT_NOMBRE_CAJERO, "NombreCajero", STRING},
};
extern const CamposComando Campos = Tabla({}, Out);

}  // namespace ConsultarEstadoECR

}  // namespace Vexa::Argentina::RG3561
