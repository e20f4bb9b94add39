// Index of the field model: the table of every command that has fields, by command byte.
#include <array>

#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace {

// Pairs each command byte with the address of that command's Campos table. Both parts are constant
// expressions, so the whole list is in static storage and is ready before any code runs. Entries
// need not be in byte order. IndiceCampos hands them out in this order, while CamposDe reads them
// through PorByte. There, order only matters if two entries carried the same byte, and then the
// later entry overwrites the earlier one. A command with no entry here has no field table.
constexpr EntradaIndiceCampos Indice[] = {
    {CMD_CONSULTAR_ESTADO, &ConsultarEstado::Campos},
    {CMD_CONSULTAR_ULTIMO_ERROR, &ConsultarUltimoError::Campos},
    {CMD_CONSULTAR_INFORMACION_BLOQUEO, &ConsultarInformacionBloqueo::Campos},
    {CMD_CONSULTAR_CANTIDAD_IVAS_OTROS_TRIBUTOS, &ConsultarCantidadIvasOtrosTributos::Campos},
    {CMD_CONSULTAR_PARAMETRO_HARDWARE, &ConsultarParametroHardware::Campos},
    {CMD_CONSULTAR_VIGENCIA_CERTIFICADOS, &ConsultarVigenciaCertificados::Campos},
    {CMD_CONSULTAR_CAPACIDAD_ZETAS, &ConsultarCapacidadZetas::Campos},
    {CMD_CERRAR_JORNADA_FISCAL, &CerrarJornadaFiscal::Campos},
    {CMD_REPORTAR_ZETAS_POR_FECHA, &ReportarZetasPorFecha::Campos},
    {CMD_REPORTAR_ZETAS_POR_NUMERO_ZETA, &ReportarZetasPorNumeroZeta::Campos},
    {CMD_ABRIR_DOCUMENTO, &AbrirDocumento::Campos},
    {CMD_IMPRIMIR_TEXTO_FISCAL, &ImprimirTextoFiscal::Campos},
    {CMD_IMPRIMIR_ITEM, &ImprimirItem::Campos},
    {CMD_CONSULTAR_SUBTOTAL, &ConsultarSubtotal::Campos},
    {CMD_IMPRIMIR_PAGO, &ImprimirPago::Campos},
    {CMD_CERRAR_DOCUMENTO, &CerrarDocumento::Campos},
    {CMD_IMPRIMIR_TEXTO_PRUEBA_PERIFERICOS, &ImprimirTextoPruebaPerifericos::Campos},
    {CMD_CONSULTAR_INFORMACION_ARITMETICA, &ConsultarInformacionAritmetica::Campos},
    {CMD_CONSULTAR_ULTIMA_CONEXION, &ConsultarUltimaConexion::Campos},
    {CMD_IMPRIMIR_TEXTO_GENERICO, &ImprimirTextoGenerico::Campos},
    {CMD_AVANZAR_PAPEL_ESTACION_TIQUE, &AvanzarPapelEstacionTique::Campos},
    {CMD_AVANZAR_PAPEL_ESTACION_AUDITORIA, &AvanzarPapelEstacionAuditoria::Campos},
    {CMD_AVANZAR_PAPEL_AMBAS_ESTACIONES, &AvanzarPapelAmbasEstaciones::Campos},
    {CMD_ANULAR_ITEM, &AnularItem::Campos},
    {CMD_IMPRIMIR_AJUSTE, &ImprimirAjuste::Campos},
    {CMD_IMPRIMIR_DESCUENTO_ITEM, &ImprimirDescuentoItem::Campos},
    {CMD_CONFIGURAR_FECHA_HORA, &ConfigurarFechaHora::Campos},
    {CMD_CONSULTAR_FECHA_HORA, &ConsultarFechaHora::Campos},
    {CMD_CARGAR_CODIGO_BARRAS, &CargarCodigoBarras::Campos},
    {CMD_IMPRIMIR_OTROS_TRIBUTOS, &ImprimirOtrosTributos::Campos},
    {CMD_CARGAR_DATOS_CLIENTE, &CargarDatosCliente::Campos},
    {CMD_CAMBIAR_CATEGORIA_IVA, &CambiarCategoriaIVA::Campos},
    {CMD_IMPRIMIR_ANTICIPO_BONIFICACION_ENVASES, &ImprimirAnticipoBonificacionEnvases::Campos},
    {CMD_CAMBIAR_INSCRIP_IIBB, &CambiarInscripIIBB::Campos},
    {CMD_CONSULTAR_DATOS_INICIALIZACION, &ConsultarDatosInicializacion::Campos},
    {CMD_OBTENER_PRIMER_BLOQUE_REPORTE_ELECTRONICO, &ObtenerPrimerBloqueReporteElectronico::Campos},
    {CMD_OBTENER_SIGUIENTE_BLOQUE_REPORTE_ELECTRONICO, &ObtenerSiguienteBloqueReporteElectronico::Campos},
    {CMD_CAMBIAR_FECHA_INICIO_ACTIVIDADES, &CambiarFechaInicioActividades::Campos},
    {CMD_CONSULTAR_VERSION, &ConsultarVersion::Campos},
    {CMD_CONSULTAR_ACUMULADOS_CIERRE_ZETA, &ConsultarAcumuladosCierreZeta::Campos},
    {CMD_CONSULTAR_ACUMULADOS_MEMORIA_DE_TRABAJO, &ConsultarAcumuladosMemoriaDeTrabajo::Campos},
    {CMD_CONSULTAR_ACUMULADOS_COMPROBANTE, &ConsultarAcumuladosComprobante::Campos},
    {CMD_CONTINUAR_CONSULTA_ACUMULADOS, &ContinuarConsultaAcumulados::Campos},
    {CMD_CARGAR_LOGO_EMISOR, &CargarLogoEmisor::Campos},
    {CMD_CARGAR_DOCUMENTO_ASOCIADO, &CargarDocumentoAsociado::Campos},
    {CMD_CONSULTAR_DOCUMENTO_ASOCIADO, &ConsultarDocumentoAsociado::Campos},
    {CMD_CARGAR_LOGO_ADICIONAL, &CargarLogoAdicional::Campos},
    {CMD_ELIMINAR_LOGO_ADICIONAL, &EliminarLogoAdicional::Campos},
    {CMD_IMPRIMIR_CONCEPTO_RECIBO, &ImprimirConceptoRecibo::Campos},
    {CMD_PEDIR_REIMPRESION, &PedirReimpresion::Campos},
    {CMD_CAMBIAR_LOGO_USUARIO, &CambiarLogoUsuario::Campos},
    {CMD_CREAR_CODIGO_QR, &CrearCodigoQR::Campos},
    {CMD_CONFIGURAR_ZONA, &ConfigurarZona::Campos},
    {CMD_CONSULTAR_ZONA, &ConsultarZona::Campos},
    {CMD_CAMBIAR_VELOCIDAD_PUERTO, &CambiarVelocidadPuerto::Campos},
    {CMD_CONFIGURAR_RED, &ConfigurarRed::Campos},
    {CMD_CONSULTAR_CONFIGURACION_RED, &ConsultarConfiguracionRed::Campos},
    {CMD_OBTENER_PRIMER_BLOQUE_AUDITORIA, &ObtenerPrimerBloqueAuditoria::Campos},
    {CMD_OBTENER_SIGUIENTE_BLOQUE_AUDITORIA, &ObtenerSiguienteBloqueAuditoria::Campos},
    {CMD_CONSULTAR_CAPACIDADES_IMPRESORA_FISCAL, &ConsultarCapacidadesImpresoraFiscal::Campos},
    {CMD_OBTENER_PRIMER_BLOQUE_DOCUMENTO, &ObtenerPrimerBloqueDocumento::Campos},
    {CMD_OBTENER_PRIMER_BLOQUE_LOG, &ObtenerPrimerBloqueLog::Campos},
    {CMD_OBTENER_SIGUIENTE_BLOQUE_LOG, &ObtenerSiguienteBloqueLog::Campos},
    {CMD_OBTENER_SIGUIENTE_BLOQUE_DOCUMENTO, &ObtenerSiguienteBloqueDocumento::Campos},
    {CMD_CONFIGURAR_IMPRESORA_FISCAL, &ConfigurarImpresoraFiscal::Campos},
    {CMD_CONSULTAR_CONFIGURACION_IMPRESORA_FISCAL, &ConsultarConfiguracionImpresoraFiscal::Campos},
    {CMD_COPIAR_COMPROBANTE, &CopiarComprobante::Campos},
    {CMD_CONFIGURAR_SERVIDOR_CORREO, &ConfigurarServidorCorreo::Campos},
    {CMD_CONSULTAR_CONFIGURACION_SERVIDOR_CORREO, &ConsultarConfiguracionServidorCorreo::Campos},
    {CMD_ENVIAR_DOCUMENTO_CORREO, &EnviarDocumentoCorreo::Campos},
    {CMD_CONFIGURAR_ZETA_BORRABLE, &ConfigurarZetaBorrable::Campos},
    {CMD_CONSULTAR_ZETA_BORRABLE, &ConsultarZetaBorrable::Campos},
    {CMD_CARGAR_BENEFICIARIO, &CargarBeneficiario::Campos},
    {CMD_CARGAR_TRANSPORTISTA, &CargarTransportista::Campos},
    {CMD_OBTENER_RANGO_ZETAS_POR_FECHAS, &ObtenerRangoZetasPorFechas::Campos},
    {CMD_OBTENER_RANGO_FECHAS_POR_ZETAS, &ObtenerRangoFechasPorZetas::Campos},
    {CMD_CONSULTAR_DATOS_FACTURA_ELECTRONICA, &ConsultarDatosFacturaElectronica::Campos},
    {CMD_CONSULTAR_ESTADO_FACTURA_ELECTRONICA, &ConsultarEstadoFacturaElectronica::Campos},
    {CMD_OPERACION_CAJERO, &OperacionCajero::Campos},
    {CMD_CONSULTAR_ESTADO_ECR, &ConsultarEstadoECR::Campos},
};

// The same tables by byte, built while compiling.
constexpr std::array<const CamposComando*, 256> PorByte = [] {
  // The empty braces value-initialize all 256 slots to null, so every byte missing from Indice
  // yields null from CamposDe. A constexpr array must also be fully initialized for the lambda to
  // be evaluated at compile time.
  std::array<const CamposComando*, 256> tabla{};
  // The cast keeps the index inside 0..255 whatever type Comando has. If it is a signed char, the
  // byte 0xA0 held as -96 becomes index 160 instead of a negative index.
  for (const EntradaIndiceCampos& e : Indice) tabla[static_cast<unsigned char>(e.Comando)] = e.Campos;
  return tabla;
}();

}  // namespace

// The C array converts straight to a span of its full length. It refers to static storage, so
// callers may keep it for the life of the program. It lists commands in declaration order, not by
// byte.
std::span<const EntradaIndiceCampos> IndiceCampos() { return Indice; }

// An unsigned char argument can only be 0..255, exactly the array's range, so the lookup needs no
// bounds check and costs one indexed read. The result is null for any byte Indice does not list,
// so callers must test it before use.
const CamposComando* CamposDe(unsigned char Command) { return PorByte[Command]; }

}  // namespace Vexa::Argentina::RG3561
