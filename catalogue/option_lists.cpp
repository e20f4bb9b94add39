// The option lists of ENUM and BITFIELD input fields, one per enumeration (or bit-field word)
// of the command model, members in the enumeration's order. A list is the same on every
// field that uses it.
#include <sorn/cp437.h>

#include <cstddef>
#include <iterator>

#include "catalogue_tables.h"

namespace Vexa::Test::Tables {
namespace {
namespace Lists {

// One option per bit of the 8-bit word, in bit order; bits 5 to 8 have no name.
constexpr OptionRow AtributosDeTexto[] = {
    {"BorradoTexto", "Borrado de texto / Línea no programada"_cp437},
    {"DobleAncho", "Texto en doble ancho"},
    {"Centrado", "Texto centrado"},
    {"Negrita", "Texto en negrita"},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
};

// Each row gives the enumerator name and its menu text. Rows follow the enumeration's order, so a
// row's position is its value. Here the fourth row, Baudrate9600, stands for value 3. No row in
// this list gives an engine mask.
constexpr OptionRow Baudios[] = {
    {"Baudrate1200", "1200 baudios"},
    {"Baudrate2400", "2400 baudios"},
    {"Baudrate4800", "4800 baudios"},
    {"Baudrate9600", "9600 baudios"},
    {"Baudrate19200", "19200 baudios"},
    {"Baudrate38400", "38400 baudios"},
    {"Baudrate57600", "57600 baudios"},
    {"Baudrate115200", "115200 baudios"},
};

// Texts with accented letters carry the _cp437 suffix from sorn/cp437.h, which puts them in the
// catalogue's local character set. Plain ASCII texts, such as the two logo rows, go without it.
constexpr OptionRow Capacidades[] = {
    {"SoportaEstacion", "Soporte de tipo de estación de impresión"_cp437},
    {"SoportaComprobante", "Soporte de tipos de comprobante en una determinada estación de impresión"_cp437},
    {"SoportaCajon", "Soporte de cajón"_cp437},
    {"AnchoTotalImpresion", "Ancho total de impresión en una determinada estación de impresión"_cp437},
    {"AnchoRazonSocial", "Ancho máximo de la razón social en una determinada estación de impresión"_cp437},
    {"AnchoTextoFiscal", "Ancho máximo de texto fiscal en una determinada estación de impresión"_cp437},
    {"AnchoTextoVenta", "Ancho máximo de la descripción de un ítem"_cp437},
    {"AnchoTextoNoFiscal", "Ancho máximo del texto genérico"_cp437},
    {"AnchoTextoLineasUsuario", "Ancho máximo de líneas de usuario"_cp437},
    {"AnchoLogo", "Ancho (pixels) del logotipo del emisor"},
    {"AltoLogo", "Alto (pixels) del logotipo del emisor"},
    {"EstacionPrincipal", "Estación por defecto"_cp437},
};

// Comprime is value 0 and NoComprime value 1. If the rows were swapped, each text would sit on the
// other enumerator's position.
constexpr OptionRow CompresionDeInformacion[] = {
    {"Comprime", "Comprime en archivo ZIP la información"_cp437},
    {"NoComprime", "No comprime la información"_cp437},
};

// SinCondicionIVA is never offered.
constexpr OptionRow CondicionesIVA[] = {
    {"NoGravado", "No Gravado"},
    {"Exento", "Exento"},
    {"Gravado", "Gravado"},
};

// A third element limits a row to the engines whose bits it sets. MakeVersions turns E661A | E680A
// into a set of those two engine names, so ImpresionMarco, AltoHoja and AnchoHoja are offered only
// there. TimeoutModoAhorroEnergia needs E620A alone and ImpresionCodigoDeProductos needs E671A
// alone. The other twenty rows give no mask.
constexpr OptionRow Configuracion[] = {
    {"LimiteBC", "Monto máximo comprobantes 'B/C'"_cp437},
    {"ImpresionCambio", "Impresión leyenda \"Cambio $0.00\""_cp437},
    {"ImpresionLeyendas", "Impresión de leyendas opcionales"_cp437},
    {"CortePapel", "Opciones de corte de papel"},
    {"ReimpresionCancelados", "Reimpresión de comprobantes cancelados por corte de energía"_cp437},
    {"PagoSaldo", "Descripción del medio de pago para monto sin saldar"_cp437},
    {"SonidoAviso", "Sonido de aviso"},
    {"ChequeoDesborde", "Chequeo de desborde de montos límite"_cp437},
    {"BorradoAutomaticoAuditoria", "Borrado automático de jornadas no usadas de auditoría"_cp437},
    {"TipoHabilitacion", "Tipo de habilitación para emisión de comprobantes 'A'"_cp437},
    {"Interlineado", "Tamaño de interlineado"_cp437},
    {"ImpresionMarco", "Impresion de marco", E661A | E680A},
    {"AltoHoja", "Alto de hoja", E661A | E680A},
    {"AnchoHoja", "Ancho de hoja", E661A | E680A},
    {"EstacionReportesXZ", "Estación de impresión de Cierres 'X'/'Z'"_cp437},
    {"ModoImpresion", "Modo de impresión para equipos con más de una estación de impresión"_cp437},
    {"ImpresionUsarColorAlternativo", "Usar el color alternativo de la cinta de impresion"},
    {"ImpresionColorAlternativo", "Color alternativo"},
    {"TimeoutEnvioRespuestaEnEspera", "Tiempo en segundos antes de interrumpir DC2/DC4"},
    {"ImpresionCodigoQR", "Impresión de código QR"_cp437},
    {"TimeoutModoAhorroEnergia", "Tiempo en segundos antes de entrar en el modo de ahorro de energía"_cp437, E620A},
    {"LeyendaAConLeyenda", "Leyenda para comprobantes tipo A con leyenda", E660A | E661A | E670A | E671A | E680A},
    {"LeyendaM", "Leyenda para comprobantes tipo M", E660A | E661A | E670A | E671A | E680A},
    {"ImpresionCodigoDeProductos", "Impresión de códigos en comprobantes"_cp437, E671A},
};

// ImprimeCodigo is value 0 and ProgramaCodigo value 1. Both rows are built for every field that
// uses this list, since the list is shared.
constexpr OptionRow ImpresionCodigoDeBarras[] = {
    {"ImprimeCodigo", "Imprime el código de barras en el momento"_cp437},
    {"ProgramaCodigo", "Programa el código de barras para imprimirlo en el cierre del comprobante"_cp437},
};

// A two-way choice in the same order as its enumeration: printing the digits comes first as value
// 0, omitting them second as value 1.
constexpr OptionRow ImpresionNumeroCodigoDeBarras[] = {
    {"ImprimeNumerosCodigo", "Imprime los números debajo del código de barras"_cp437},
    {"NoImprimeNumerosCodigo", "No imprime los números debajo del código de barras"_cp437},
};

// ImprimeSubtotal is value 0 and NoImprimeSubtotal value 1.
constexpr OptionRow ImpresionSubtotal[] = {
    {"ImprimeSubtotal", "Imprimir subtotal"},
    {"NoImprimeSubtotal", "No imprimir subtotal"},
};

// DisplayRep is the third row, so it stands for value 2. Only its text carries _cp437, because
// only it holds an accented letter.
constexpr OptionRow ModosDeDisplay[] = {
    {"DisplayNo", "No escribe en display de cliente"},
    {"DisplaySi", "Escribe en display de cliente"},
    {"DisplayRep", "Incrementa contador de repetición"_cp437},
};

// The four modes combine variable or fixed tax with coefficient, percentage or amount, as their
// texts say. Their order follows the enumeration: IIVariableKIVA is 0 and IIFijoMonto is 3.
constexpr OptionRow ModosDeImpuestosInternos[] = {
    {"IIVariableKIVA", "Impuesto interno, variable por coeficiente"},
    {"IIVariablePorcentual", "Impuesto interno, variable por porcentaje"},
    {"IIFijoKIVA", "Impuesto interno, fijo por coeficiente"},
    {"IIFijoMonto", "Impuesto interno, fijo por monto"},
};

// ModoSumaMonto is value 0 for a positive sale and ModoRestaMonto value 1 for a negative one.
constexpr OptionRow ModosDeMonto[] = {
    {"ModoSumaMonto", "Suma monto (venta positiva)"},
    {"ModoRestaMonto", "Resta monto (venta negativa)"},
};

// Pagar is value 0 and Anular value 1. Both texts hold accented letters, so both carry _cp437.
constexpr OptionRow ModosDePago[] = {
    {"Pagar", "Operación de pago"_cp437},
    {"Anular", "Anulación de un pago previo"_cp437},
};

// ModoPrecioBase is value 0 and ModoPrecioTotal value 1.
constexpr OptionRow ModosDePrecio[] = {
    {"ModoPrecioBase", "Precio base especificado"},
    {"ModoPrecioTotal", "Precio total especificado"},
};

// Entrada is value 0 and Salida value 1.
constexpr OptionRow OperacionesCajero[] = {
    {"Entrada", "Entrada de cajero"},
    {"Salida", "Salida de cajero"},
};

// The three load steps sit in their enumerators' order, which is also the order of the packets
// their texts describe: start (0), in progress (1) and last packet (2).
constexpr OptionRow OperacionesCargaLogoUsuario[] = {
    {"ComienzoCargaLogo", "Inicio de carga de logotipo del emisor"},
    {"CargaLogoEnCurso", "Carga en transcurso"},
    {"FinCargaLogo", "Ultimo paquete del logotipo del emisor"},
};

// Each text names the models on which the reading exists. No row gives an engine mask, though, so
// all six readings are offered on every engine.
constexpr OptionRow ParametrosHardware[] = {
    {"CargandoBateria", "Carga en curso de batería (sólo para modelos con batería)"_cp437},
    {"NivelBateria", "Nivel de carga de la batería (sólo para modelos con batería)"_cp437},
    {"UsoCabezal", "Uso del cabezal de impresión (disponible sólo en algunos modelos)"_cp437},
    {"UsoPapel", "Uso del papel en impresión (disponible sólo en algunos modelos)"_cp437},
    {"UsoCuchilla", "Uso de la cuchilla (sólo disponible en modelos con cuchilla)"_cp437},
    {"TiempoOperacion", "Tiempo de operación (sólo disponible en algunos modelos)"_cp437},
};

// Every yes/no field shares this list. Because a list is the same on each field that uses it,
// editing a text here changes the prompt of all those fields.
constexpr OptionRow SiNo[] = {
    {"Si", "Afirmativo"},
    {"No", "Negativo"},
};

// ReporteX is value 0 and ReporteZ value 1.
constexpr OptionRow TipoReporte[] = {
    {"ReporteX", "Detalle de ventas (Reporte 'X')"},
    {"ReporteZ", "Informe Diario de Cierre 'Z'"},
};

// ReporteAuditoriaGlobal is value 0 and ReporteAuditoriaDiscriminado, which splits the audit by
// daily closing, is value 1.
constexpr OptionRow TipoReporteAuditoria[] = {
    {"ReporteAuditoriaGlobal", "Informe de auditoría global"_cp437},
    {"ReporteAuditoriaDiscriminado", "Informe de auditoría, discriminado por Informe Diario de Cierre 'Z'"_cp437},
};

// ReporteZFecha selects closings by date as value 0, and ReporteZNumero selects them by closing
// number as value 1.
constexpr OptionRow TipoReporteZ[] = {
    {"ReporteZFecha", "Informe Diario de Cierre 'Z' por fecha de cierre"},
    {"ReporteZNumero", "Informe Diario de Cierre 'Z' por número de cierre"_cp437},
};

// ReporteResumenTotales, ReportesDuplicadosA and ReporteCTD are never offered.
constexpr OptionRow TiposComprobante[] = {
    {"NoDocumento", "Valor interno especial."},
    {"FacturaA", "Factura 'A'", E661A | E680A},
    {"NotaDeDebitoA", "Nota de Débito 'A'"_cp437, E661A | E680A},
    {"NotaDeCreditoA", "Nota de Crédito 'A'"_cp437, E661A | E680A},
    {"ReciboA", "Recibo 'A'"},
    {"FacturaB", "Factura 'B'", E661A | E680A},
    {"NotaDeDebitoB", "Nota de Débito 'B'"_cp437, E661A | E680A},
    {"NotaDeCreditoB", "Nota de Crédito 'B'"_cp437, E661A | E680A},
    {"ReciboB", "Recibo 'B'"},
    {"FacturaC", "Factura 'C'", E661A | E680A},
    {"NotaDeDebitoC", "Nota de Débito 'C'"_cp437, E661A | E680A},
    {"NotaDeCreditoC", "Nota de Crédito 'C'"_cp437, E661A | E680A},
    {"ReciboC", "Recibo 'C'"},
    {"FacturaM", "Factura 'M'", E661A | E680A},
    {"NotaDeDebitoM", "Nota de Débito 'M'"_cp437, E661A | E680A},
    {"NotaDeCreditoM", "Nota de Crédito 'M'"_cp437, E661A | E680A},
    {"ReciboM", "Recibo 'M'"},
    {"InformeDiarioDeCierre", "Informe Diario de Cierre 'Z'"},
    {"TiqueFacturaA", "Tique Factura 'A'", E600A | E601A | E602A | E620A | E660A | E670A | E671A},
    {"TiqueFacturaB", "Tique Factura 'B'", E600A | E601A | E602A | E620A | E660A | E670A | E671A},
    {"Tique", "Tique", E600A | E601A | E602A | E620A | E650A | E655A | E660A | E670A | E671A},
    {"RemitoR", "Remito 'R'"},
    {"TiqueNotaCredito", "Tique Nota de Crédito"_cp437, E600A | E601A | E602A | E620A | E650A | E655A | E660A | E670A | E671A},
    {"TiqueFacturaC", "Tique Factura 'C'", E600A | E601A | E602A | E620A | E660A | E670A | E671A},
    {"TiqueNotaCreditoA", "Tique Nota de Crédito 'A'"_cp437, E600A | E601A | E602A | E620A | E660A | E670A | E671A},
    {"TiqueNotaCreditoB", "Tique Nota de Crédito 'B'"_cp437, E600A | E601A | E602A | E620A | E660A | E670A | E671A},
    {"TiqueNotaCreditoC", "Tique Nota de Crédito 'C'"_cp437, E600A | E601A | E602A | E620A | E660A | E670A | E671A},
    {"TiqueNotaDebitoA", "Tique Nota de Débito 'A'"_cp437, E600A | E601A | E602A | E620A | E660A | E670A | E671A},
    {"TiqueNotaDebitoB", "Tique Nota de Débito 'B'"_cp437, E600A | E601A | E602A | E620A | E660A | E670A | E671A},
    {"TiqueNotaDebitoC", "Tique Nota de Débito 'C'"_cp437, E600A | E601A | E602A | E620A | E660A | E670A | E671A},
    {"TiqueFacturaM", "Tique Factura 'M'", E600A | E601A | E602A | E620A | E660A | E670A | E671A},
    {"TiqueNotaCreditoM", "Tique Nota de Crédito 'M'"_cp437, E600A | E601A | E602A | E620A | E660A | E670A | E671A},
    {"TiqueNotaDebitoM", "Tique Nota de Débito 'M'"_cp437, E600A | E601A | E602A | E620A | E660A | E670A | E671A},
    {"RemitoX", "Remito 'X'"},
    {"ReciboX", "Recibo 'X'"},
    {"PresupuestoX", "Presupuesto 'X'"},
    {"InformeDeAuditoria", "Informe de Auditoría"_cp437},
    {"ComprobanteDonacion", "Comprobante Donación"_cp437},
    {"Generico", "Documento Genérico"_cp437},
    {"MensajeCF", "Mensaje del Controlador Fiscal"},
    {"EstadisticaDeVentaHorariaYPorRubro", "Reporte de acumulados de caja"},
    {"DetalleDeVentas", "Detalle de Ventas (Reporte 'X')"},
    {"CambioIVA", "Cambio de alícuotas de IVA"_cp437},
    {"CambioFechaHora", "Cambio de Fecha y Hora"},
    {"CambioCategorizacionIVA", "Cambio de categoría frente a IVA"_cp437},
    {"CambioInscripcionIngBrutos", "Cambio Inscripción en Ingresos Brutos"_cp437},
    {"PruebaPerifericos", "Comprobante de prueba de periféricos."_cp437},
};

// AjusteNeg, AjustePos and BonificacionGeneral stand for values 0, 1 and 2, in that order.
constexpr OptionRow TiposDeAjustes[] = {
    {"AjusteNeg", "Operación de ajuste negativo (-)"_cp437},
    {"AjustePos", "Operación de ajuste positivo (+)"_cp437},
    {"BonificacionGeneral", "Operación de bonificación general"_cp437},
};

// CodigoDeBorrado comes first as value 0. It clears the stored code rather than naming a
// symbology, yet it belongs to the same enumeration as the four code types after it.
constexpr OptionRow TiposDeCodigoDeBarras[] = {
    {"CodigoDeBorrado", "Borra el código almacenado"_cp437},
    {"CodigoTipoEAN13", "Código EAN13"_cp437},
    {"CodigoTipoEAN8", "Código EAN8"_cp437},
    {"CodigoTipoUPCA", "Código UPCA"_cp437},
    {"CodigoTipoI2OF5", "Código INTERLEAVE 2 de 5"_cp437},
};

// Eight document types, from TipoCUIT at value 0 to TipoNinguno at value 7, which stands for a
// customer given without identification.
constexpr OptionRow TiposDeDocumentoCliente[] = {
    {"TipoCUIT", "C.U.I.T. (Clave Unica de Identificación Tributaria)"_cp437},
    {"TipoCUIL", "C.U.I.L. (Clave Unica de Identificación Laboral)"_cp437},
    {"TipoLE", "Libreta de Enrolamiento"},
    {"TipoLC", "Libreta Cívica"_cp437},
    {"TipoDNI", "Documento Nacional de Identidad"},
    {"TipoPasaporte", "Pasaporte"},
    {"TipoCI", "Cédula de Identidad"_cp437},
    {"TipoNinguno", "Sin identificar"},
};

// The two masks name different engines: EstacionTicket lists nine, and EstacionSlip lists E661A
// and E680A, which EstacionTicket lacks. EstacionPorDefecto gives no mask. An engine named in
// either mask therefore gets EstacionPorDefecto plus exactly one of the other two.
constexpr OptionRow TiposDeEstacion[] = {
    {"EstacionTicket", "Estación de impresión sobre rollo"_cp437, E600A | E601A | E602A | E620A | E650A | E655A | E660A | E670A | E671A},
    {"EstacionSlip", "Estación de impresión Slip / Tractor"_cp437, E661A | E680A},
    {"EstacionPorDefecto", "Estación de impresión principal"_cp437},
};

// Five operations on one IVA rate or on deposits and advances. BonificacionIVA is value 0 and
// DescuentoAnticipo value 4.
constexpr OptionRow TiposDeOperacionesGlobalesIVA[] = {
    {"BonificacionIVA", "Operación de bonificación a un IVA determinado"_cp437},
    {"RecargoIVA", "Operación de recargo a un IVA determinado"_cp437},
    {"DevolucionEnvases", "Operación de devolución de envases"_cp437},
    {"CobroAnticipo", "Operación de cobro de anticipo/seña"_cp437},
    {"DescuentoAnticipo", "Operación de descuento de anticipo/seña"_cp437},
};

// Nine customer categories, from ResponsableInscripto at 0 to EventualSocial at 8. This
// enumeration is separate from the printer's categories that follow, even where the texts match.
constexpr OptionRow TiposDeResponsabilidadesCliente[] = {
    {"ResponsableInscripto", "Responsable Inscripto"},
    {"ResponsableExento", "Responsable Exento"},
    {"NoResponsable", "No Responsable"},
    {"ConsumidorFinal", "Consumidor Final"},
    {"NoCategorizado", "Sujeto No Categorizado"},
    {"Monotributo", "Monotributista"},
    {"MonotributoSocial", "Monotributista Social"},
    {"Eventual", "Pequeño Contribuyente Eventual"_cp437},
    {"EventualSocial", "Pequeño Contribuyente Eventual Social"_cp437},
};

// These texts repeat the first, second, third, sixth and seventh customer rows. They are still a
// separate list with IF-prefixed names, so editing one list leaves the other unchanged.
constexpr OptionRow TiposDeResponsabilidadesImpresor[] = {
    {"IFResponsableInscripto", "Responsable Inscripto"},
    {"IFResponsableExento", "Responsable Exento"},
    {"IFNoResponsable", "No Responsable"},
    {"IFMonotributo", "Monotributista"},
    {"IFMonotributoSocial", "Monotributista Social"},
};

// Payment types in enumeration order. This is mostly alphabetical, but Cambio comes first and
// OtrosMediosPago last. Efectivo is the ninth row, so it stands for value 8.
constexpr OptionRow TiposPago[] = {
    {"Cambio", "Cambio"},
    {"CartaDeCreditoDocumentario", "Carta de Crédito Documentario"_cp437},
    {"CartaDeCreditoSimple", "Carta de Crédito Simple"_cp437},
    {"Cheque", "Cheque"},
    {"ChequeCancelatorios", "Cheque Cancelatorio"},
    {"CreditoDocumentario", "Crédito Documentario"_cp437},
    {"CuentaCorriente", "Cuenta Corriente"},
    {"Deposito", "Depósito"_cp437},
    {"Efectivo", "Efectivo"},
    {"EndosoDeCheque", "Endoso de Cheque"},
    {"FacturaDeCredito", "Factura de Crédito"_cp437},
    {"GarantiaBancaria", "Garantía Bancaria"_cp437},
    {"Giro", "Giro"},
    {"LetraDeCambio", "Letra de Cambio"},
    {"MedioDePagoDeComercioExterior", "Medio de Pago de Comercio Exterior"},
    {"OrdenDePagoDocumentaria", "Orden de Pago Documentaria"},
    {"OrdenDePagoSimple", "Orden de Pago Simple"},
    {"PagoContraReembolso", "Pago Contra Reembolso"},
    {"RemesaDocumentaria", "Remesa Documentaria"},
    {"RemesaSimple", "Remesa Simple"},
    {"TarjetaDeCredito", "Tarjeta de Crédito"_cp437},
    {"TarjetaDeDebito", "Tarjeta de Débito"_cp437},
    {"Ticket", "Ticket"},
    {"TransferenciaBancaria", "Transferencia Bancaria"},
    {"TransferenciaNoBancaria", "Transferencia No Bancaria"},
    {"OtrosMediosPago", "Otro Medio de Pago"},
};

// ReporteAFIPCompleto is value 0. ReporteAFIPMemoriaFiscal is value 1 and limits the electronic
// report to the fiscal memory.
constexpr OptionRow TiposReporteAFIP[] = {
    {"ReporteAFIPCompleto", "Reporte Electrónico AFIP, completo"_cp437},
    {"ReporteAFIPMemoriaFiscal", "Reporte Electrónico AFIP, sólo Memoria Fiscal"_cp437},
};

// SinImpuestos is value 0 and OtrosTributos value 11. The list mixes tax kinds with perceptions in
// enumeration order.
constexpr OptionRow TiposTributos[] = {
    {"SinImpuestos", "Sin impuestos"},
    {"ImpuestosNacionales", "Impuestos Nacionales"},
    {"ImpuestosProvinciales", "Impuestos Provinciales"},
    {"ImpuestosMunicipales", "Impuestos Municipales"},
    {"ImpuestosInternos", "Impuestos Internos"},
    {"IIBB", "Ingresos Brutos"},
    {"PercepcionIVA", "Percepción IVA"_cp437},
    {"PercepcionIIBB", "Percepción Ingresos Brutos"_cp437},
    {"PercepcionImpuestosMunicipales", "Percepción Impuestos Municipales"_cp437},
    {"OtrasPercepciones", "Otras Percepciones"},
    {"ImpuestoInternoItem", "Impuesto Interno Item"},
    {"OtrosTributos", "Otros Tributos"},
};

// Descriptions repeat here. The text 'Vacío. No hay sufijo.' stands on SinDescripcion, Unidad and
// the last seven rows, so among those rows only Name tells the options apart. Unidad is the eighth
// row, value 7, and Bonificacion is the fifty-eighth, value 57.
constexpr OptionRow UnidadesMedida[] = {
    {"SinDescripcion", "Vacío. No hay sufijo."_cp437},
    {"Kilo", "Kg"},
    {"Metro", "m"},
    {"MetroCuadrado", "m2"},
    {"MetroCubico", "m3"},
    {"Litro", "lt"},
    {"KWH", "kw"},
    {"Unidad", "Vacío. No hay sufijo."_cp437},
    {"Par", "par(es) Según corresponda."_cp437},
    {"Docena", "docena(s) según corresponda."_cp437},
    {"Quilate", "CT"},
    {"Millar", "millar(es) Según corresponda."_cp437},
    {"MegaUInterActAntib", "Mega unidad internacional de actividad antibióticos."_cp437},
    {"UnidadInternaActInmung", "Unidad internacional de actividad inmunoglobulina."},
    {"Gramo", "g"},
    {"Milimetro", "mm"},
    {"MilimetroCubico", "mm3"},
    {"Kilometro", "Km"},
    {"Hectolitro", "hl"},
    {"MegaUnidadIntActInmung", "muia Mega unidad internacional de actividad inmunoglobulina."},
    {"Centimetro", "cm"},
    {"KilogramoActivo", "Kg act"},
    {"GramoActivo", "g act"},
    {"GramoBase", "g base"},
    {"UIACTHOR", "uiacthor Unidad internacional de actividad hormonal."},
    {"JuegoPaqueteMazoNaipes", "Mazo(s) según corresponda."_cp437},
    {"MUIACTHOR", "muiacthor Mega unidad internacional de actividad hormonal."},
    {"CentimetroCubico", "cm3"},
    {"UIACTANT", "uiactant Unidad internacional de actividad antibióticos."_cp437},
    {"Tonelada", "ton"},
    {"DecametroCubico", "dam3"},
    {"HectometroCubico", "hm3"},
    {"KilometroCubico", "Km3"},
    {"Microgramo", "mcg"},
    {"Nanogramo", "ng"},
    {"Picogramo", "pg"},
    {"MUIACTANT", "Mega unidad internacional de actividad antibióticos."_cp437},
    {"UIACTIG", "Unidad internacional de actividad inmunoglobulina."},
    {"Miligramo", "mcg"},
    {"Mililitro", "ml"},
    {"Curie", "Ci"},
    {"Milicurie", "mCi"},
    {"Microcurie", "uCi"},
    {"UInterActHormonal", "uiah Unidad internacional de actividad hormonal."},
    {"MegaUInterActHor", "muiah Mega unidad internacional de actividad hormonal."},
    {"KilogramoBase", "Kg base"},
    {"Gruesa", "gruesa(s) Según corresponda."_cp437},
    {"MUIACTIG", "muiactig Mega unidad internacional de actividad inmunoglobulina."},
    {"KilogramoBruto", "Kg bruto(s) Según corresponda."_cp437},
    {"Pack", "pack"},
    {"Horma", "horma(s) Según corresponda."_cp437},
    {"Donacion", "Vacío. No hay sufijo."_cp437},
    {"Ajustes", "Vacío. No hay sufijo."_cp437},
    {"Devolucion", "Vacío. No hay sufijo."_cp437},
    {"Anulacion", "Vacío. No hay sufijo."_cp437},
    {"SenasAnticipos", "Vacío. No hay sufijo."_cp437},
    {"OtrasUnidades", "Vacío. No hay sufijo."_cp437},
    {"Bonificacion", "Vacío. No hay sufijo."_cp437},
};

// XMLUnico is value 0 and VariosXMLs value 1. Only the first text has an accented letter.
constexpr OptionRow XMLsPorBajada[] = {
    {"XMLUnico", "Generar archivo XML único"_cp437},
    {"VariosXMLs", "Generar varios archivos XML"},
};

// Six zones of user lines, each text giving the line numbers its zone covers. ZonaFantasia is
// value 0.
constexpr OptionRow ZonasDeLineasDeUsuario[] = {
    {"ZonaFantasia", "Zona de nombre de fantasía. Líneas 1 y 2"_cp437},
    {"ZonaDomicilioEmisor", "Zona de domicilio del emisor. Líneas 1 a 4"_cp437},
    {"Zona1Encabezado", "Zona 1 de encabezado. Líneas 1 a 3"_cp437},
    {"Zona2Encabezado", "Zona 2 de encabezado. Líneas 1 a 3"_cp437},
    {"Zona1Cola", "Zona 1 de cola. Líneas 1 a 4"_cp437},
    {"Zona2Cola", "Zona 1 de cola. Líneas 1 a 6"_cp437},
};

}  // namespace Lists

// Pairs an enumerator with a view of its list. The arrays are constexpr at namespace scope and
// have static storage, so these spans, and the ones OptionsOf returns, stay valid for the whole
// run.
struct ListEntry {
  // Its value must equal the entry's index in AllLists. InEnumeratorOrder checks this at compile
  // time.
  OptionList Id;
  // An empty span for OptionList::None. Otherwise it views the whole array of Lists, with no row
  // left out.
  std::span<const OptionRow> Options;
};

// One row per OptionList enumerator, placed at the index equal to the enumerator's value. The
// first row, None, has an empty span, so a field naming no list gets no options. A new list needs
// its row added here in the same position as its enumerator.
constexpr ListEntry AllLists[] = {
    {OptionList::None, {}},
    {OptionList::AtributosDeTexto, Lists::AtributosDeTexto},
    {OptionList::Baudios, Lists::Baudios},
    {OptionList::Capacidades, Lists::Capacidades},
    {OptionList::CompresionDeInformacion, Lists::CompresionDeInformacion},
    {OptionList::CondicionesIVA, Lists::CondicionesIVA},
    {OptionList::Configuracion, Lists::Configuracion},
    {OptionList::ImpresionCodigoDeBarras, Lists::ImpresionCodigoDeBarras},
    {OptionList::ImpresionNumeroCodigoDeBarras, Lists::ImpresionNumeroCodigoDeBarras},
    {OptionList::ImpresionSubtotal, Lists::ImpresionSubtotal},
    {OptionList::ModosDeDisplay, Lists::ModosDeDisplay},
    {OptionList::ModosDeImpuestosInternos, Lists::ModosDeImpuestosInternos},
    {OptionList::ModosDeMonto, Lists::ModosDeMonto},
    {OptionList::ModosDePago, Lists::ModosDePago},
    {OptionList::ModosDePrecio, Lists::ModosDePrecio},
    {OptionList::OperacionesCajero, Lists::OperacionesCajero},
    {OptionList::OperacionesCargaLogoUsuario, Lists::OperacionesCargaLogoUsuario},
    {OptionList::ParametrosHardware, Lists::ParametrosHardware},
    {OptionList::SiNo, Lists::SiNo},
    {OptionList::TipoReporte, Lists::TipoReporte},
    {OptionList::TipoReporteAuditoria, Lists::TipoReporteAuditoria},
    {OptionList::TipoReporteZ, Lists::TipoReporteZ},
    {OptionList::TiposComprobante, Lists::TiposComprobante},
    {OptionList::TiposDeAjustes, Lists::TiposDeAjustes},
    {OptionList::TiposDeCodigoDeBarras, Lists::TiposDeCodigoDeBarras},
    {OptionList::TiposDeDocumentoCliente, Lists::TiposDeDocumentoCliente},
    {OptionList::TiposDeEstacion, Lists::TiposDeEstacion},
    {OptionList::TiposDeOperacionesGlobalesIVA, Lists::TiposDeOperacionesGlobalesIVA},
    {OptionList::TiposDeResponsabilidadesCliente, Lists::TiposDeResponsabilidadesCliente},
    {OptionList::TiposDeResponsabilidadesImpresor, Lists::TiposDeResponsabilidadesImpresor},
    {OptionList::TiposPago, Lists::TiposPago},
    {OptionList::TiposReporteAFIP, Lists::TiposReporteAFIP},
    {OptionList::TiposTributos, Lists::TiposTributos},
    {OptionList::UnidadesMedida, Lists::UnidadesMedida},
    {OptionList::XMLsPorBajada, Lists::XMLsPorBajada},
    {OptionList::ZonasDeLineasDeUsuario, Lists::ZonasDeLineasDeUsuario},
};

// The table is indexed by the enumerator.
constexpr bool InEnumeratorOrder() {
  // Walks every row and fails at the first whose Id value differs from its index. For example,
  // swapping the Baudios and Capacidades rows puts value 3 at index 2 and returns false. It checks
  // only the rows present; an enumerator past the table's end is left to OptionsOf.
  for (std::size_t i = 0; i < std::size(AllLists); ++i)
    if (static_cast<std::size_t>(AllLists[i].Id) != i) return false;
  // Every row matched its index, so indexing AllLists by an enumerator's value finds that
  // enumerator's row.
  return true;
}
// Evaluated while compiling, so a row out of place stops the build instead of giving a field
// another enumeration's options.
static_assert(InEnumeratorOrder());

}  // namespace

// Looks the list up by direct indexing, which the static_assert above makes valid. It returns a
// view into the constant arrays, not a copy.
std::span<const OptionRow> OptionsOf(OptionList list) {
  // With the table in order, OptionList::SiNo converts to 18, the index of the SiNo row, and
  // yields its two rows.
  const auto i = static_cast<std::size_t>(list);
  // An index at or past the 36 rows yields an empty span instead of reading past the array, so
  // such a field is built with no options.
  return i < std::size(AllLists) ? AllLists[i].Options : std::span<const OptionRow>();
}

}  // namespace Vexa::Test::Tables
