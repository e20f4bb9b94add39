// The enumerations of the command model: coded field values of the tax authority (AFIP), of the
// cash register (ECR) and of the printer (Trelk_Funcs). Every member's value is its protocol code:
// a number, or the character code of a one-character code. Each member also has a text name;
// ToString and FromString convert between a member and either text.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace Vexa::Argentina::RG3561 {

// How the members of an enumeration are written on the wire.
enum class Codificacion : unsigned char {
  // Each TablaEnumeracion specialisation picks one of these two codings for all its members;
  // TextosCodigo branches on it to build the code texts, and LeerMiembro uses it to decide whether
  // a text is read as digits or as one character.
  NUMERO,    // decimal digits of the value
  CARACTER,  // the one character whose code is the value
};

// One row of an enumeration table. Rows are initialised straight from enumerators, which compiles
// because every enumeration here is unscoped and converts to int implicitly; a scoped enumeration
// would need an explicit cast in each row.
struct MiembroEnumeracion {
  // The protocol code as an int: a plain number for NUMERO tables, the character's code for
  // CARACTER tables. ToString sends this same int to TextoMiembro, and FromString casts it back to
  // the enumeration.
  int Valor;
  // Points at a string literal, so the name text handed out by ToString with Symbolic true stays
  // valid for the whole program run.
  const char* Nombre;
};

// Name, coding and members of enumeration E; specialised once per enumeration below.
template <class E>
struct TablaEnumeracion;

namespace AFIP {

// Numeric codes 0 to 3 with no gaps, so each declared member has a one-digit text from "0" to "3",
// and any other value cast to this type has no member.
enum CodigosMatrixDefault {
    CONCEPTOS_FINANCIEROS = 0, DESCUENTOS_BONIFICACIONES_COMERCIALES = 1, AJUSTES_IMPOSITIVOS = 2,
    ANTICIPOS = 3,
};
// Values are not contiguous: 3 to 6 have no member, so static_cast<CondicionesIVA>(5) has no text
// and TextoMiembro returns null for it, while GRAVADO is written as "7".
enum CondicionesIVA { SIN_CONDICION_IVA = 0, NO_GRAVADO = 1, EXENTO = 2, GRAVADO = 7 };
// Four-digit codes, declared out of numeric order: FORMULARIO_CTD, value 8010, is the third
// member. TextosCodigo writes 8011 as the four characters "8011".
enum Formularios {
    FORMULARIO_RESUMEN_TOTALES = 8011, FORMULARIO_DUPLICADOS_A = 8012, FORMULARIO_CTD = 8010,
    FORMULARIO_REPORTE_INSPECTOR = 8014,
};
// CERTIFICADO_MIGRACION (30) and PADRON_ANSES (88) are declared last although their values fall
// below or between the others. The table keeps declaration order, so they are the last two rows of
// Miembros and of Codigos.
enum TipoDocReceptor {
    CUIT = 80, CUIL = 86, CDI = 87, LE = 89, LC = 90, CI_EXTRANJERA = 91, EN_TRAMITE = 92,
    ACTA_NACIMIENTO = 93, PASAPORTE = 94, CI_BS_AS_RNP = 95, DNI = 96, SIN_IDENTIFICAR = 99,
    CERTIFICADO_MIGRACION = 30, PADRON_ANSES = 88,
};
// Fifty members with codes from 0 to 954, so their texts run from one to three digits, for example
// "0", "81" and "910". Because the enumeration is unscoped, its member names live directly in AFIP
// and no other AFIP enumeration may reuse them.
enum TiposComprobante {
    NO_DOCUMENTO = 0, FACTURA_A = 1, NOTA_DE_DEBITO_A = 2, NOTA_DE_CREDITO_A = 3, RECIBO_A = 4,
    FACTURA_B = 6, NOTA_DE_DEBITO_B = 7, NOTA_DE_CREDITO_B = 8, RECIBO_B = 9, FACTURA_C = 11,
    NOTA_DE_DEBITO_C = 12, NOTA_DE_CREDITO_C = 13, RECIBO_C = 15, FACTURA_M = 51,
    NOTA_DE_DEBITO_M = 52, NOTA_DE_CREDITO_M = 53, RECIBO_M = 54, INFORME_DIARIO_DE_CIERRE = 80,
    TIQUE_FACTURA_A = 81, TIQUE_FACTURA_B = 82, TIQUE = 83, REMITO_R = 91, TIQUE_NOTA_CREDITO = 110,
    TIQUE_FACTURA_C = 111, TIQUE_NOTA_CREDITO_A = 112, TIQUE_NOTA_CREDITO_B = 113,
    TIQUE_NOTA_CREDITO_C = 114, TIQUE_NOTA_DEBITO_A = 115, TIQUE_NOTA_DEBITO_B = 116,
    TIQUE_NOTA_DEBITO_C = 117, TIQUE_FACTURA_M = 118, TIQUE_NOTA_CREDITO_M = 119,
    TIQUE_NOTA_DEBITO_M = 120, REMITO_X = 901, RECIBO_X = 902, PRESUPUESTO_X = 903,
    INFORME_DE_AUDITORIA = 904, REPORTE_RESUMEN_TOTALES = 905, COMPROBANTE_DONACION = 907,
    REPORTES_DUPLICADOS_A = 908, REPORTE_CTD = 909, GENERICO = 910, MENSAJE_CF = 923,
    ESTADISTICA_DE_VENTA_HORARIA_Y_POR_RUBRO = 937, DETALLE_DE_VENTAS = 940, CAMBIO_IVA = 950,
    CAMBIO_FECHA_HORA = 951, CAMBIO_CATEGORIZACION_IVA = 952, CAMBIO_INSCRIPCION_ING_BRUTOS = 953,
    PRUEBA_PERIFERICOS = 954,
};
// Codes start at 1 and no member has value 0, so a value-initialised TiposHabilitacion matches no
// row and has no text.
enum TiposHabilitacion { COMPROBANTES_A = 1, COMPROBANTES_A_CON_LEYENDA = 2, COMPROBANTES_M = 3 };
// Codes 0 to 24 run without gaps, and OTROS_MEDIOS_PAGO jumps to 99, so values 25 to 98 have no
// member and TextoMiembro returns null for them.
enum TiposPago {
    CAMBIO = 0, CARTA_DE_CREDITO_DOCUMENTARIO = 1, CARTA_DE_CREDITO_SIMPLE = 2, CHEQUE = 3,
    CHEQUE_CANCELATORIOS = 4, CREDITO_DOCUMENTARIO = 5, CUENTA_CORRIENTE = 6, DEPOSITO = 7,
    EFECTIVO = 8, ENDOSO_DE_CHEQUE = 9, FACTURA_DE_CREDITO = 10, GARANTIA_BANCARIA = 11, GIRO = 12,
    LETRA_DE_CAMBIO = 13, MEDIO_DE_PAGO_DE_COMERCIO_EXTERIOR = 14, ORDEN_DE_PAGO_DOCUMENTARIA = 15,
    ORDEN_DE_PAGO_SIMPLE = 16, PAGO_CONTRA_REEMBOLSO = 17, REMESA_DOCUMENTARIA = 18,
    REMESA_SIMPLE = 19, TARJETA_DE_CREDITO = 20, TARJETA_DE_DEBITO = 21, TICKET = 22,
    TRANSFERENCIA_BANCARIA = 23, TRANSFERENCIA_NO_BANCARIA = 24, OTROS_MEDIOS_PAGO = 99,
};
// Codes 1 to 14 with no gap and no member at 0. AFIP::CONSUMIDOR_FINAL (value 5) and
// Trelk_Funcs::CONSUMIDOR_FINAL (code 'C') are different members with the same name, so code that
// opens both namespaces must qualify it.
enum TiposResponsable {
    IVA_RESPONSABLE_INSCRIPTO = 1, IVA_RESPONSABLE_NO_INSCRIPTO = 2, IVA_NO_RESPONSABLE = 3,
    IVA_SUJETO_EXENTO = 4, CONSUMIDOR_FINAL = 5, RESPONSABLE_MONOTRIBUTO = 6,
    SUJETO_NO_CATEGORIZADO = 7, PROVEEDOR_DEL_EXTERIOR = 8, CLIENTE_DEL_EXTERIOR = 9,
    IVA_LIBERADO_LEY_19640 = 10, IVA_RESPONSABLE_INSCRIPTO_AGENTE_PERCEPCION = 11,
    PEQUENO_CONTRIBUYENTE_EVENTUAL = 12, MONOTRIBUTISTA_SOCIAL = 13,
    PEQUENO_CONTRIBUYENTE_EVENTUAL_SOCIAL = 14,
};
// Codes 0 to 10, then 99: the text of OTROS_TRIBUTOS is "99", and every value from 11 to 98 has no
// text.
enum TiposTributos {
    SIN_IMPUESTOS = 0, IMPUESTOS_NACIONALES = 1, IMPUESTOS_PROVINCIALES = 2,
    IMPUESTOS_MUNICIPALES = 3, IMPUESTOS_INTERNOS = 4, IIBB = 5, PERCEPCION_IVA = 6,
    PERCEPCION_IIBB = 7, PERCEPCION_IMPUESTOS_MUNICIPALES = 8, OTRAS_PERCEPCIONES = 9,
    IMPUESTO_INTERNO_ITEM = 10, OTROS_TRIBUTOS = 99,
};
// Fifty-eight members with gaps, for example none for 38 to 40 or 56 to 60. SIN_DESCRIPCION is
// still written "0", because the digit loop in TextosCodigo emits one digit even for zero.
enum UnidadesMedida {
    SIN_DESCRIPCION = 0, KILO = 1, METRO = 2, METRO_CUADRADO = 3, METRO_CUBICO = 4, LITRO = 5,
    KWH = 6, UNIDAD = 7, PAR = 8, DOCENA = 9, QUILATE = 10, MILLAR = 11,
    MEGA_U_INTER_ACT_ANTIB = 12, UNIDAD_INTERNA_ACT_INMUNG = 13, GRAMO = 14, MILIMETRO = 15,
    MILIMETRO_CUBICO = 16, KILOMETRO = 17, HECTOLITRO = 18, MEGA_UNIDAD_INT_ACT_INMUNG = 19,
    CENTIMETRO = 20, KILOGRAMO_ACTIVO = 21, GRAMO_ACTIVO = 22, GRAMO_BASE = 23, UIACTHOR = 24,
    JUEGO_PAQUETE_MAZO_NAIPES = 25, MUIACTHOR = 26, CENTIMETRO_CUBICO = 27, UIACTANT = 28,
    TONELADA = 29, DECAMETRO_CUBICO = 30, HECTOMETRO_CUBICO = 31, KILOMETRO_CUBICO = 32,
    MICROGRAMO = 33, NANOGRAMO = 34, PICOGRAMO = 35, MUIACTANT = 36, UIACTIG = 37, MILIGRAMO = 41,
    MILILITRO = 47, CURIE = 48, MILICURIE = 49, MICROCURIE = 50, U_INTER_ACT_HORMONAL = 51,
    MEGA_U_INTER_ACT_HOR = 52, KILOGRAMO_BASE = 53, GRUESA = 54, MUIACTIG = 55,
    KILOGRAMO_BRUTO = 61, PACK = 62, HORMA = 63, DONACION = 90, AJUSTES = 91, DEVOLUCION = 95,
    ANULACION = 96, SENAS_ANTICIPOS = 97, OTRAS_UNIDADES = 98, BONIFICACION = 99,
};

}  // namespace AFIP

