// The command set: names of the 85 commands by byte.
#include <array>
#include <iterator>

#include <sorn/ascii_case.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace {

// The byte and name of every command, kept in ascending byte order with names distinct ignoring
// case; TablaValida enforces both at compile time. ToString and FromString search it linearly, and
// ListaComandos exposes it in this order. A new command goes in at its byte's place, and the count
// of 85 checked below must change with it.
constexpr NombreComando Comandos_[] = {
    {CMD_CONSULTAR_ESTADO, "ConsultarEstado"},
    {CMD_CONSULTAR_ULTIMO_ERROR, "ConsultarUltimoError"},
    {CMD_CONSULTAR_INFORMACION_BLOQUEO, "ConsultarInformacionBloqueo"},
    {CMD_CONSULTAR_CANTIDAD_IVAS_OTROS_TRIBUTOS, "ConsultarCantidadIvasOtrosTributos"},
    {CMD_CONSULTAR_PARAMETRO_HARDWARE, "ConsultarParametroHardware"},
    {CMD_CONSULTAR_VIGENCIA_CERTIFICADOS, "ConsultarVigenciaCertificados"},
    {CMD_CONSULTAR_CAPACIDAD_ZETAS, "ConsultarCapacidadZetas"},
    {CMD_CERRAR_JORNADA_FISCAL, "CerrarJornadaFiscal"},
    {CMD_REPORTAR_ZETAS_POR_FECHA, "ReportarZetasPorFecha"},
    {CMD_REPORTAR_ZETAS_POR_NUMERO_ZETA, "ReportarZetasPorNumeroZeta"},
    {CMD_ABRIR_DOCUMENTO, "AbrirDocumento"},
    {CMD_IMPRIMIR_TEXTO_FISCAL, "ImprimirTextoFiscal"},
    {CMD_IMPRIMIR_ITEM, "ImprimirItem"},
    {CMD_CONSULTAR_SUBTOTAL, "ConsultarSubtotal"},
    {CMD_IMPRIMIR_PAGO, "ImprimirPago"},
    {CMD_CERRAR_DOCUMENTO, "CerrarDocumento"},
    {CMD_IMPRIMIR_TEXTO_PRUEBA_PERIFERICOS, "ImprimirTextoPruebaPerifericos"},
    {CMD_CONSULTAR_INFORMACION_ARITMETICA, "ConsultarInformacionAritmetica"},
    {CMD_CONSULTAR_ULTIMA_CONEXION, "ConsultarUltimaConexion"},
    {CMD_IMPRIMIR_TEXTO_GENERICO, "ImprimirTextoGenerico"},
    {CMD_AVANZAR_PAPEL_ESTACION_TIQUE, "AvanzarPapelEstacionTique"},
    {CMD_AVANZAR_PAPEL_ESTACION_AUDITORIA, "AvanzarPapelEstacionAuditoria"},
    {CMD_AVANZAR_PAPEL_AMBAS_ESTACIONES, "AvanzarPapelAmbasEstaciones"},
    {CMD_ANULAR_ITEM, "AnularItem"},
    {CMD_IMPRIMIR_AJUSTE, "ImprimirAjuste"},
    {CMD_IMPRIMIR_DESCUENTO_ITEM, "ImprimirDescuentoItem"},
    {CMD_CONFIGURAR_FECHA_HORA, "ConfigurarFechaHora"},
    {CMD_CONSULTAR_FECHA_HORA, "ConsultarFechaHora"},
    {CMD_CARGAR_CODIGO_BARRAS, "CargarCodigoBarras"},
    {CMD_IMPRIMIR_OTROS_TRIBUTOS, "ImprimirOtrosTributos"},
    {CMD_CARGAR_DATOS_CLIENTE, "CargarDatosCliente"},
    {CMD_CAMBIAR_CATEGORIA_IVA, "CambiarCategoriaIVA"},
    {CMD_IMPRIMIR_ANTICIPO_BONIFICACION_ENVASES, "ImprimirAnticipoBonificacionEnvases"},
    {CMD_CAMBIAR_INSCRIP_IIBB, "CambiarInscripIIBB"},
    {CMD_CONSULTAR_DATOS_INICIALIZACION, "ConsultarDatosInicializacion"},
    {CMD_OBTENER_PRIMER_BLOQUE_REPORTE_ELECTRONICO, "ObtenerPrimerBloqueReporteElectronico"},
    {CMD_OBTENER_SIGUIENTE_BLOQUE_REPORTE_ELECTRONICO, "ObtenerSiguienteBloqueReporteElectronico"},
    {CMD_CAMBIAR_FECHA_INICIO_ACTIVIDADES, "CambiarFechaInicioActividades"},
    {CMD_ABRIR_CAJON_DINERO, "AbrirCajonDinero"},
    {CMD_CONSULTAR_VERSION, "ConsultarVersion"},
    {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, "ConsultarAcumuladosCierreZeta"},
    {CMD_CONSULTAR_ACUMULADOS_MEMORIA_DE_TRABAJO, "ConsultarAcumuladosMemoriaDeTrabajo"},
    {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, "ConsultarAcumuladosComprobante"},
    {CMD_CONTINUAR_CONSULTA_ACUMULADOS, "ContinuarConsultaAcumulados"},
    {CMD_CARGAR_LOGO_EMISOR, "CargarLogoEmisor"},
    {CMD_ELIMINAR_LOGO_EMISOR, "EliminarLogoEmisor"},
    {CMD_CARGAR_DOCUMENTO_ASOCIADO, "CargarDocumentoAsociado"},
    {CMD_CONSULTAR_DOCUMENTO_ASOCIADO, "ConsultarDocumentoAsociado"},
    {CMD_CARGAR_LOGO_ADICIONAL, "CargarLogoAdicional"},
    {CMD_ELIMINAR_LOGO_ADICIONAL, "EliminarLogoAdicional"},
    {CMD_IMPRIMIR_CONCEPTO_RECIBO, "ImprimirConceptoRecibo"},
    {CMD_CANCELAR, "Cancelar"},
    {CMD_PEDIR_REIMPRESION, "PedirReimpresion"},
    {CMD_CAMBIAR_LOGO_USUARIO, "CambiarLogoUsuario"},
    {CMD_CREAR_CODIGO_QR, "CrearCodigoQR"},
    {CMD_ELIMINAR_CODIGO_QR, "EliminarCodigoQR"},
    {CMD_CONFIGURAR_ZONA, "ConfigurarZona"},
    {CMD_CONSULTAR_ZONA, "ConsultarZona"},
    {CMD_CAMBIAR_VELOCIDAD_PUERTO, "CambiarVelocidadPuerto"},
    {CMD_CONSULTAR_ESTADO_ESPERA, "ConsultarEstadoEspera"},
    {CMD_CONFIGURAR_RED, "ConfigurarRed"},
    {CMD_CONSULTAR_CONFIGURACION_RED, "ConsultarConfiguracionRed"},
    {CMD_OBTENER_PRIMER_BLOQUE_AUDITORIA, "ObtenerPrimerBloqueAuditoria"},
    {CMD_OBTENER_SIGUIENTE_BLOQUE_AUDITORIA, "ObtenerSiguienteBloqueAuditoria"},
    {CMD_CONSULTAR_CAPACIDADES_IMPRESORA_FISCAL, "ConsultarCapacidadesImpresoraFiscal"},
    {CMD_OBTENER_PRIMER_BLOQUE_DOCUMENTO, "ObtenerPrimerBloqueDocumento"},
    {CMD_OBTENER_PRIMER_BLOQUE_LOG, "ObtenerPrimerBloqueLog"},
    {CMD_OBTENER_SIGUIENTE_BLOQUE_LOG, "ObtenerSiguienteBloqueLog"},
    {CMD_OBTENER_SIGUIENTE_BLOQUE_DOCUMENTO, "ObtenerSiguienteBloqueDocumento"},
    {CMD_CONFIGURAR_IMPRESORA_FISCAL, "ConfigurarImpresoraFiscal"},
    {CMD_CONSULTAR_CONFIGURACION_IMPRESORA_FISCAL, "ConsultarConfiguracionImpresoraFiscal"},
    {CMD_COPIAR_COMPROBANTE, "CopiarComprobante"},
    {CMD_CONFIGURAR_SERVIDOR_CORREO, "ConfigurarServidorCorreo"},
    {CMD_CONSULTAR_CONFIGURACION_SERVIDOR_CORREO, "ConsultarConfiguracionServidorCorreo"},
    {CMD_ENVIAR_DOCUMENTO_CORREO, "EnviarDocumentoCorreo"},
    {CMD_CONFIGURAR_ZETA_BORRABLE, "ConfigurarZetaBorrable"},
    {CMD_CONSULTAR_ZETA_BORRABLE, "ConsultarZetaBorrable"},
    {CMD_CARGAR_BENEFICIARIO, "CargarBeneficiario"},
    {CMD_CARGAR_TRANSPORTISTA, "CargarTransportista"},
    {CMD_OBTENER_RANGO_ZETAS_POR_FECHAS, "ObtenerRangoZetasPorFechas"},
    {CMD_OBTENER_RANGO_FECHAS_POR_ZETAS, "ObtenerRangoFechasPorZetas"},
    {CMD_CONSULTAR_DATOS_FACTURA_ELECTRONICA, "ConsultarDatosFacturaElectronica"},
    {CMD_CONSULTAR_ESTADO_FACTURA_ELECTRONICA, "ConsultarEstadoFacturaElectronica"},
    {CMD_OPERACION_CAJERO, "OperacionCajero"},
    {CMD_CONSULTAR_ESTADO_ECR, "ConsultarEstadoECR"},
};

