// Contents of the nine catalogue groups: commands, input fields, option lists and answer layouts,
// texts compared byte for byte in the local character set.
#include <vexa/test_structures.h>

#include <gtest/gtest.h>
#include <sorn/cp437.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "catalogue_test_util.h"

namespace {

using namespace CatalogueTest;
using Vexa::Test::FieldOut;
using Vexa::Test::Option;

// Builds the catalogue on the first call and returns that same object to every later call, so the
// tests in this file share one copy instead of rebuilding it per test.
const GroupsOfCommands& Catalogue() {
  static const GroupsOfCommands catalogue = Vexa::Test::GetGroupsOfCommands();
  return catalogue;
}

// Finds a command by name in any group. A missing name records a non-fatal failure naming it and
// yields a shared empty Command, so the calling loop goes on with its other cases, and the
// comparisons against the empty command fail too, each carrying the case's name.
const Command& Get(const char* name) {
  // Function-local, so it is built once and the returned reference outlives each call.
  static const Command none;
  const Command* c = FindCommand(Catalogue(), name);
  EXPECT_NE(nullptr, c) << name;
  return c ? *c : none;
}

// Same pattern for an input field: a missing one records a failure as command.field and yields a
// shared empty FieldIn, so callers read empty strings and lists rather than following a null
// pointer.
const FieldIn& GetField(const char* command, const char* field) {
  static const FieldIn none;
  const FieldIn* f = FindFieldIn(Get(command), field);
  EXPECT_NE(nullptr, f) << command << "." << field;
  return f ? *f : none;
}

// The order of the commands within each group is the order of the menu.
TEST(CatalogueGroups, CommandsInMenuOrder) {
  // Each case holds a group's display name as the catalogue keys it, converted to the local
  // character set where it has accents, and that group's full command list; comparing whole
  // vectors checks count, order and spelling in one step.
  const struct {
    const char* Group;
    std::vector<std::string> Commands;
  } cases[] = {
      {"Bajadas",
       {"ObtenerPrimerBloqueAuditoria", "ObtenerSiguienteBloqueAuditoria", "ObtenerPrimerBloqueDocumento",
        "ObtenerSiguienteBloqueDocumento", "ObtenerPrimerBloqueLog", "ObtenerSiguienteBloqueLog",
        "ObtenerPrimerBloqueReporteElectronico", "ObtenerSiguienteBloqueReporteElectronico"}},
      {"Cierres",
       {"CerrarJornadaFiscal", "ReportarZetasPorFecha", "ReportarZetasPorNumeroZeta", "ConsultarCapacidadZetas",
        "ObtenerRangoZetasPorFechas", "ObtenerRangoFechasPorZetas"}},
      {"Comprobantes",
       {"ConsultarEstado", "AbrirDocumento", "ImprimirTextoFiscal", "ImprimirItem", "ImprimirDescuentoItem",
        "ImprimirAnticipoBonificacionEnvases", "ImprimirAjuste", "ImprimirOtrosTributos",
        "ImprimirConceptoRecibo", "ConsultarSubtotal", "ImprimirPago", "CerrarDocumento",
        "ImprimirTextoGenerico", "Cancelar", "ConsultarInformacionAritmetica", "AnularItem",
        "ConsultarCantidadIvasOtrosTributos"}},
      {"Configuración"_cp437,
       {"ConfigurarFechaHora", "ConsultarFechaHora", "ConfigurarRed", "ConsultarConfiguracionRed",
        "ConfigurarServidorCorreo", "ConsultarConfiguracionServidorCorreo", "ConfigurarImpresoraFiscal",
        "ConsultarConfiguracionImpresoraFiscal", "ConsultarCapacidadesImpresoraFiscal",
        "ConsultarUltimaConexion"}},
      {"Consultas",
       {"ConsultarAcumuladosCierreZeta", "ConsultarAcumuladosMemoriaDeTrabajo", "ConsultarAcumuladosComprobante",
        "ContinuarConsultaAcumulados", "ConsultarInformacionBloqueo", "ConsultarParametroHardware",
        "ConsultarVigenciaCertificados", "ConsultarDatosFacturaElectronica",
        "ConsultarEstadoFacturaElectronica"}},
      {"Datos Adicionales",
       {"CargarLogoAdicional", "EliminarLogoAdicional", "CambiarLogoUsuario", "CrearCodigoQR",
        "EliminarCodigoQR", "CargarLogoEmisor", "EliminarLogoEmisor", "CargarDatosCliente",
        "CargarDocumentoAsociado", "ConsultarDocumentoAsociado", "ConfigurarZona", "ConsultarZona",
        "CargarCodigoBarras", "CargarBeneficiario", "CargarTransportista"}},
      {"Datos Fiscales",
       {"ConsultarDatosInicializacion", "CambiarCategoriaIVA", "CambiarInscripIIBB",
        "CambiarFechaInicioActividades"}},
      {"Etcétera"_cp437,
       {"ConsultarVersion", "ConsultarUltimoError", "PedirReimpresion", "AbrirCajonDinero",
        "AvanzarPapelEstacionTique", "AvanzarPapelEstacionAuditoria", "AvanzarPapelAmbasEstaciones",
        "CambiarVelocidadPuerto", "ConsultarEstadoEspera", "EnviarDocumentoCorreo", "ConfigurarZetaBorrable",
        "ConsultarZetaBorrable", "CopiarComprobante"}},
      {"ecr", {"ImprimirTextoPruebaPerifericos", "OperacionCajero", "ConsultarEstadoECR"}},
  };
  for (const auto& c : cases) {
    // count tells a present group from an absent one; the assertion ends the test on the first
    // missing group, since at() on it would throw out of the loop instead of failing with the
    // group's name.
    ASSERT_EQ(1u, Catalogue().count(c.Group)) << c.Group;
    std::vector<std::string> names;
    // Names are taken in stored order, so two swapped commands make the vectors differ and the
    // failure prints both lists.
    for (const Command& cmd : Catalogue().at(c.Group)) names.push_back(cmd.Name);
    // Comparing against the group's full list also catches a command added to the catalogue
    // without being added to its row here.
    EXPECT_EQ(c.Commands, names) << c.Group;
  }
}

// The seven engine versions, written as the joined text a command's version list must produce; an
// empty text in the cases below expects the joined list to be empty.
constexpr const char* SevenEngines = "6.20A 6.50A 6.60A 6.61A 6.70A 6.71A 6.80A";

TEST(CatalogueCommands, DescriptionsAndEngines) {
  // FieldsIn and FieldsOut are totals over the whole lists, whatever protocol level or layout each
  // entry has; CerrarJornadaFiscal's 35 answer entries count as 15 under ReporteX and 21 under
  // ReporteZ in FieldsThatApply, field 0 being in both.
  const struct {
    const char* Name;
    const char* Description;
    const char* Versions;
    std::size_t FieldsIn, FieldsOut;
  } cases[] = {
      {"ConsultarEstado", "Obtener estado actual de la impresora fiscal 2G", "", 1, 7},
      {"ImprimirAnticipoBonificacionEnvases",
       "Cobro y descuento de anticipos, bonificaciones, recargos financieros y devolución de envases"_cp437, "", 10, 1},
      {"Cancelar", "Cancelación de documento en curso"_cp437, "", 0, 0},
      {"ConsultarInformacionAritmetica", "Obtener información aritmética de un ítem."_cp437, SevenEngines, 2, 14},
      {"ConsultarCantidadIvasOtrosTributos",
       "Consulta máxima cantidad de alícuotas IVA y de otros tributos del comprobante en curso"_cp437, SevenEngines, 0, 2},
      {"ObtenerPrimerBloqueAuditoria", "Obtener primer bloque de registro de memoria de auditoría"_cp437, "", 5, 2},
      {"ObtenerSiguienteBloqueReporteElectronico", "Obtener siguiente bloque de reporte electronico AFIP", "", 0, 2},
      {"CerrarJornadaFiscal", "Reporte 'X' (detalle de ventas)/'Z' (Informe Diario de Cierre)", "", 1, 35},
      {"ConsultarCapacidadZetas", "Información sobre jornadas fiscales"_cp437, "", 0, 25},
      {"ContinuarConsultaAcumulados",
       "Solicitar información del siguiente bloque de Informe Diario de Cierre 'Z', memoria de trabajo, o acumulados de un comprobante"_cp437,
       "", 0, 69},
      {"ConsultarAcumuladosComprobante",
       "Solicitar información del primer bloque de acumulados de un comprobante"_cp437, "", 2, 79},
      {"ConsultarDatosFacturaElectronica", "Consultar los datos devueltos por AFIP en el último comprobante"_cp437,
       "6.60A 6.61A", 0, 13},
      {"ConsultarParametroHardware", "Consulta individual de parámetros de estado general del hardware"_cp437,
       "6.60A 6.61A 6.70A 6.71A 6.80A", 1, 4},
      {"ConfigurarServidorCorreo", "Cargar configuración del servidor de correo electrónico (SMTP)"_cp437, "", 5, 0},
      {"ConsultarUltimaConexion", "Obtener información de la última conexión"_cp437, SevenEngines, 0, 3},
      {"CambiarFechaInicioActividades", "Actualizar fecha de inicio de actividades", "", 1, 0},
      {"ConsultarDatosInicializacion", "Consulta de datos de inicialización"_cp437, "", 0, 8},
      {"CargarLogoAdicional", "Cargar un logo adicional", "6.71A", 3, 0},
      {"EliminarCodigoQR", "Elimina código QR"_cp437, "6.71A", 0, 0},
      {"CargarTransportista", "Cargar datos del transportista", "", 8, 0},
      {"ConsultarVersion", "Consulta de versión de controlador fiscal 2G"_cp437, "", 0, 6},
      {"AvanzarPapelAmbasEstaciones", "Avanzar papel en estaciones Tique y Testigo",
       "6.00A 6.01A 6.02A 6.20A 6.50A 6.55A 6.60A 6.70A 6.71A", 1, 0},
      {"ConsultarEstadoEspera", "Consulta de estado intermedio del controlador fiscal 2G", "", 0, 0},
      {"CopiarComprobante", "Copiar documento especificado", "", 3, 2},
      {"OperacionCajero", "Informar una operación (entrada/salida) de un cajero."_cp437, SevenEngines, 3, 0},
      {"ConsultarEstadoECR", "Obtener información de estado asociada al punto de venta."_cp437, SevenEngines, 0, 2},
  };
  for (const auto& c : cases) {
    // A command Get cannot find still yields an object, so all four checks run and each fails with
    // the command's name attached.
    const Command& cmd = Get(c.Name);
    EXPECT_EQ(c.Description, cmd.Description) << c.Name;
    EXPECT_EQ(c.Versions, Joined(cmd.Versions)) << c.Name;
    EXPECT_EQ(c.FieldsIn, cmd.FieldsIn.size()) << c.Name;
    EXPECT_EQ(c.FieldsOut, cmd.FieldsOut.size()) << c.Name;
  }
}

TEST(CatalogueFieldsIn, PromptsHintsDefaultsAndSamples) {
  using enum Vexa::Types;
  // One row per input field checked: Order is its expected position in the command's list,
  // Protocol the lowest protocol level at which it applies, and Options the number of entries in
  // its option list, 0 where the field has no list.
  const struct {
    const char* Command;
    std::uint32_t Order;
    const char* Name;
    const char* Description;
    Vexa::Types Type;
    // Range is the human text shown for limits, such as "entre 0 y 99", compared byte for byte
    // rather than parsed.
    const char* Default;
    const char* Range;
    const char* Example;
    std::uint32_t Protocol;
    // For a bit-field type the count is the number of entries in the word's list, e.g. 8 for
    // ConfigurarZona.Atributos.
    std::size_t Options;
  } cases[] = {
      {"ImprimirItem", 4, "AlicuotaIVA", "Alícuota de IVA (nn.nn)"_cp437, REAL, "0.00",
       "máximo 2 enteros y 2 decimales"_cp437, "21.00", 0, 0},
      {"ImprimirItem", 13, "UnidadMedida", "Código unidad de medida"_cp437, ENUM, "Unidad", "", "Pack", 0, 58},
      {"ImprimirDescuentoItem", 2, "ModoDisplay", "Uso del display de cleinte", ENUM, "DisplayNo", "", "DisplayNo", 0, 3},
      {"ImprimirPago", 6, "Cuotas", "Cuotas", INTEGER, "0", "entre 0 y 99", "6", 0, 0},
      {"ImprimirPago", 8, "Referencia", "Número de referencia"_cp437, STRING, "", "", "ABC123", 1, 0},
      {"ImprimirTextoFiscal", 1, "Texto", "Texto Fiscal a imprimir", STRING, "", "",
       "Producto en oferta: Sólo por hoy !"_cp437, 0, 0},
      {"ObtenerPrimerBloqueAuditoria", 0, "ZetaFechaInicial", "Zeta/Fecha inicial del Cierre 'Z' solicitado", STRING,
       "", "", "150101", 0, 0},
      {"ObtenerPrimerBloqueAuditoria", 3, "Zipea", "Comprime ?", ENUM, "", "", "Comprime", 0, 2},
      {"ObtenerPrimerBloqueReporteElectronico", 2, "TipoReporte", "Descarga completa o sólo memoria fiscal"_cp437, ENUM,
       "ReporteAFIPCompleto", "", "ReporteAFIPCompleto", 0, 2},
      {"ReportarZetasPorNumeroZeta", 0, "ZetaInicial",
       "Informe Diario de Cierre 'Z' inicial del rango solicitado (nnnn)", INTEGER, "", "entre 1 y 9999", "1", 0, 0},
      {"ObtenerRangoZetasPorFechas", 0, "FechaInicial", "Fecha Inicial del rango solicitado (aammdd)", DATE, "", "",
       "140701", 0, 0},
      {"ConsultarAcumuladosCierreZeta", 0, "TipoReporte", "Reporte de [Z por Número], [Z por Fecha]"_cp437, ENUM, "",
       "", "ReporteZNumero", 0, 2},
      {"ConsultarAcumuladosCierreZeta", 2, "CodigoComprobante", "Código de Comprobante"_cp437, ENUM, "NoDocumento", "",
       "TiqueNotaCreditoA", 0, 47},
      {"ConfigurarFechaHora", 1, "Hora", "Nueva hora (hhmmss)", TIME, "", "", "181530", 0, 0},
      {"ConfigurarRed", 3, "DHCP", "Activar DHCP", ENUM, "No", "", "No", 1, 2},
      {"ConfigurarServidorCorreo", 1, "Puerto", "Puerto del servidor SMTP", INTEGER, "25", "entre 0 y 999999", "25", 0,
       0},
      {"ConfigurarServidorCorreo", 4, "Clave", "Clave del servidor SMTP", STRING, "", "", "QuietRiver482", 2, 0},
      {"ConsultarCapacidadesImpresoraFiscal", 1, "Estacion", "Estación de impresión"_cp437, ENUM, "EstacionPorDefecto",
       "", "EstacionTicket", 0, 3},
      {"CambiarInscripIIBB", 0, "IngBrutos", "Ingresos Brutos del emisor", STRING, "", "", "IIBB-1234567890", 0, 0},
      {"CambiarFechaInicioActividades", 0, "Fecha", "Nueva fecha de inicio de actividades (aaaammdd)", LONGDATE, "",
       "", "20150320", 0, 0},
      {"CargarLogoAdicional", 1, "NumeroLogo", "Número de logo. En caso de ser 0, se trata del logo del emisor"_cp437,
       INTEGER, "", "entre 0 y 10", "1", 0, 0},
      {"EliminarLogoAdicional", 0, "NumeroLogo", "Número de logo. En caso de ser 0, se trata del logo del emisor."_cp437,
       INTEGER, "", "entre 0 y 10", "1", 0, 0},
      {"CargarDocumentoAsociado", 3, "NumeroComprobante", "Número de comprobante"_cp437, INTEGER, "0",
       "entre 0 y 99999999", "00000876", 0, 0},
      {"CargarDocumentoAsociado", 4, "FechaComprobante", "Fecha de comprobante", DATE, "000000", "", "20200302", 0, 0},
      {"ConfigurarZona", 1, "Atributos", "Atributos del texto", BITFIELD, "", "", "Centrado DobleAncho", 0, 8},
      {"CargarCodigoBarras", 3, "Almacena", "Imprime/Almacena el código"_cp437, ENUM, "ProgramaCodigo", "",
       "ProgramaCodigo", 0, 2},
      {"CambiarVelocidadPuerto", 0, "Baudios", "Baudrate (1200 a 115200)", ENUM, "", "", "Baudrate9600", 0, 8},
      {"AvanzarPapelEstacionTique", 0, "CantidadDeLineas", "Cantidad líneas a avanzar (00 a 99)"_cp437, INTEGER, "",
       "entre 0 y 99", "3", 0, 0},
      {"CopiarComprobante", 2, "Imprimir", "Obtener copia en impresora", ENUM, "Si", "", "No", 1, 2},
      {"OperacionCajero", 2, "Operacion", "Tipo de operacion", ENUM, "Entrada", "", "Entrada", 0, 2},
      {"ImprimirTextoPruebaPerifericos", 1, "Texto", "Texto a imprimir", STRING, "", "", "Peso desde balanza: 500g", 0,
       0},
  };
  for (const auto& c : cases) {
    const Command& cmd = Get(c.Command);
    // Guards the index before the field is taken; a list that is too short ends the test here
    // rather than reading past its end.
    ASSERT_LT(c.Order, cmd.FieldsIn.size()) << c.Command;
    const FieldIn& f = cmd.FieldsIn[c.Order];
    // Labels failures as command.field, e.g. ImprimirItem.AlicuotaIVA, since several rows share a
    // command.
    const std::string where = std::string(c.Command) + "." + c.Name;
    // Order must equal the position, so input lists are kept in field-number order with no gaps;
    // the model test relies on this when it checks that the model has no field at the list's size.
    EXPECT_EQ(c.Order, f.Order) << where;
    EXPECT_EQ(c.Name, f.Name) << where;
    EXPECT_EQ(c.Description, f.Description) << where;
    EXPECT_EQ(c.Type, f.Type) << where;
    EXPECT_EQ(c.Default, f.Default) << where;
    EXPECT_EQ(c.Range, f.Range) << where;
    EXPECT_EQ(c.Example, f.Example) << where;
    // Protocol 0 fields apply at every level; ImprimirPago.Referencia at 1 and
    // ConfigurarServidorCorreo.Clave at 2 apply only from those levels on.
    EXPECT_EQ(c.Protocol, f.Protocol) << where;
    // Only the option count is checked here; the entries themselves are checked in the
    // CatalogueOptions tests.
    EXPECT_EQ(c.Options, f.Options.size()) << where;
  }
}

// The samples whose text is ours to choose still have the shape the field expects.
TEST(CatalogueFieldsIn, ChosenSamples) {
  // Only the shape is pinned for these samples: any text with an '@' passes, so a sample can be
  // changed without touching this test.
  for (const auto& [command, field] : {std::pair{"CerrarDocumento", "DireccionEMail"},
                                       {"EnviarDocumentoCorreo", "DireccionEMail"},
                                       {"ConfigurarServidorCorreo", "DireccionRemitente"},
                                       {"ConfigurarServidorCorreo", "Usuario"}}) {
    // A missing field yields an empty Example, which then fails the '@' check as well as
    // GetField's own check.
    const std::string& example = GetField(command, field).Example;
    EXPECT_NE(std::string::npos, example.find('@')) << command << "." << field << ": " << example;
  }
  const std::string& ip = GetField("ConfigurarServidorCorreo", "DireccionIP").Example;
  // The sample needs exactly three dots and only digits beside them; neither the values of the
  // parts nor empty parts are checked.
  EXPECT_EQ(3, std::count(ip.begin(), ip.end(), '.')) << ip;
  EXPECT_EQ(std::string::npos, ip.find_first_not_of("0123456789.")) << ip;
}

TEST(CatalogueOptions, Members) {
  // Index is the option's position in the field's list; a row with empty Name and Description
  // checks an unnamed bit, as at ImprimirTextoGenerico.Atributos[7].
  const struct {
    const char* Command;
    const char* Field;
    std::size_t Index;
    const char* Name;
    const char* Description;
    const char* Versions;
  } cases[] = {
      {"ConfigurarImpresoraFiscal", "Variable", 1, "ImpresionCambio", "Impresión leyenda \"Cambio $0.00\""_cp437, ""},
      {"ConfigurarImpresoraFiscal", "Variable", 11, "ImpresionMarco", "Impresion de marco", "6.61A 6.80A"},
      {"ConfigurarImpresoraFiscal", "Variable", 18, "TimeoutEnvioRespuestaEnEspera",
       "Tiempo en segundos antes de interrumpir DC2/DC4", ""},
      {"ConsultarConfiguracionImpresoraFiscal", "Variable", 20, "TimeoutModoAhorroEnergia",
       "Tiempo en segundos antes de entrar en el modo de ahorro de energía"_cp437, "6.20A"},
      {"ConsultarConfiguracionImpresoraFiscal", "Variable", 23, "ImpresionCodigoDeProductos",
       "Impresión de códigos en comprobantes"_cp437, "6.71A"},
      {"AbrirDocumento", "CodigoComprobante", 0, "NoDocumento", "Valor interno especial.", ""},
      {"AbrirDocumento", "CodigoComprobante", 19, "TiqueFacturaB", "Tique Factura 'B'",
       "6.00A 6.01A 6.02A 6.20A 6.60A 6.70A 6.71A"},
      {"CopiarComprobante", "CodigoComprobante", 20, "Tique", "Tique",
       "6.00A 6.01A 6.02A 6.20A 6.50A 6.55A 6.60A 6.70A 6.71A"},
      {"ConsultarEstado", "CodigoComprobante", 46, "PruebaPerifericos", "Comprobante de prueba de periféricos."_cp437, ""},
      {"ImprimirItem", "UnidadMedida", 38, "Miligramo", "mcg", ""},
      {"ImprimirItem", "UnidadMedida", 57, "Bonificacion", "Vacío. No hay sufijo."_cp437, ""},
      {"ConfigurarZona", "IdentificadorZona", 5, "Zona2Cola", "Zona 1 de cola. Líneas 1 a 6"_cp437, ""},
      {"ImprimirTextoGenerico", "Atributos", 0, "BorradoTexto", "Borrado de texto / Línea no programada"_cp437, ""},
      {"ImprimirTextoGenerico", "Atributos", 7, "", "", ""},
      {"CargarDatosCliente", "TipoDocumento", 0, "TipoCUIT", "C.U.I.T. (Clave Unica de Identificación Tributaria)"_cp437,
       ""},
      {"CargarDatosCliente", "ResponsabilidadIVA", 7, "Eventual", "Pequeño Contribuyente Eventual"_cp437, ""},
      {"ImprimirPago", "CodigoFormaPago", 25, "OtrosMediosPago", "Otro Medio de Pago", ""},
      {"ConsultarCapacidadesImpresoraFiscal", "Capacidad", 9, "AnchoLogo", "Ancho (pixels) del logotipo del emisor", ""},
      {"ConsultarCapacidadesImpresoraFiscal", "Estacion", 1, "EstacionSlip", "Estación de impresión Slip / Tractor"_cp437,
       "6.61A 6.80A"},
      {"ConsultarParametroHardware", "Parametro", 5, "TiempoOperacion",
       "Tiempo de operación (sólo disponible en algunos modelos)"_cp437, ""},
      {"ImprimirOtrosTributos", "Codigo", 5, "IIBB", "Ingresos Brutos", ""},
      {"ObtenerPrimerBloqueReporteElectronico", "TipoReporte", 1, "ReporteAFIPMemoriaFiscal",
       "Reporte Electrónico AFIP, sólo Memoria Fiscal"_cp437, ""},
      {"CargarLogoEmisor", "Operacion", 2, "FinCargaLogo", "Ultimo paquete del logotipo del emisor", ""},
  };
  for (const auto& c : cases) {
    const FieldIn& f = GetField(c.Command, c.Field);
    // Bounds the index first; a shorter list, including the empty list of a missing field, ends
    // the test here.
    ASSERT_LT(c.Index, f.Options.size()) << c.Command << "." << c.Field;
    const Option& o = f.Options[c.Index];
    // Builds a label such as ImprimirItem.UnidadMedida[38] so each failure names the exact option.
    const std::string where = std::string(c.Command) + "." + c.Field + "[" + std::to_string(c.Index) + "]";
    EXPECT_EQ(c.Name, o.Name) << where;
    EXPECT_EQ(c.Description, o.Description) << where;
    // An empty Versions text expects the option's joined version list to be empty too, as for most
    // rows here.
    EXPECT_EQ(c.Versions, Joined(o.Versions)) << where;
  }
}

TEST(CatalogueOptions, WholeLists) {
  // Each row fixes a field's complete option list as one text of names joined by single spaces, so
  // one compare catches a missing, extra or reordered option.
  const struct {
    const char* Command;
    const char* Field;
    const char* Names;
  } cases[] = {
      {"ImprimirItem", "CondicionIVA", "NoGravado Exento Gravado"},
      {"ImprimirAnticipoBonificacionEnvases", "Operacion",
       "BonificacionIVA RecargoIVA DevolucionEnvases CobroAnticipo DescuentoAnticipo"},
      {"ConfigurarRed", "DHCP", "Si No"},
      {"CerrarJornadaFiscal", "Reporte", "ReporteX ReporteZ"},
      {"ImprimirAjuste", "Operacion", "AjusteNeg AjustePos BonificacionGeneral"},
      {"CargarCodigoBarras", "TipoCodigo", "CodigoDeBorrado CodigoTipoEAN13 CodigoTipoEAN8 CodigoTipoUPCA CodigoTipoI2OF5"},
      {"CambiarCategoriaIVA", "ResponsabilidadIVA",
       "IFResponsableInscripto IFResponsableExento IFNoResponsable IFMonotributo IFMonotributoSocial"},
      {"ConsultarZona", "IdentificadorZona",
       "ZonaFantasia ZonaDomicilioEmisor Zona1Encabezado Zona2Encabezado Zona1Cola Zona2Cola"},
      {"CambiarVelocidadPuerto", "Baudios",
       "Baudrate1200 Baudrate2400 Baudrate4800 Baudrate9600 Baudrate19200 Baudrate38400 Baudrate57600 Baudrate115200"},
      {"ConsultarSubtotal", "ModoDisplay", "DisplayNo DisplaySi DisplayRep"},
      {"OperacionCajero", "Operacion", "Entrada Salida"},
      {"ReportarZetasPorFecha", "Reporte", "ReporteAuditoriaGlobal ReporteAuditoriaDiscriminado"},
      {"ObtenerPrimerBloqueDocumento", "XMLUnico", "XMLUnico VariosXMLs"},
      // Four unnamed bits after Negrita.
      {"ImprimirTextoFiscal", "Atributos", "BorradoTexto DobleAncho Centrado Negrita    "},
  };
  // With names joined by single spaces, an unnamed entry adds a space and no text, which is why
  // four unnamed bits after Negrita leave four trailing spaces.
  for (const auto& c : cases) EXPECT_EQ(c.Names, OptionNames(GetField(c.Command, c.Field))) << c.Command << "." << c.Field;
}

TEST(CatalogueFieldsOut, Labels) {
  // Index is the entry's position in the stored answer list, Order its field number within the
  // answer it belongs to, and Layout the field-0 text that selects it, empty for fields present in
  // every answer.
  const struct {
    const char* Command;
    std::size_t Index;
    std::uint32_t Order;
    const char* Name;
    const char* Description;
    std::uint32_t Protocol;
    // Index and Order differ once a layout restarts numbering: CerrarJornadaFiscal stores the
    // ReporteZ fields at 1 to 20 and then the ReporteX fields, so stored entry 21 is X field 1 and
    // entry 34 is X field 14.
    const char* Layout;
  } cases[] = {
      {"ConsultarEstado", 4, 4, "NumeroUltimoComprobante", "Número de último emitido"_cp437, 0, ""},
      {"AbrirDocumento", 1, 1, "IndiceAuditoria", "Número de orden del documento dentro de la jornada fiscal"_cp437, 1, ""},
      {"ImprimirAjuste", 1, 1, "CantidadIVAs", "Cantidad de IVAs", 1, ""},
      {"ConsultarSubtotal", 7, 7, "AjusteRedondeo", "Diferencia entre los totales internos y lo impreso", 1, ""},
      {"ObtenerPrimerBloqueLog", 1, 1, "Informacion", "Texto extraído del 'log'"_cp437, 0, ""},
      {"ObtenerSiguienteBloqueLog", 1, 1, "Informacion", "Texto extraído del log"_cp437, 0, ""},
      {"CerrarJornadaFiscal", 0, 0, "Reporte", "Impresión cierre 'Z'/'X'."_cp437, 0, ""},
      {"CerrarJornadaFiscal", 20, 20, "DNFH_CantidadEmitidos", "Cantidad de DNFH emitidos", 0, "ReporteZ"},
      {"CerrarJornadaFiscal", 21, 1, "Numero", "Número de cierre 'X'"_cp437, 0, "ReporteX"},
      {"CerrarJornadaFiscal", 34, 14, "DNFH_CantidadEmitidos", "Cantidad de DNFH emitidos", 0, "ReporteX"},
      {"ConsultarCapacidadZetas", 4, 4, "FechaUltimaBajada", "Fecha de la última vez que se hizo una bajada de AFIP"_cp437,
       2, ""},
      {"ConsultarCapacidadZetas", 15, 15, "UmbralMemoriaAuditoriaLlena",
       "Valor a partir del cual no es posible seguir almacenando jornadas en memoria de auditoría."_cp437, 2, ""},
      {"ConsultarAcumuladosCierreZeta", 52, 52, "ImporteTributo11", "Importe de código de tributo 11"_cp437, 0,
       "RegistroDetalladoDF"},
      {"ConsultarAcumuladosCierreZeta", 53, 1, "CodigoComprobante", "Código de Comprobante"_cp437, 0,
       "RegistroDetalladoDNFH"},
      {"ConsultarAcumuladosMemoriaDeTrabajo", 68, 9, "DNFH_Total", "Total de DNFH", 0, "RegistroGlobal"},
      {"ConsultarAcumuladosComprobante", 13, 13, "MontoNetoSinIVA_1", "Monto total Neto sin IVA 1", 0,
       "RegistroDetalladoDF"},
      {"ConsultarAcumuladosComprobante", 62, 62, "ImporteTributo11", "Importe de código de tributo 11"_cp437, 0,
       "RegistroDetalladoDF"},
      {"ContinuarConsultaAcumulados", 0, 0, "Registro",
       "Registro final, detallado DF/DNFH/DNFH que no acumulan, o global", 0, ""},
      {"ConsultarFechaHora", 1, 1, "Hora", "Hora  actual (hhmmss)", 0, ""},
      {"ConsultarConfiguracionServidorCorreo", 2, 2, "DireccionRemitente",
       "Dirección de correo electrónico adonde responder (ReplyTo)"_cp437, 0, ""},
      {"ConsultarConfiguracionServidorCorreo", 4, 4, "Clave", "Clave del servidor SMTP", 2, ""},
      {"ConsultarDatosInicializacion", 7, 7, "FechaInicioActividadesCompleta",
       "Fecha de inicio de actividades (año con todos los dígitos)"_cp437, 1, ""},
      {"ConsultarZona", 2, 2, "MaximaCantidadLineas", "Máxima cantidad de líneas admitida en la zona"_cp437, 2, ""},
      {"ConsultarVersion", 3, 3, "VersionMotor", "Versión del motor interno"_cp437, 0, ""},
      {"ConsultarUltimoError", 4, 4, "NombreParametro", "Nombre del campo con error", 0, ""},
      {"CopiarComprobante", 1, 1, "Indice",
       "Número de índice de memoria de auditoría donde se encuentra el comprobante"_cp437, 1, ""},
      {"ConsultarEstadoECR", 1, 1, "NombreCajero", "", 0, ""},
      {"ConsultarInformacionBloqueo", 4, 4, "MaximaCantidadBloqueos", "Máxima cantidad permitida de bloqueos"_cp437, 2,
       ""},
      {"ConsultarVigenciaCertificados", 5, 5, "CRTValido", "El certificado CRT es válido?"_cp437, 2, ""},
  };
  for (const auto& c : cases) {
    const Command& cmd = Get(c.Command);
    // Bounds the index before taking the entry; a missing command's empty list ends the test here.
    ASSERT_LT(c.Index, cmd.FieldsOut.size()) << c.Command;
    const FieldOut& f = cmd.FieldsOut[c.Index];
    // Labels failures by command and stored index, e.g. CerrarJornadaFiscal[21], since Order alone
    // repeats across layouts.
    const std::string where = std::string(c.Command) + "[" + std::to_string(c.Index) + "]";
    EXPECT_EQ(c.Order, f.Order) << where;
    EXPECT_EQ(c.Name, f.Name) << where;
    EXPECT_EQ(c.Description, f.Description) << where;
    EXPECT_EQ(c.Protocol, f.Protocol) << where;
    EXPECT_EQ(c.Layout, f.ConditionValue) << where;
    // Every layout is chosen by answer field 0, and unconditioned fields also carry 0, so any
    // other ConditionField value fails.
    EXPECT_EQ(0u, f.ConditionField) << where;
  }
}

// What the console asks and shows for a printer at a protocol level, with answer field 0 reading
// the given layout name: fields apply when their level does not exceed the printer's and their
// layout (if any) is the one field 0 names.
TEST(CatalogueFieldsOut, FieldsThatApply) {
  // Level is the printer's protocol level and Field0 the text in answer field 0; FieldsIn and
  // FieldsOut are how many entries apply under them.
  const struct {
    const char* Command;
    const char* Field0;
    std::uint32_t Level;
    unsigned FieldsIn, FieldsOut;
  } cases[] = {
      {"CerrarJornadaFiscal", "ReporteX", 0, 1, 15},
      {"CerrarJornadaFiscal", "ReporteZ", 0, 1, 21},
      {"CerrarJornadaFiscal", "X", 2, 1, 1},  // the protocol code is not the layout's name
      {"ConsultarAcumuladosCierreZeta", "RegistroGlobal", 2, 3, 10},
      {"ConsultarAcumuladosCierreZeta", "RegistroFinal", 2, 3, 1},
      {"ConsultarAcumuladosCierreZeta", "RegistroDetalladoDF", 0, 3, 53},
      {"ConsultarAcumuladosComprobante", "RegistroDetalladoDF", 0, 2, 63},
      {"ContinuarConsultaAcumulados", "RegistroDetalladoDNFHNoAcum", 0, 0, 4},
      {"ConsultarAcumuladosMemoriaDeTrabajo", "RegistroDetalladoDNFH", 0, 1, 5},
      {"ConsultarCapacidadZetas", "", 1, 0, 4},
      {"ConsultarCapacidadZetas", "", 2, 0, 25},
      {"AbrirDocumento", "", 0, 1, 1},
      {"ImprimirPago", "", 0, 8, 1},
      {"ConsultarParametroHardware", "", 1, 1, 0},
      {"ConsultarVigenciaCertificados", "", 1, 0, 0},
      {"ConsultarInformacionBloqueo", "", 1, 0, 3},
      {"ConfigurarServidorCorreo", "", 1, 3, 0},
      {"ConfigurarServidorCorreo", "", 2, 5, 0},
      {"ConfigurarRed", "", 0, 3, 0},
      {"CopiarComprobante", "", 0, 2, 0},
      {"CopiarComprobante", "", 1, 3, 2},
  };
  for (const auto& c : cases) {
    const Command& cmd = Get(c.Command);
    // Both counters start at zero for each row, since rows repeat commands at other levels or
    // layouts.
    unsigned in = 0, out = 0;
    // A true comparison adds 1, so this counts input fields whose level is at most the case's.
    for (const FieldIn& f : cmd.FieldsIn) in += f.Protocol <= c.Level;
    for (const FieldOut& f : cmd.FieldsOut)
      out += f.Protocol <= c.Level && (f.ConditionValue.empty() || f.ConditionValue == c.Field0);
    const std::string where = std::string(c.Command) + " " + c.Field0 + " level " + std::to_string(c.Level);
    // ConfigurarServidorCorreo shows the levels at work: 3 inputs at level 1 and all 5 at level 2,
    // so two of its inputs need level 2.
    EXPECT_EQ(c.FieldsIn, in) << where;
    EXPECT_EQ(c.FieldsOut, out) << where;
  }
}

TEST(CatalogueFieldsOut, AccumulationQueriesShareOneAnswer) {
  // Three accumulation queries carry identical 69-entry answer lists, compared with FieldOut's
  // equality; ConsultarAcumuladosComprobante has its own list of 79 entries.
  const Command& zeta = Get("ConsultarAcumuladosCierreZeta");
  EXPECT_EQ(69u, zeta.FieldsOut.size());
  EXPECT_EQ(zeta.FieldsOut, Get("ConsultarAcumuladosMemoriaDeTrabajo").FieldsOut);
  EXPECT_EQ(zeta.FieldsOut, Get("ContinuarConsultaAcumulados").FieldsOut);
  EXPECT_NE(zeta.FieldsOut, Get("ConsultarAcumuladosComprobante").FieldsOut);
}

}  // namespace