namespace ECR {

// The only character-coded enumeration outside Trelk_Funcs. The table gives ENTRADA the protocol
// text "E", and the int it stores is that character's code.
enum OperacionesCajero { ENTRADA = 'E', SALIDA = 'S' };

}  // namespace ECR

namespace Trelk_Funcs {

// The value is the rate itself and is coded as a number. BAUDRATE_115200 has the six-character
// text "115200", the longest code text in these tables and well within what TextoCodigo holds.
enum Baudios {
    BAUDRATE_1200 = 1200, BAUDRATE_2400 = 2400, BAUDRATE_4800 = 4800, BAUDRATE_9600 = 9600,
    BAUDRATE_19200 = 19200, BAUDRATE_38400 = 38400, BAUDRATE_57600 = 57600,
    BAUDRATE_115200 = 115200,
};
// Some codes differ only in case and are still distinct members: ANCHO_LOGO is 'L' and ALTO_LOGO
// is 'l'; SOPORTA_ESTACION is 'E' and ESTACION_PRINCIPAL is 'e'. Character codes are compared
// exactly, which keeps these apart; a case-insensitive comparison would merge them.
enum Capacidades {
    SOPORTA_ESTACION = 'E', SOPORTA_COMPROBANTE = 'C', SOPORTA_CAJON = 'D',
    ANCHO_TOTAL_IMPRESION = 'I', ANCHO_RAZON_SOCIAL = 'R', ANCHO_TEXTO_FISCAL = 'T',
    ANCHO_TEXTO_VENTA = 'V', ANCHO_TEXTO_NO_FISCAL = 'N', ANCHO_TEXTO_LINEAS_USUARIO = 'U',
    ANCHO_LOGO = 'L', ALTO_LOGO = 'l', ESTACION_PRINCIPAL = 'e',
};
// 'N' also codes NO_IMPRIME_SUBTOTAL, NO and other members. The same character can sit in several
// enumerations because each conversion consults only the table of the type it is called with.
enum CompresionDeInformacion { COMPRIME = 'P', NO_COMPRIME = 'N' };
// Mixes letters and digit characters. IMPRESION_MARCO is the character '1', so its text is "1" and
// its stored value is the code of '1', not the number 1. IMPRESION_CAMBIO 'C' and
// IMPRESION_CODIGO_DE_PRODUCTOS 'c' differ only in case.
enum Configuracion {
    LIMITE_BC = 'B', IMPRESION_CAMBIO = 'C', IMPRESION_LEYENDAS = 'L', CORTE_PAPEL = 'P',
    REIMPRESION_CANCELADOS = 'R', PAGO_SALDO = 'S', SONIDO_AVISO = 'A', CHEQUEO_DESBORDE = 'D',
    BORRADO_AUTOMATICO_AUDITORIA = 'E', TIPO_HABILITACION = 'H', INTERLINEADO = 'I',
    IMPRESION_MARCO = '1', ALTO_HOJA = '2', ANCHO_HOJA = '3', ESTACION_REPORTES_XZ = '4',
    MODO_IMPRESION = '5', IMPRESION_USAR_COLOR_ALTERNATIVO = '6', IMPRESION_COLOR_ALTERNATIVO = '7',
    TIMEOUT_ENVIO_RESPUESTA_EN_ESPERA = '8', IMPRESION_CODIGO_QR = '9',
    TIMEOUT_MODO_AHORRO_ENERGIA = 'F', LEYENDA_A_CON_LEYENDA = 'a', LEYENDA_M = 'm',
    IMPRESION_CODIGO_DE_PRODUCTOS = 'c',
};
// NO_FUNCIONANDO 'N' and NO_COMPROBADO 'n' differ only by case, so only the exact comparison of
// code texts tells them apart.
enum EstadoServidorFacturaElectronica {
    FUNCIONANDO = 'F', NO_FUNCIONANDO = 'N', NO_COMPROBADO = 'n',
};
enum EstadosAlmacenamientoSecundario {
    ALMACENAMIENTO_SECUNDARIO_AUSENTE = 'A', ALMACENAMIENTO_SECUNDARIO_BLOQUEADO = 'B',
    ALMACENAMIENTO_SECUNDARIO_SOLO_LECTURA = 'R', ALMACENAMIENTO_SECUNDARIO_OK = 'O',
};
// Numeric, unlike most Trelk_Funcs enumerations: codes run from 0 to 17 in steps of one.
// REALIZANDO_OPERACION_ANTICIPO is therefore written "10", two digits, not one character.
enum EstadosFiscales {
    DESCONOCIDO = 0, NO_INICIALIZADO = 1, INICIO_JORNADA_FISCAL = 2, EN_JORNADA_FISCAL = 3,
    VENDIENDO_ITEMS = 4, IMPRIMIENDO_TEXTO_FISCAL = 5, PAGANDO = 6, INGRESANDO_OTROS_TRIBUTOS = 7,
    REALIZANDO_OPERACION_AJUSTE = 8, REALIZANDO_OPERACION_GLOBAL_IVA = 9,
    REALIZANDO_OPERACION_ANTICIPO = 10, IMPRIMIENDO_LINEAS_RECIBO = 11,
    IMPRIMIENDO_TEXTO_NO_FISCAL = 12, CINTA_AUDITORIA_CASI_LLENA = 13, CINTA_AUDITORIA_LLENA = 14,
    CONTROLADOR_FISCAL_ESPERANDO_BAJA = 15, CONTROLADOR_FISCAL_DADO_DE_BAJA = 16,
    CONTROLADOR_FISCAL_BLOQUEADO = 17,
};
// Numeric codes, declared with BLOQUE_INFORMACION (1) first. The table follows that order, so
// Miembros[0] holds value 1 and Miembros[1] holds value 0.
enum IdentificadorBloque { BLOQUE_INFORMACION = 1, BLOQUE_FINAL = 0 };
enum ImpresionCodigoDeBarras { IMPRIME_CODIGO = 'P', PROGRAMA_CODIGO = 'G' };
// NO_IMPRIME_NUMEROS_CODIGO is the space character. Its protocol text is the one-character text "
// ", which is distinct from the empty text.
enum ImpresionNumeroCodigoDeBarras {
    IMPRIME_NUMEROS_CODIGO = 'N', NO_IMPRIME_NUMEROS_CODIGO = ' ',
};
enum ImpresionSubtotal { IMPRIME_SUBTOTAL = 'P', NO_IMPRIME_SUBTOTAL = 'N' };
// Codes are the digit characters '0' to '2', stored as their character codes, not as 0 to 2. With
// Symbolic false, ToString still returns "0", "1" and "2", because TextosCodigo copies the
// character.
enum ModosDeDisplay { DISPLAY_NO = '0', DISPLAY_SI = '1', DISPLAY_REP = '2' };
// Codes are the characters '0', '%', '+' and '$', each written as that single character.
// II_VARIABLE_KIVA's stored value is the code of '0', not zero.
enum ModosDeImpuestosInternos {
    II_VARIABLE_KIVA = '0', II_VARIABLE_PORCENTUAL = '%', II_FIJO_KIVA = '+', II_FIJO_MONTO = '$',
};
// MODO_SUMA_MONTO 'M' and MODO_RESTA_MONTO 'm' differ only by case.
enum ModosDeMonto { MODO_SUMA_MONTO = 'M', MODO_RESTA_MONTO = 'm' };
enum ModosDePago { PAGAR = 'T', ANULAR = 'R' };
enum ModosDePrecio { MODO_PRECIO_BASE = 'B', MODO_PRECIO_TOTAL = 'T' };
enum ModosOperacionFacturaElectronica { HOMOLOGACION = 'H', PRODUCCION = 'P' };
enum OperacionesCargaLogoUsuario {
    COMIENZO_CARGA_LOGO = 'I', CARGA_LOGO_EN_CURSO = 'C', FIN_CARGA_LOGO = 'F',
};
// CARGANDO_BATERIA 'C' and USO_CUCHILLA 'c' differ only in case, so they are separate members only
// under exact code comparison.
enum ParametrosHardware {
    CARGANDO_BATERIA = 'C', NIVEL_BATERIA = 'N', USO_CABEZAL = 'h', USO_PAPEL = 'p',
    USO_CUCHILLA = 'c', TIEMPO_OPERACION = 't',
};
// The one-character texts "S" and "N" are codes, and the two-character texts "Si" and "No" are
// names. According to LeerMiembro, both kinds read to the same member, the names in any ASCII
// case.
enum SiNo { SI = 'S', NO = 'N' };
enum TipoReporte { REPORTE_X = 'X', REPORTE_Z = 'Z' };
enum TipoReporteAuditoria { REPORTE_AUDITORIA_GLOBAL = 'T', REPORTE_AUDITORIA_DISCRIMINADO = 'D' };
enum TipoReporteZ { REPORTE_Z_FECHA = 'F', REPORTE_Z_NUMERO = 'Z' };
// Numeric codes 0 to 2 inside Trelk_Funcs. CAEA is written "2", and with Symbolic true ToString
// returns the table's names as spelled there: NO_AUTORIZADO, CAE or CAEA.
enum TiposAutorizacionFacturaElectronica { NO_AUTORIZADO = 0, CAE = 1, CAEA = 2 };
enum TiposDeAjustes { AJUSTE_NEG = 'D', AJUSTE_POS = 'R', BONIFICACION_GENERAL = 'B' };
// Character codes '0' to '4'. CODIGO_DE_BORRADO is the character '0', whose code is not the value
// 0.
enum TiposDeCodigoDeBarras {
    CODIGO_DE_BORRADO = '0', CODIGO_TIPO_EAN13 = '1', CODIGO_TIPO_EAN8 = '2',
    CODIGO_TIPO_UPCA = '3', CODIGO_TIPO_I2OF5 = '4',
};
// Letters for two members, digit characters for five, and a space for TIPO_NINGUNO. A
// value-initialised variable of this type holds 0, which is none of these codes and has no text.
enum TiposDeDocumentoCliente {
    TIPO_CUIT = 'C', TIPO_CUIL = 'L', TIPO_LE = '0', TIPO_LC = '1', TIPO_DNI = '2',
    TIPO_PASAPORTE = '3', TIPO_CI = '4', TIPO_NINGUNO = ' ',
};
enum TiposDeEstacion { ESTACION_TICKET = 'T', ESTACION_SLIP = 'S', ESTACION_POR_DEFECTO = 'D' };
enum TiposDeOperacionesGlobalesIVA {
    BONIFICACION_IVA = 'B', RECARGO_IVA = 'R', DEVOLUCION_ENVASES = 'E', COBRO_ANTICIPO = 'A',
    DESCUENTO_ANTICIPO = 'D',
};
// REGISTRO_FINAL is the character '0', while IdentificadorBloque's BLOQUE_FINAL is the number 0.
// Both are written "0", but they are stored as different ints and each is read only through its
// own table.
enum TiposDeRegistroInforme {
    REGISTRO_FINAL = '0', REGISTRO_DETALLADO_DF = '1', REGISTRO_DETALLADO_DNFH = '2',
    REGISTRO_DETALLADO_DNFH_NO_ACUM = '3', REGISTRO_GLOBAL = '4',
};
// Nine letter codes. Enumerators of unscoped enumerations share the Trelk_Funcs scope, so
// TiposDeResponsabilidadesImpresor cannot reuse these names and gives its own codes 'I', 'E', 'A',
// 'M' and 'S' the IF_ names.
enum TiposDeResponsabilidadesCliente {
    RESPONSABLE_INSCRIPTO = 'I', RESPONSABLE_EXENTO = 'E', NO_RESPONSABLE = 'A',
    CONSUMIDOR_FINAL = 'C', NO_CATEGORIZADO = 'T', MONOTRIBUTO = 'M', MONOTRIBUTO_SOCIAL = 'S',
    EVENTUAL = 'V', EVENTUAL_SOCIAL = 'W',
};
enum TiposDeResponsabilidadesImpresor {
    IF_RESPONSABLE_INSCRIPTO = 'I', IF_RESPONSABLE_EXENTO = 'E', IF_NO_RESPONSABLE = 'A',
    IF_MONOTRIBUTO = 'M', IF_MONOTRIBUTO_SOCIAL = 'S',
};
enum TiposInterlineado {
    INTERLINEADO_NO_DEFINIDO = '0', INTERLINEADO_MINIMO = '1', INTERLINEADO_NORMAL = '2',
    INTERLINEADO_MAXIMO = '3',
};
enum TiposReporteAFIP { REPORTE_AFIP_COMPLETO = 'P', REPORTE_AFIP_MEMORIA_FISCAL = 'N' };
// CORTES 'C' and CARACTERES 'c' differ only in case.
enum Unidades {
    HORAS = 'H', CORTES = 'C', MILIMETROS = 'M', PAGINAS = 'P', NIVEL_CARGA = 'N',
    ESTADO_BINARIO = 'B', CARACTERES = 'c',
};
enum XMLsPorBajada { XML_UNICO = 'P', VARIOS_XMLS = 'N' };
// Two pairs differ only in case: ZONA_1_ENCABEZADO 'H' and ZONA_2_ENCABEZADO 'h', and ZONA_1_COLA
// 'T' and ZONA_2_COLA 't'.
enum ZonasDeLineasDeUsuario {
    ZONA_FANTASIA = 'F', ZONA_DOMICILIO_EMISOR = 'O', ZONA_1_ENCABEZADO = 'H',
    ZONA_2_ENCABEZADO = 'h', ZONA_1_COLA = 'T', ZONA_2_COLA = 't',
};

}  // namespace Trelk_Funcs