// Evaluated only at compile time. Strictly rising bytes also rule out a byte listed twice. The
// inner loop compares each name with every earlier one, so no two names can both match one text in
// FromString's case-insensitive search.
consteval bool TablaValida() {
  for (std::size_t i = 0; i < std::size(Comandos_); ++i) {
    // Strict order: bytes 0x05 then 0x05 fail, and so do 0x06 then 0x05; 0x05 then 0x06 pass.
    if (i > 0 && Comandos_[i - 1].Comando >= Comandos_[i].Comando) return false;
    // A quadratic pair check, with no run-time cost because it runs in the compiler.
    for (std::size_t k = 0; k < i; ++k)
      if (Sorn::ASCII::EqualIgnoringCase(Comandos_[k].Nombre, Comandos_[i].Nombre)) return false;
  }
  // Pins the size, so adding or dropping an entry without updating this number stops the build.
  return std::size(Comandos_) == 85;
}
// A table that breaks order, uniqueness or count never compiles, so the run-time lookups need no
// checks of their own.
static_assert(TablaValida(), "85 commands in ascending byte order, names distinct in any case");

// A flag for every possible byte, computed at compile time from the table, so EsComando is a
// single index with no search.
constexpr std::array<bool, 256> EsByteDeComando = [] {
  // Value-initialised, so each byte not named in the table stays false.
  std::array<bool, 256> es{};
  for (const NombreComando& c : Comandos_) es[c.Comando] = true;
  return es;
}();

}  // namespace

// A view of the static table, valid for the whole run, listing the commands in ascending byte
// order.
std::span<const NombreComando> ListaComandos() { return Comandos_; }

// Any unsigned char is in range of the 256 flags; true only for the bytes in the table.
bool EsComando(unsigned char byte) { return EsByteDeComando[byte]; }

// Linear search; returns the table's static string, which the caller must not free, or null for a
// value that is no entry, such as a Comandos cast from an unlisted byte.
const char* ToString(Comandos command) {
  for (const NombreComando& c : Comandos_)
    if (c.Comando == command) return c.Nombre;
  return nullptr;
}

// Matches ignoring ASCII case, so "consultarestado" and "CONSULTARESTADO" both give
// CMD_CONSULTAR_ESTADO. command is written only on a match and left as it was on false. A null
// text fails before any comparison.
bool FromString(const char* text, Comandos& command) {
  if (text == nullptr) return false;
  for (const NombreComando& c : Comandos_) {
    if (Sorn::ASCII::EqualIgnoringCase(text, c.Nombre)) {
      command = c.Comando;
      return true;
    }
  }
  return false;
}

}  // namespace Vexa::Argentina::RG3561
