// Field tables of the commands of the texts, logos, QR code, customer and associated-document data, user-line zones and barcode.
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ImprimirTextoGenerico {

extern const CamposComando Campos{};

}  // namespace ImprimirTextoGenerico

namespace ImprimirTextoPruebaPerifericos {

extern const CamposComando Campos{};

}  // namespace ImprimirTextoPruebaPerifericos

namespace ConsultarDatosInicializacion {

extern const CamposComando Campos{};

}  // namespace ConsultarDatosInicializacion

namespace CargarLogoAdicional {

extern const CamposComando Campos{};

}  // namespace CargarLogoAdicional

namespace EliminarLogoAdicional {

extern const CamposComando Campos{};

}  // namespace EliminarLogoAdicional

namespace CambiarLogoUsuario {

extern const CamposComando Campos{};

}  // namespace CambiarLogoUsuario

namespace CrearCodigoQR {

extern const CamposComando Campos{};

}  // namespace CrearCodigoQR

namespace CargarLogoEmisor {

extern const CamposComando Campos{};

}  // namespace CargarLogoEmisor

namespace CargarDatosCliente {

extern const CamposComando Campos{};

}  // namespace CargarDatosCliente

namespace CargarDocumentoAsociado {

extern const CamposComando Campos{};

}  // namespace CargarDocumentoAsociado

namespace ConsultarDocumentoAsociado {

extern const CamposComando Campos{};

}  // namespace ConsultarDocumentoAsociado

namespace ConfigurarZona {

extern const CamposComando Campos{};

}  // namespace ConfigurarZona

namespace ConsultarZona {

extern const CamposComando Campos{};

}  // namespace ConsultarZona

namespace CargarCodigoBarras {

extern const CamposComando Campos{};

}  // namespace CargarCodigoBarras

}  // namespace Vexa::Argentina::RG3561