// The members of each enumeration in declaration order, with their text names.

template <> struct TablaEnumeracion<AFIP::CodigosMatrixDefault> {
  // The enumeration's type name as text. EnumeracionDe copies it into Enumeracion::Nombre.
  static constexpr const char* Nombre = "CodigosMatrixDefault";
  // Tipo must match how the values were chosen: NUMERO when they are plain numbers, CARACTER when
  // they are character literals. Otherwise TextosCodigo would write a letter's code as digits, or
  // a number as one raw character.
  static constexpr Codificacion Tipo = Codificacion::NUMERO;
  // Rows follow declaration order, and TextosCodigoDe builds one code text per row at the same
  // index. A member added to an enumeration without a row here has no text and cannot be read.
  static constexpr MiembroEnumeracion Miembros[] = {
      {AFIP::CONCEPTOS_FINANCIEROS, "ConceptosFinancieros"},
      {AFIP::DESCUENTOS_BONIFICACIONES_COMERCIALES, "DescuentosBonificacionesComerciales"},
      {AFIP::AJUSTES_IMPOSITIVOS, "AjustesImpositivos"},
      {AFIP::ANTICIPOS, "Anticipos"},
  };
};
template <> struct TablaEnumeracion<AFIP::CondicionesIVA> {
  static constexpr const char* Nombre = "CondicionesIVA";
  static constexpr Codificacion Tipo = Codificacion::NUMERO;
  static constexpr MiembroEnumeracion Miembros[] = {
      {AFIP::SIN_CONDICION_IVA, "SinCondicionIVA"},
      {AFIP::NO_GRAVADO, "NoGravado"},
      {AFIP::EXENTO, "Exento"},
      {AFIP::GRAVADO, "Gravado"},
  };
};
template <> struct TablaEnumeracion<AFIP::Formularios> {
  static constexpr const char* Nombre = "Formularios";
  static constexpr Codificacion Tipo = Codificacion::NUMERO;
  static constexpr MiembroEnumeracion Miembros[] = {
      {AFIP::FORMULARIO_RESUMEN_TOTALES, "FormularioResumenTotales"},
      {AFIP::FORMULARIO_DUPLICADOS_A, "FormularioDuplicadosA"},
      {AFIP::FORMULARIO_CTD, "FormularioCTD"},
      {AFIP::FORMULARIO_REPORTE_INSPECTOR, "FormularioReporteInspector"},
  };
};
template <> struct TablaEnumeracion<AFIP::TipoDocReceptor> {
  static constexpr const char* Nombre = "TipoDocReceptor";
  static constexpr Codificacion Tipo = Codificacion::NUMERO;
  // Declaration order, not value order: CertificadoMigracion (30) is the thirteenth row, after
  // SinIdentificar (99).
  static constexpr MiembroEnumeracion Miembros[] = {
      {AFIP::CUIT, "CUIT"},
      {AFIP::CUIL, "CUIL"},
      {AFIP::CDI, "CDI"},
      {AFIP::LE, "LE"},
      {AFIP::LC, "LC"},
      {AFIP::CI_EXTRANJERA, "CIExtranjera"},
      {AFIP::EN_TRAMITE, "EnTramite"},
      {AFIP::ACTA_NACIMIENTO, "ActaNacimiento"},
      {AFIP::PASAPORTE, "Pasaporte"},
      {AFIP::CI_BS_AS_RNP, "CIBsAsRNP"},
      {AFIP::DNI, "DNI"},
      {AFIP::SIN_IDENTIFICAR, "SinIdentificar"},
      {AFIP::CERTIFICADO_MIGRACION, "CertificadoMigracion"},
      {AFIP::PADRON_ANSES, "PadronANSES"},
  };
};
template <> struct TablaEnumeracion<AFIP::TiposComprobante> {
  static constexpr const char* Nombre = "TiposComprobante";
  static constexpr Codificacion Tipo = Codificacion::NUMERO;
  // Fifty rows. Their code texts have one to three digits, for example "910" for Generico.
  static constexpr MiembroEnumeracion Miembros[] = {
      {AFIP::NO_DOCUMENTO, "NoDocumento"},
      {AFIP::FACTURA_A, "FacturaA"},
      {AFIP::NOTA_DE_DEBITO_A, "NotaDeDebitoA"},
      {AFIP::NOTA_DE_CREDITO_A, "NotaDeCreditoA"},
      {AFIP::RECIBO_A, "ReciboA"},
      {AFIP::FACTURA_B, "FacturaB"},
      {AFIP::NOTA_DE_DEBITO_B, "NotaDeDebitoB"},
      {AFIP::NOTA_DE_CREDITO_B, "NotaDeCreditoB"},
      {AFIP::RECIBO_B, "ReciboB"},
      {AFIP::FACTURA_C, "FacturaC"},
      {AFIP::NOTA_DE_DEBITO_C, "NotaDeDebitoC"},
      {AFIP::NOTA_DE_CREDITO_C, "NotaDeCreditoC"},
      {AFIP::RECIBO_C, "ReciboC"},
      {AFIP::FACTURA_M, "FacturaM"},
      {AFIP::NOTA_DE_DEBITO_M, "NotaDeDebitoM"},
      {AFIP::NOTA_DE_CREDITO_M, "NotaDeCreditoM"},
      {AFIP::RECIBO_M, "ReciboM"},
      {AFIP::INFORME_DIARIO_DE_CIERRE, "InformeDiarioDeCierre"},
      {AFIP::TIQUE_FACTURA_A, "TiqueFacturaA"},
      {AFIP::TIQUE_FACTURA_B, "TiqueFacturaB"},
      {AFIP::TIQUE, "Tique"},
      {AFIP::REMITO_R, "RemitoR"},
      {AFIP::TIQUE_NOTA_CREDITO, "TiqueNotaCredito"},
      {AFIP::TIQUE_FACTURA_C, "TiqueFacturaC"},
      {AFIP::TIQUE_NOTA_CREDITO_A, "TiqueNotaCreditoA"},
      {AFIP::TIQUE_NOTA_CREDITO_B, "TiqueNotaCreditoB"},
      {AFIP::TIQUE_NOTA_CREDITO_C, "TiqueNotaCreditoC"},
      {AFIP::TIQUE_NOTA_DEBITO_A, "TiqueNotaDebitoA"},
      {AFIP::TIQUE_NOTA_DEBITO_B, "TiqueNotaDebitoB"},
      {AFIP::TIQUE_NOTA_DEBITO_C, "TiqueNotaDebitoC"},
      {AFIP::TIQUE_FACTURA_M, "TiqueFacturaM"},
      {AFIP::TIQUE_NOTA_CREDITO_M, "TiqueNotaCreditoM"},
      {AFIP::TIQUE_NOTA_DEBITO_M, "TiqueNotaDebitoM"},
      {AFIP::REMITO_X, "RemitoX"},
      {AFIP::RECIBO_X, "ReciboX"},
      {AFIP::PRESUPUESTO_X, "PresupuestoX"},
      {AFIP::INFORME_DE_AUDITORIA, "InformeDeAuditoria"},
      {AFIP::REPORTE_RESUMEN_TOTALES, "ReporteResumenTotales"},
      {AFIP::COMPROBANTE_DONACION, "ComprobanteDonacion"},
      {AFIP::REPORTES_DUPLICADOS_A, "ReportesDuplicadosA"},
      {AFIP::REPORTE_CTD, "ReporteCTD"},
      {AFIP::GENERICO, "Generico"},
      {AFIP::MENSAJE_CF, "MensajeCF"},
      {AFIP::ESTADISTICA_DE_VENTA_HORARIA_Y_POR_RUBRO, "EstadisticaDeVentaHorariaYPorRubro"},
      {AFIP::DETALLE_DE_VENTAS, "DetalleDeVentas"},
      {AFIP::CAMBIO_IVA, "CambioIVA"},
      {AFIP::CAMBIO_FECHA_HORA, "CambioFechaHora"},
      {AFIP::CAMBIO_CATEGORIZACION_IVA, "CambioCategorizacionIVA"},
      {AFIP::CAMBIO_INSCRIPCION_ING_BRUTOS, "CambioInscripcionIngBrutos"},
      {AFIP::PRUEBA_PERIFERICOS, "PruebaPerifericos"},
  };
};
template <> struct TablaEnumeracion<AFIP::TiposHabilitacion> {
  static constexpr const char* Nombre = "TiposHabilitacion";
  static constexpr Codificacion Tipo = Codificacion::NUMERO;
  static constexpr MiembroEnumeracion Miembros[] = {
      {AFIP::COMPROBANTES_A, "ComprobantesA"},
      {AFIP::COMPROBANTES_A_CON_LEYENDA, "ComprobantesAConLeyenda"},
      {AFIP::COMPROBANTES_M, "ComprobantesM"},
  };
};
template <> struct TablaEnumeracion<AFIP::TiposPago> {
  static constexpr const char* Nombre = "TiposPago";
  static constexpr Codificacion Tipo = Codificacion::NUMERO;
  static constexpr MiembroEnumeracion Miembros[] = {
      {AFIP::CAMBIO, "Cambio"},
      {AFIP::CARTA_DE_CREDITO_DOCUMENTARIO, "CartaDeCreditoDocumentario"},
      {AFIP::CARTA_DE_CREDITO_SIMPLE, "CartaDeCreditoSimple"},
      {AFIP::CHEQUE, "Cheque"},
      {AFIP::CHEQUE_CANCELATORIOS, "ChequeCancelatorios"},
      {AFIP::CREDITO_DOCUMENTARIO, "CreditoDocumentario"},
      {AFIP::CUENTA_CORRIENTE, "CuentaCorriente"},
      {AFIP::DEPOSITO, "Deposito"},
      {AFIP::EFECTIVO, "Efectivo"},
      {AFIP::ENDOSO_DE_CHEQUE, "EndosoDeCheque"},
      {AFIP::FACTURA_DE_CREDITO, "FacturaDeCredito"},
      {AFIP::GARANTIA_BANCARIA, "GarantiaBancaria"},
      {AFIP::GIRO, "Giro"},
      {AFIP::LETRA_DE_CAMBIO, "LetraDeCambio"},
      {AFIP::MEDIO_DE_PAGO_DE_COMERCIO_EXTERIOR, "MedioDePagoDeComercioExterior"},
      {AFIP::ORDEN_DE_PAGO_DOCUMENTARIA, "OrdenDePagoDocumentaria"},
      {AFIP::ORDEN_DE_PAGO_SIMPLE, "OrdenDePagoSimple"},
      {AFIP::PAGO_CONTRA_REEMBOLSO, "PagoContraReembolso"},
      {AFIP::REMESA_DOCUMENTARIA, "RemesaDocumentaria"},
      {AFIP::REMESA_SIMPLE, "RemesaSimple"},
      {AFIP::TARJETA_DE_CREDITO, "TarjetaDeCredito"},
      {AFIP::TARJETA_DE_DEBITO, "TarjetaDeDebito"},
      {AFIP::TICKET, "Ticket"},
      {AFIP::TRANSFERENCIA_BANCARIA, "TransferenciaBancaria"},
      {AFIP::TRANSFERENCIA_NO_BANCARIA, "TransferenciaNoBancaria"},
      {AFIP::OTROS_MEDIOS_PAGO, "OtrosMediosPago"},
  };
};
template <> struct TablaEnumeracion<AFIP::TiposResponsable> {
  static constexpr const char* Nombre = "TiposResponsable";
  static constexpr Codificacion Tipo = Codificacion::NUMERO;
  static constexpr MiembroEnumeracion Miembros[] = {
      {AFIP::IVA_RESPONSABLE_INSCRIPTO, "IVAResponsableInscripto"},
      {AFIP::IVA_RESPONSABLE_NO_INSCRIPTO, "IVAResponsableNoInscripto"},
      {AFIP::IVA_NO_RESPONSABLE, "IVANoResponsable"},
      {AFIP::IVA_SUJETO_EXENTO, "IVASujetoExento"},
      {AFIP::CONSUMIDOR_FINAL, "ConsumidorFinal"},
      {AFIP::RESPONSABLE_MONOTRIBUTO, "ResponsableMonotributo"},
      {AFIP::SUJETO_NO_CATEGORIZADO, "SujetoNoCategorizado"},
      {AFIP::PROVEEDOR_DEL_EXTERIOR, "ProveedorDelExterior"},
      {AFIP::CLIENTE_DEL_EXTERIOR, "ClienteDelExterior"},
      {AFIP::IVA_LIBERADO_LEY_19640, "IVALiberadoLey19640"},
      {AFIP::IVA_RESPONSABLE_INSCRIPTO_AGENTE_PERCEPCION, "IVAResponsableInscriptoAgentePercepcion"},
      {AFIP::PEQUENO_CONTRIBUYENTE_EVENTUAL, "PequenoContribuyenteEventual"},
      {AFIP::MONOTRIBUTISTA_SOCIAL, "MonotributistaSocial"},
      {AFIP::PEQUENO_CONTRIBUYENTE_EVENTUAL_SOCIAL, "PequenoContribuyenteEventualSocial"},
  };
};
template <> struct TablaEnumeracion<AFIP::TiposTributos> {
  static constexpr const char* Nombre = "TiposTributos";
  static constexpr Codificacion Tipo = Codificacion::NUMERO;
  static constexpr MiembroEnumeracion Miembros[] = {
      {AFIP::SIN_IMPUESTOS, "SinImpuestos"},
      {AFIP::IMPUESTOS_NACIONALES, "ImpuestosNacionales"},
      {AFIP::IMPUESTOS_PROVINCIALES, "ImpuestosProvinciales"},
      {AFIP::IMPUESTOS_MUNICIPALES, "ImpuestosMunicipales"},
      {AFIP::IMPUESTOS_INTERNOS, "ImpuestosInternos"},
      {AFIP::IIBB, "IIBB"},
      {AFIP::PERCEPCION_IVA, "PercepcionIVA"},
      {AFIP::PERCEPCION_IIBB, "PercepcionIIBB"},
      {AFIP::PERCEPCION_IMPUESTOS_MUNICIPALES, "PercepcionImpuestosMunicipales"},
      {AFIP::OTRAS_PERCEPCIONES, "OtrasPercepciones"},
      {AFIP::IMPUESTO_INTERNO_ITEM, "ImpuestoInternoItem"},
      {AFIP::OTROS_TRIBUTOS, "OtrosTributos"},
  };
};
template <> struct TablaEnumeracion<AFIP::UnidadesMedida> {
  static constexpr const char* Nombre = "UnidadesMedida";
  static constexpr Codificacion Tipo = Codificacion::NUMERO;
  // Some names keep the enumerator's capitals, for example "UIACTHOR". Names are matched with
  // ASCII case ignored, so "uiacthor" reads the same member.
  static constexpr MiembroEnumeracion Miembros[] = {
      {AFIP::SIN_DESCRIPCION, "SinDescripcion"},
      {AFIP::KILO, "Kilo"},
      {AFIP::METRO, "Metro"},
      {AFIP::METRO_CUADRADO, "MetroCuadrado"},
      {AFIP::METRO_CUBICO, "MetroCubico"},
      {AFIP::LITRO, "Litro"},
      {AFIP::KWH, "KWH"},
      {AFIP::UNIDAD, "Unidad"},
      {AFIP::PAR, "Par"},
      {AFIP::DOCENA, "Docena"},
      {AFIP::QUILATE, "Quilate"},
      {AFIP::MILLAR, "Millar"},
      {AFIP::MEGA_U_INTER_ACT_ANTIB, "MegaUInterActAntib"},
      {AFIP::UNIDAD_INTERNA_ACT_INMUNG, "UnidadInternaActInmung"},
      {AFIP::GRAMO, "Gramo"},
      {AFIP::MILIMETRO, "Milimetro"},
      {AFIP::MILIMETRO_CUBICO, "MilimetroCubico"},
      {AFIP::KILOMETRO, "Kilometro"},
      {AFIP::HECTOLITRO, "Hectolitro"},
      {AFIP::MEGA_UNIDAD_INT_ACT_INMUNG, "MegaUnidadIntActInmung"},
      {AFIP::CENTIMETRO, "Centimetro"},
      {AFIP::KILOGRAMO_ACTIVO, "KilogramoActivo"},
      {AFIP::GRAMO_ACTIVO, "GramoActivo"},
      {AFIP::GRAMO_BASE, "GramoBase"},
      {AFIP::UIACTHOR, "UIACTHOR"},
      {AFIP::JUEGO_PAQUETE_MAZO_NAIPES, "JuegoPaqueteMazoNaipes"},
      {AFIP::MUIACTHOR, "MUIACTHOR"},
      {AFIP::CENTIMETRO_CUBICO, "CentimetroCubico"},
      {AFIP::UIACTANT, "UIACTANT"},
      {AFIP::TONELADA, "Tonelada"},
      {AFIP::DECAMETRO_CUBICO, "DecametroCubico"},
      {AFIP::HECTOMETRO_CUBICO, "HectometroCubico"},
      {AFIP::KILOMETRO_CUBICO, "KilometroCubico"},
      {AFIP::MICROGRAMO, "Microgramo"},
      {AFIP::NANOGRAMO, "Nanogramo"},
      {AFIP::PICOGRAMO, "Picogramo"},
      {AFIP::MUIACTANT, "MUIACTANT"},
      {AFIP::UIACTIG, "UIACTIG"},
      {AFIP::MILIGRAMO, "Miligramo"},
      {AFIP::MILILITRO, "Mililitro"},
      {AFIP::CURIE, "Curie"},
      {AFIP::MILICURIE, "Milicurie"},
      {AFIP::MICROCURIE, "Microcurie"},
      {AFIP::U_INTER_ACT_HORMONAL, "UInterActHormonal"},
      {AFIP::MEGA_U_INTER_ACT_HOR, "MegaUInterActHor"},
      {AFIP::KILOGRAMO_BASE, "KilogramoBase"},
      {AFIP::GRUESA, "Gruesa"},
      {AFIP::MUIACTIG, "MUIACTIG"},
      {AFIP::KILOGRAMO_BRUTO, "KilogramoBruto"},
      {AFIP::PACK, "Pack"},
      {AFIP::HORMA, "Horma"},
      {AFIP::DONACION, "Donacion"},
      {AFIP::AJUSTES, "Ajustes"},
      {AFIP::DEVOLUCION, "Devolucion"},
      {AFIP::ANULACION, "Anulacion"},
      {AFIP::SENAS_ANTICIPOS, "SenasAnticipos"},
      {AFIP::OTRAS_UNIDADES, "OtrasUnidades"},
      {AFIP::BONIFICACION, "Bonificacion"},
  };
};
template <> struct TablaEnumeracion<ECR::OperacionesCajero> {
  static constexpr const char* Nombre = "OperacionesCajero";
  // CARACTER: each row's Valor is a character code, and TextosCodigo writes that single character
  // as the whole code text.
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {ECR::ENTRADA, "Entrada"},
      {ECR::SALIDA, "Salida"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::Baudios> {
  static constexpr const char* Nombre = "Baudios";
  static constexpr Codificacion Tipo = Codificacion::NUMERO;
  // NUMERO although the values are large: Baudrate115200 is written as "115200" and read back from
  // those six digits.
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::BAUDRATE_1200, "Baudrate1200"},
      {Trelk_Funcs::BAUDRATE_2400, "Baudrate2400"},
      {Trelk_Funcs::BAUDRATE_4800, "Baudrate4800"},
      {Trelk_Funcs::BAUDRATE_9600, "Baudrate9600"},
      {Trelk_Funcs::BAUDRATE_19200, "Baudrate19200"},
      {Trelk_Funcs::BAUDRATE_38400, "Baudrate38400"},
      {Trelk_Funcs::BAUDRATE_57600, "Baudrate57600"},
      {Trelk_Funcs::BAUDRATE_115200, "Baudrate115200"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::Capacidades> {
  static constexpr const char* Nombre = "Capacidades";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  // Twelve rows. The case-differing codes 'L'/'l' and 'E'/'e' each get their own one-character
  // text.
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::SOPORTA_ESTACION, "SoportaEstacion"},
      {Trelk_Funcs::SOPORTA_COMPROBANTE, "SoportaComprobante"},
      {Trelk_Funcs::SOPORTA_CAJON, "SoportaCajon"},
      {Trelk_Funcs::ANCHO_TOTAL_IMPRESION, "AnchoTotalImpresion"},
      {Trelk_Funcs::ANCHO_RAZON_SOCIAL, "AnchoRazonSocial"},
      {Trelk_Funcs::ANCHO_TEXTO_FISCAL, "AnchoTextoFiscal"},
      {Trelk_Funcs::ANCHO_TEXTO_VENTA, "AnchoTextoVenta"},
      {Trelk_Funcs::ANCHO_TEXTO_NO_FISCAL, "AnchoTextoNoFiscal"},
      {Trelk_Funcs::ANCHO_TEXTO_LINEAS_USUARIO, "AnchoTextoLineasUsuario"},
      {Trelk_Funcs::ANCHO_LOGO, "AnchoLogo"},
      {Trelk_Funcs::ALTO_LOGO, "AltoLogo"},
      {Trelk_Funcs::ESTACION_PRINCIPAL, "EstacionPrincipal"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::CompresionDeInformacion> {
  static constexpr const char* Nombre = "CompresionDeInformacion";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::COMPRIME, "Comprime"},
      {Trelk_Funcs::NO_COMPRIME, "NoComprime"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::Configuracion> {
  static constexpr const char* Nombre = "Configuracion";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::LIMITE_BC, "LimiteBC"},
      {Trelk_Funcs::IMPRESION_CAMBIO, "ImpresionCambio"},
      {Trelk_Funcs::IMPRESION_LEYENDAS, "ImpresionLeyendas"},
      {Trelk_Funcs::CORTE_PAPEL, "CortePapel"},
      {Trelk_Funcs::REIMPRESION_CANCELADOS, "ReimpresionCancelados"},
      {Trelk_Funcs::PAGO_SALDO, "PagoSaldo"},
      {Trelk_Funcs::SONIDO_AVISO, "SonidoAviso"},
      {Trelk_Funcs::CHEQUEO_DESBORDE, "ChequeoDesborde"},
      {Trelk_Funcs::BORRADO_AUTOMATICO_AUDITORIA, "BorradoAutomaticoAuditoria"},
      {Trelk_Funcs::TIPO_HABILITACION, "TipoHabilitacion"},
      {Trelk_Funcs::INTERLINEADO, "Interlineado"},
      {Trelk_Funcs::IMPRESION_MARCO, "ImpresionMarco"},
      {Trelk_Funcs::ALTO_HOJA, "AltoHoja"},
      {Trelk_Funcs::ANCHO_HOJA, "AnchoHoja"},
      {Trelk_Funcs::ESTACION_REPORTES_XZ, "EstacionReportesXZ"},
      {Trelk_Funcs::MODO_IMPRESION, "ModoImpresion"},
      {Trelk_Funcs::IMPRESION_USAR_COLOR_ALTERNATIVO, "ImpresionUsarColorAlternativo"},
      {Trelk_Funcs::IMPRESION_COLOR_ALTERNATIVO, "ImpresionColorAlternativo"},
      {Trelk_Funcs::TIMEOUT_ENVIO_RESPUESTA_EN_ESPERA, "TimeoutEnvioRespuestaEnEspera"},
      {Trelk_Funcs::IMPRESION_CODIGO_QR, "ImpresionCodigoQR"},
      {Trelk_Funcs::TIMEOUT_MODO_AHORRO_ENERGIA, "TimeoutModoAhorroEnergia"},
      {Trelk_Funcs::LEYENDA_A_CON_LEYENDA, "LeyendaAConLeyenda"},
      {Trelk_Funcs::LEYENDA_M, "LeyendaM"},
      {Trelk_Funcs::IMPRESION_CODIGO_DE_PRODUCTOS, "ImpresionCodigoDeProductos"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::EstadoServidorFacturaElectronica> {
  static constexpr const char* Nombre = "EstadoServidorFacturaElectronica";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::FUNCIONANDO, "Funcionando"},
      {Trelk_Funcs::NO_FUNCIONANDO, "NoFuncionando"},
      {Trelk_Funcs::NO_COMPROBADO, "NoComprobado"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::EstadosAlmacenamientoSecundario> {
  static constexpr const char* Nombre = "EstadosAlmacenamientoSecundario";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::ALMACENAMIENTO_SECUNDARIO_AUSENTE, "AlmacenamientoSecundarioAusente"},
      {Trelk_Funcs::ALMACENAMIENTO_SECUNDARIO_BLOQUEADO, "AlmacenamientoSecundarioBloqueado"},
      {Trelk_Funcs::ALMACENAMIENTO_SECUNDARIO_SOLO_LECTURA, "AlmacenamientoSecundarioSoloLectura"},
      {Trelk_Funcs::ALMACENAMIENTO_SECUNDARIO_OK, "AlmacenamientoSecundarioOK"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::EstadosFiscales> {
  static constexpr const char* Nombre = "EstadosFiscales";
  // Coded as a number, so codes are decimal texts such as "17". Switching Tipo to CARACTER would
  // make TextosCodigo write value 17 as a control character.
  static constexpr Codificacion Tipo = Codificacion::NUMERO;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::DESCONOCIDO, "Desconocido"},
      {Trelk_Funcs::NO_INICIALIZADO, "NoInicializado"},
      {Trelk_Funcs::INICIO_JORNADA_FISCAL, "InicioJornadaFiscal"},
      {Trelk_Funcs::EN_JORNADA_FISCAL, "EnJornadaFiscal"},
      {Trelk_Funcs::VENDIENDO_ITEMS, "VendiendoItems"},
      {Trelk_Funcs::IMPRIMIENDO_TEXTO_FISCAL, "ImprimiendoTextoFiscal"},
      {Trelk_Funcs::PAGANDO, "Pagando"},
      {Trelk_Funcs::INGRESANDO_OTROS_TRIBUTOS, "IngresandoOtrosTributos"},
      {Trelk_Funcs::REALIZANDO_OPERACION_AJUSTE, "RealizandoOperacionAjuste"},
      {Trelk_Funcs::REALIZANDO_OPERACION_GLOBAL_IVA, "RealizandoOperacionGlobalIVA"},
      {Trelk_Funcs::REALIZANDO_OPERACION_ANTICIPO, "RealizandoOperacionAnticipo"},
      {Trelk_Funcs::IMPRIMIENDO_LINEAS_RECIBO, "ImprimiendoLineasRecibo"},
      {Trelk_Funcs::IMPRIMIENDO_TEXTO_NO_FISCAL, "ImprimiendoTextoNoFiscal"},
      {Trelk_Funcs::CINTA_AUDITORIA_CASI_LLENA, "CintaAuditoriaCasiLlena"},
      {Trelk_Funcs::CINTA_AUDITORIA_LLENA, "CintaAuditoriaLlena"},
      {Trelk_Funcs::CONTROLADOR_FISCAL_ESPERANDO_BAJA, "ControladorFiscalEsperandoBaja"},
      {Trelk_Funcs::CONTROLADOR_FISCAL_DADO_DE_BAJA, "ControladorFiscalDadoDeBaja"},
      {Trelk_Funcs::CONTROLADOR_FISCAL_BLOQUEADO, "ControladorFiscalBloqueado"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::IdentificadorBloque> {
  static constexpr const char* Nombre = "IdentificadorBloque";
  static constexpr Codificacion Tipo = Codificacion::NUMERO;
  // BloqueInformacion comes first in the table although its value is the larger one; Codigos
  // follows the same order, with "1" then "0".
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::BLOQUE_INFORMACION, "BloqueInformacion"},
      {Trelk_Funcs::BLOQUE_FINAL, "BloqueFinal"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::ImpresionCodigoDeBarras> {
  static constexpr const char* Nombre = "ImpresionCodigoDeBarras";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::IMPRIME_CODIGO, "ImprimeCodigo"},
      {Trelk_Funcs::PROGRAMA_CODIGO, "ProgramaCodigo"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::ImpresionNumeroCodigoDeBarras> {
  static constexpr const char* Nombre = "ImpresionNumeroCodigoDeBarras";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  // The space code gets the text " " from TextosCodigo, like any other character.
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::IMPRIME_NUMEROS_CODIGO, "ImprimeNumerosCodigo"},
      {Trelk_Funcs::NO_IMPRIME_NUMEROS_CODIGO, "NoImprimeNumerosCodigo"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::ImpresionSubtotal> {
  static constexpr const char* Nombre = "ImpresionSubtotal";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::IMPRIME_SUBTOTAL, "ImprimeSubtotal"},
      {Trelk_Funcs::NO_IMPRIME_SUBTOTAL, "NoImprimeSubtotal"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::ModosDeDisplay> {
  static constexpr const char* Nombre = "ModosDeDisplay";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::DISPLAY_NO, "DisplayNo"},
      {Trelk_Funcs::DISPLAY_SI, "DisplaySi"},
      {Trelk_Funcs::DISPLAY_REP, "DisplayRep"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::ModosDeImpuestosInternos> {
  static constexpr const char* Nombre = "ModosDeImpuestosInternos";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::II_VARIABLE_KIVA, "IIVariableKIVA"},
      {Trelk_Funcs::II_VARIABLE_PORCENTUAL, "IIVariablePorcentual"},
      {Trelk_Funcs::II_FIJO_KIVA, "IIFijoKIVA"},
      {Trelk_Funcs::II_FIJO_MONTO, "IIFijoMonto"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::ModosDeMonto> {
  static constexpr const char* Nombre = "ModosDeMonto";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::MODO_SUMA_MONTO, "ModoSumaMonto"},
      {Trelk_Funcs::MODO_RESTA_MONTO, "ModoRestaMonto"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::ModosDePago> {
  static constexpr const char* Nombre = "ModosDePago";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::PAGAR, "Pagar"},
      {Trelk_Funcs::ANULAR, "Anular"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::ModosDePrecio> {
  static constexpr const char* Nombre = "ModosDePrecio";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::MODO_PRECIO_BASE, "ModoPrecioBase"},
      {Trelk_Funcs::MODO_PRECIO_TOTAL, "ModoPrecioTotal"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::ModosOperacionFacturaElectronica> {
  static constexpr const char* Nombre = "ModosOperacionFacturaElectronica";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::HOMOLOGACION, "Homologacion"},
      {Trelk_Funcs::PRODUCCION, "Produccion"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::OperacionesCargaLogoUsuario> {
  static constexpr const char* Nombre = "OperacionesCargaLogoUsuario";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::COMIENZO_CARGA_LOGO, "ComienzoCargaLogo"},
      {Trelk_Funcs::CARGA_LOGO_EN_CURSO, "CargaLogoEnCurso"},
      {Trelk_Funcs::FIN_CARGA_LOGO, "FinCargaLogo"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::ParametrosHardware> {
  static constexpr const char* Nombre = "ParametrosHardware";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::CARGANDO_BATERIA, "CargandoBateria"},
      {Trelk_Funcs::NIVEL_BATERIA, "NivelBateria"},
      {Trelk_Funcs::USO_CABEZAL, "UsoCabezal"},
      {Trelk_Funcs::USO_PAPEL, "UsoPapel"},
      {Trelk_Funcs::USO_CUCHILLA, "UsoCuchilla"},
      {Trelk_Funcs::TIEMPO_OPERACION, "TiempoOperacion"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::SiNo> {
  static constexpr const char* Nombre = "SiNo";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::SI, "Si"},
      {Trelk_Funcs::NO, "No"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::TipoReporte> {
  static constexpr const char* Nombre = "TipoReporte";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::REPORTE_X, "ReporteX"},
      {Trelk_Funcs::REPORTE_Z, "ReporteZ"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::TipoReporteAuditoria> {
  static constexpr const char* Nombre = "TipoReporteAuditoria";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::REPORTE_AUDITORIA_GLOBAL, "ReporteAuditoriaGlobal"},
      {Trelk_Funcs::REPORTE_AUDITORIA_DISCRIMINADO, "ReporteAuditoriaDiscriminado"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::TipoReporteZ> {
  static constexpr const char* Nombre = "TipoReporteZ";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::REPORTE_Z_FECHA, "ReporteZFecha"},
      {Trelk_Funcs::REPORTE_Z_NUMERO, "ReporteZNumero"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::TiposAutorizacionFacturaElectronica> {
  static constexpr const char* Nombre = "TiposAutorizacionFacturaElectronica";
  // NUMERO: the codes are written "0", "1" and "2". The names are stored exactly as these strings
  // and are compared with ASCII case ignored.
  static constexpr Codificacion Tipo = Codificacion::NUMERO;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::NO_AUTORIZADO, "NO_AUTORIZADO"},
      {Trelk_Funcs::CAE, "CAE"},
      {Trelk_Funcs::CAEA, "CAEA"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::TiposDeAjustes> {
  static constexpr const char* Nombre = "TiposDeAjustes";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::AJUSTE_NEG, "AjusteNeg"},
      {Trelk_Funcs::AJUSTE_POS, "AjustePos"},
      {Trelk_Funcs::BONIFICACION_GENERAL, "BonificacionGeneral"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::TiposDeCodigoDeBarras> {
  static constexpr const char* Nombre = "TiposDeCodigoDeBarras";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::CODIGO_DE_BORRADO, "CodigoDeBorrado"},
      {Trelk_Funcs::CODIGO_TIPO_EAN13, "CodigoTipoEAN13"},
      {Trelk_Funcs::CODIGO_TIPO_EAN8, "CodigoTipoEAN8"},
      {Trelk_Funcs::CODIGO_TIPO_UPCA, "CodigoTipoUPCA"},
      {Trelk_Funcs::CODIGO_TIPO_I2OF5, "CodigoTipoI2OF5"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::TiposDeDocumentoCliente> {
  static constexpr const char* Nombre = "TiposDeDocumentoCliente";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  // TIPO_NINGUNO's code is the space character, written as the text " ".
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::TIPO_CUIT, "TipoCUIT"},
      {Trelk_Funcs::TIPO_CUIL, "TipoCUIL"},
      {Trelk_Funcs::TIPO_LE, "TipoLE"},
      {Trelk_Funcs::TIPO_LC, "TipoLC"},
      {Trelk_Funcs::TIPO_DNI, "TipoDNI"},
      {Trelk_Funcs::TIPO_PASAPORTE, "TipoPasaporte"},
      {Trelk_Funcs::TIPO_CI, "TipoCI"},
      {Trelk_Funcs::TIPO_NINGUNO, "TipoNinguno"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::TiposDeEstacion> {
  static constexpr const char* Nombre = "TiposDeEstacion";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::ESTACION_TICKET, "EstacionTicket"},
      {Trelk_Funcs::ESTACION_SLIP, "EstacionSlip"},
      {Trelk_Funcs::ESTACION_POR_DEFECTO, "EstacionPorDefecto"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::TiposDeOperacionesGlobalesIVA> {
  static constexpr const char* Nombre = "TiposDeOperacionesGlobalesIVA";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::BONIFICACION_IVA, "BonificacionIVA"},
      {Trelk_Funcs::RECARGO_IVA, "RecargoIVA"},
      {Trelk_Funcs::DEVOLUCION_ENVASES, "DevolucionEnvases"},
      {Trelk_Funcs::COBRO_ANTICIPO, "CobroAnticipo"},
      {Trelk_Funcs::DESCUENTO_ANTICIPO, "DescuentoAnticipo"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::TiposDeRegistroInforme> {
  static constexpr const char* Nombre = "TiposDeRegistroInforme";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::REGISTRO_FINAL, "RegistroFinal"},
      {Trelk_Funcs::REGISTRO_DETALLADO_DF, "RegistroDetalladoDF"},
      {Trelk_Funcs::REGISTRO_DETALLADO_DNFH, "RegistroDetalladoDNFH"},
      {Trelk_Funcs::REGISTRO_DETALLADO_DNFH_NO_ACUM, "RegistroDetalladoDNFHNoAcum"},
      {Trelk_Funcs::REGISTRO_GLOBAL, "RegistroGlobal"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::TiposDeResponsabilidadesCliente> {
  static constexpr const char* Nombre = "TiposDeResponsabilidadesCliente";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::RESPONSABLE_INSCRIPTO, "ResponsableInscripto"},
      {Trelk_Funcs::RESPONSABLE_EXENTO, "ResponsableExento"},
      {Trelk_Funcs::NO_RESPONSABLE, "NoResponsable"},
      {Trelk_Funcs::CONSUMIDOR_FINAL, "ConsumidorFinal"},
      {Trelk_Funcs::NO_CATEGORIZADO, "NoCategorizado"},
      {Trelk_Funcs::MONOTRIBUTO, "Monotributo"},
      {Trelk_Funcs::MONOTRIBUTO_SOCIAL, "MonotributoSocial"},
      {Trelk_Funcs::EVENTUAL, "Eventual"},
      {Trelk_Funcs::EVENTUAL_SOCIAL, "EventualSocial"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::TiposDeResponsabilidadesImpresor> {
  static constexpr const char* Nombre = "TiposDeResponsabilidadesImpresor";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::IF_RESPONSABLE_INSCRIPTO, "IFResponsableInscripto"},
      {Trelk_Funcs::IF_RESPONSABLE_EXENTO, "IFResponsableExento"},
      {Trelk_Funcs::IF_NO_RESPONSABLE, "IFNoResponsable"},
      {Trelk_Funcs::IF_MONOTRIBUTO, "IFMonotributo"},
      {Trelk_Funcs::IF_MONOTRIBUTO_SOCIAL, "IFMonotributoSocial"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::TiposInterlineado> {
  static constexpr const char* Nombre = "TiposInterlineado";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::INTERLINEADO_NO_DEFINIDO, "InterlineadoNoDefinido"},
      {Trelk_Funcs::INTERLINEADO_MINIMO, "InterlineadoMinimo"},
      {Trelk_Funcs::INTERLINEADO_NORMAL, "InterlineadoNormal"},
      {Trelk_Funcs::INTERLINEADO_MAXIMO, "InterlineadoMaximo"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::TiposReporteAFIP> {
  static constexpr const char* Nombre = "TiposReporteAFIP";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::REPORTE_AFIP_COMPLETO, "ReporteAFIPCompleto"},
      {Trelk_Funcs::REPORTE_AFIP_MEMORIA_FISCAL, "ReporteAFIPMemoriaFiscal"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::Unidades> {
  static constexpr const char* Nombre = "Unidades";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::HORAS, "Horas"},
      {Trelk_Funcs::CORTES, "Cortes"},
      {Trelk_Funcs::MILIMETROS, "Milimetros"},
      {Trelk_Funcs::PAGINAS, "Paginas"},
      {Trelk_Funcs::NIVEL_CARGA, "NivelCarga"},
      {Trelk_Funcs::ESTADO_BINARIO, "EstadoBinario"},
      {Trelk_Funcs::CARACTERES, "Caracteres"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::XMLsPorBajada> {
  static constexpr const char* Nombre = "XMLsPorBajada";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::XML_UNICO, "XMLUnico"},
      {Trelk_Funcs::VARIOS_XMLS, "VariosXMLs"},
  };
};
template <> struct TablaEnumeracion<Trelk_Funcs::ZonasDeLineasDeUsuario> {
  static constexpr const char* Nombre = "ZonasDeLineasDeUsuario";
  static constexpr Codificacion Tipo = Codificacion::CARACTER;
  static constexpr MiembroEnumeracion Miembros[] = {
      {Trelk_Funcs::ZONA_FANTASIA, "ZonaFantasia"},
      {Trelk_Funcs::ZONA_DOMICILIO_EMISOR, "ZonaDomicilioEmisor"},
      {Trelk_Funcs::ZONA_1_ENCABEZADO, "Zona1Encabezado"},
      {Trelk_Funcs::ZONA_2_ENCABEZADO, "Zona2Encabezado"},
      {Trelk_Funcs::ZONA_1_COLA, "Zona1Cola"},
      {Trelk_Funcs::ZONA_2_COLA, "Zona2Cola"},
  };
};

// Protocol text of one member: at most ten digits or one character, and the NUL.
struct TextoCodigo {
  // Filled by TextosCodigo from a zero-initialised array, so every byte after the written code
  // stays NUL and each Texto is a terminated C string. For example, 115200 fills six bytes and
  // leaves six NULs.
  char Texto[12];
};

// An enumeration seen through its table, for the conversions shared by all of them.
struct Enumeracion {
  // Copied from the table's Nombre.
  const char* Nombre;
  // Tells LeerMiembro how to read a code text: decimal digits for NUMERO, exactly one character
  // for CARACTER.
  Codificacion Tipo;
  // A view over the table's static array. It owns nothing, which is valid because each table is a
  // static constexpr member that lives for the whole program.
  std::span<const MiembroEnumeracion> Miembros;
  // Points into the array of TextosCodigoDe<E>, which has static storage, so the pointer stays
  // valid. It has exactly Miembros.size() entries, indexed like Miembros.
  const TextoCodigo* Codigos;  // protocol text of each member, in the order of Miembros
};

namespace Detalle {

// Builds the protocol text of every table row during compilation, in row order. CARACTER rows
// become the one character whose code is Valor; NUMERO rows become Valor in decimal, without sign
// or leading zeros. Being consteval, it runs only on constant tables, which TextosCodigoDe
// supplies.
template <std::size_t N>
consteval std::array<TextoCodigo, N> TextosCodigo(Codificacion tipo,
                                                  const MiembroEnumeracion (&miembros)[N]) {
  // Value-initialised, so every Texto starts as all NUL. Both branches below write only the
  // leading characters and rely on the rest staying zero as the terminator.
  std::array<TextoCodigo, N> textos{};
  for (std::size_t i = 0; i < N; ++i) {
    char* t = textos[i].Texto;
    const int valor = miembros[i].Valor;
    // CARACTER branch: write one character, then move to the next row. For example, ECR::SALIDA,
    // value 'S', yields the text "S".
    if (tipo == Codificacion::CARACTER) {
      // Narrowing to char keeps the character, because every CARACTER value in the tables comes
      // from a character literal.
      t[0] = static_cast<char>(valor);
      continue;
    }
    // Scratch space for the digits in reverse order. Table values need at most six digits, and
    // twelve bytes also hold the ten digits of the largest 32-bit int.
    char digitos[12] = {};
    int n = 0;
    // All table values are non-negative, so the conversion to unsigned leaves them unchanged, and
    // the modulo and division below yield plain decimal digits.
    unsigned v = static_cast<unsigned>(valor);
    // A do-while rather than a while, so that value 0 still produces the one digit "0" instead of
    // an empty text.
    do {
      // Emits the lowest digit first. For 8012 the scratch array reads "2108" after the loop, with
      // n equal to 4.
      digitos[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    // Copies the scratch digits back to front, turning "2108" into "8012" in Texto. The byte after
    // them is already NUL from initialisation.
    for (int k = 0; k < n; ++k) t[k] = digitos[n - 1 - k];
  }
  return textos;
}

}  // namespace Detalle

// True only for types with a TablaEnumeracion specialisation that exposes Miembros. The primary
// template is declared but never defined, so any other type fails the requirement, and ToString,
// FromString and EnumeracionDe reject it at compile time.
template <class E>
concept EnumeracionDelModelo = requires { TablaEnumeracion<E>::Miembros; };

// One constant array per enumeration, built once from its table. As an inline variable template it
// is a single object across translation units, so the Codigos pointers taken from it agree
// everywhere.
template <EnumeracionDelModelo E>
inline constexpr auto TextosCodigoDe =
    Detalle::TextosCodigo(TablaEnumeracion<E>::Tipo, TablaEnumeracion<E>::Miembros);

// Bundles the name, coding, rows and code texts of E into the common Enumeracion shape, so
// TextoMiembro and LeerMiembro need no template parameter. Codigos points at
// TextosCodigoDe<E>.data(), whose row order equals that of Miembros.
template <EnumeracionDelModelo E>
inline constexpr Enumeracion EnumeracionDe = {
    TablaEnumeracion<E>::Nombre, TablaEnumeracion<E>::Tipo, TablaEnumeracion<E>::Miembros,
    TextosCodigoDe<E>.data()};

// Text of the member whose value is valor: its protocol code (Symbolic false) or its name; null
// when no member has that value. The texts are constant.
const char* TextoMiembro(const Enumeracion& e, int valor, bool Symbolic);

// Reads a member from its protocol code or, ASCII case ignored, its name. A numeric code is a text
// of decimal digits only (the empty text being 0), a character code a text of one character,
// compared exactly; any other text is taken as a name. False, valor untouched, when nothing
// matches.
bool LeerMiembro(const Enumeracion& e, const char* texto, int& valor);

// All 48 enumerations.
std::span<const Enumeracion* const> ListaEnumeraciones();

namespace Detalle {

// Converts a member to text through its Enumeracion; the using-declarations let callers write
// AFIP::ToString or, by argument-dependent lookup on the enumeration, plain ToString. A value no
// row holds, such as a cast number, still reaches TextoMiembro and yields null, so callers must
// check for null. Example: ToString(Trelk_Funcs::SI, false) gives "S", and
// ToString(Trelk_Funcs::SI, true) gives "Si".
template <EnumeracionDelModelo E>
const char* ToString(E v, bool Symbolic) {
  // static_cast<int> mirrors the cast back to E in FromString, so the value written through one is
  // the value restored by the other.
  return TextoMiembro(EnumeracionDe<E>, static_cast<int>(v), Symbolic);
}

// Reads a member of E from a code text or a name. On failure it returns false and leaves v as it
// was, because LeerMiembro writes only the local valor. Example: reading "82" as
// AFIP::TiposComprobante gives TIQUE_FACTURA_B, and the name "tiquefacturab" gives the same
// member.
template <EnumeracionDelModelo E>
bool FromString(const char* s, E& v) {
  // A local value, so a failed read never touches the caller's v; its starting 0 is discarded when
  // LeerMiembro fails.
  int valor = 0;
  if (!LeerMiembro(EnumeracionDe<E>, s, valor)) return false;
  // Reached only after LeerMiembro reported a match, so v changes only on a successful read.
  v = static_cast<E>(valor);
  return true;
}

}  // namespace Detalle

namespace AFIP {
using Detalle::FromString;
using Detalle::ToString;
}  // namespace AFIP

namespace ECR {
using Detalle::FromString;
using Detalle::ToString;
}  // namespace ECR

namespace Trelk_Funcs {
using Detalle::FromString;
using Detalle::ToString;
}  // namespace Trelk_Funcs

}  // namespace Vexa::Argentina::RG3561
