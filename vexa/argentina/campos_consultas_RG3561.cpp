// Field tables of the commands of the status and information queries.
#include <vexa/argentina/campos_consultas_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace ConsultarInformacionBloqueo {

// Output rows hold only identifier, name, kind and, for ENUM or BITFIELD, the type pointer. No
// CampoOut row in these tables carries a fifth string, so anything tied to that member applies
// only to inputs.
constexpr CampoOut Out[] = {
    {OUT_CODIGO_BLOQUEO, "CodigoBloqueo", STRING},
    {OUT_DESCRIPCION, "Descripcion", STRING},
    {OUT_CONTEXTO, "Contexto", STRING},
    {OUT_BLOQUEOS_ANTERIORES, "BloqueosAnteriores", INTEGER},
    {OUT_MAXIMA_CANTIDAD_BLOQUEOS, "MaximaCantidadBloqueos", INTEGER},
};
// The query is output-only, so {} is passed where the input table goes.
extern const CamposComando Campos = Tabla({}, Out);

}  // namespace ConsultarInformacionBloqueo

namespace ConsultarCantidadIvasOtrosTributos {

// The reply has two INTEGER rows and no input rows.
constexpr CampoOut Out[] = {
    {OUT_CANTIDAD_ALICUOTAS_IVA, "CantidadAlicuotasIVA", INTEGER},
    {OUT_CANTIDAD_OTROS_TRIBUTOS, "CantidadOtrosTributos", INTEGER},
};
extern const CamposComando Campos = Tabla({}, Out);

}  // namespace ConsultarCantidadIvasOtrosTributos

namespace ConsultarParametroHardware {

// Parametro selects a reading through Trelk_Funcs::ParametrosHardware. The reply gives its
// Unidades as an ENUM, followed by three INTEGER values.
constexpr CampoIn In[] = {
    {IN_PARAMETRO, "Parametro", ENUM, &TipoDe<Trelk_Funcs::ParametrosHardware>},
};
constexpr CampoOut Out[] = {
    {OUT_UNIDADES, "Unidades", ENUM, &TipoDe<Trelk_Funcs::Unidades>},
    {OUT_ACTUAL, "Actual", INTEGER},
    {OUT_ACUMULADO, "Acumulado", INTEGER},
    {OUT_REFERENCIA, "Referencia", INTEGER},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace ConsultarParametroHardware

namespace ConsultarVigenciaCertificados {

// Each moment is split into a DATE row and a TIME row, FechaDesde/HoraDesde and
// FechaHasta/HoraHasta. Both validity rows reuse Trelk_Funcs::SiNo.
constexpr CampoOut Out[] = {
    {OUT_NOMBRE, "Nombre", STRING},
    {OUT_FECHA_DESDE, "FechaDesde", DATE},
    {OUT_HORA_DESDE, "HoraDesde", TIME},
    {OUT_FECHA_HASTA, "FechaHasta", DATE},
    {OUT_HORA_HASTA, "HoraHasta", TIME},
    {OUT_CRT_VALIDO, "CRTValido", ENUM, &TipoDe<Trelk_Funcs::SiNo>},
    {OUT_CADENA_AFIP_VALIDA, "CadenaAFIPValida", ENUM, &TipoDe<Trelk_Funcs::SiNo>},
};
extern const CamposComando Campos = Tabla({}, Out);

}  // namespace ConsultarVigenciaCertificados

namespace ConsultarInformacionAritmetica {

// Only IndiceDiscriminacionIVA carries a fifth string, "0". IndiceAuditoria has none.
constexpr CampoIn In[] = {
    {IN_INDICE_AUDITORIA, "IndiceAuditoria", INTEGER},
    {IN_INDICE_DISCRIMINACION_IVA, "IndiceDiscriminacionIVA", INTEGER, nullptr, "0"},
};
// All fourteen rows are REAL except CondicionIVA and ImpuestosInternosFijos, which are ENUMs. The
// last four rows repeat MontoIVA, MontoImpuestosInternos, MontoBase and MontoTotal with the suffix
// Impreso.
constexpr CampoOut Out[] = {
    {OUT_CANTIDAD, "Cantidad", REAL},
    {OUT_PRECIO_UNITARIO_BASE, "PrecioUnitarioBase", REAL},
    {OUT_PRECIO_UNITARIO_TOTAL, "PrecioUnitarioTotal", REAL},
    {OUT_CONDICION_IVA, "CondicionIVA", ENUM, &TipoDe<AFIP::CondicionesIVA>},
    {OUT_TASA_IVA, "TasaIVA", REAL},
    {OUT_MONTO_IVA, "MontoIVA", REAL},
    {OUT_MONTO_IMPUESTOS_INTERNOS, "MontoImpuestosInternos", REAL},
    {OUT_IMPUESTOS_INTERNOS_FIJOS, "ImpuestosInternosFijos", ENUM, &TipoDe<Trelk_Funcs::SiNo>},
    {OUT_MONTO_BASE, "MontoBase", REAL},
    {OUT_MONTO_TOTAL, "MontoTotal", REAL},
    {OUT_MONTO_IVA_IMPRESO, "MontoIVAImpreso", REAL},
    {OUT_MONTO_IMPUESTOS_INTERNOS_IMPRESO, "MontoImpuestosInternosImpreso", REAL},
    {OUT_MONTO_BASE_IMPRESO, "MontoBaseImpreso", REAL},
    {OUT_MONTO_TOTAL_IMPRESO, "MontoTotalImpreso", REAL},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace ConsultarInformacionAritmetica

namespace ConsultarUltimaConexion {

// Date and time come back as separate DATE and TIME rows, the same pattern ConsultarFechaHora
// uses.
constexpr CampoOut Out[] = {
    {OUT_IDENTIFICADOR_CONEXION, "IdentificadorConexion", STRING},
    {OUT_FECHA, "Fecha", DATE},
    {OUT_HORA, "Hora", TIME},
};
extern const CamposComando Campos = Tabla({}, Out);

}  // namespace ConsultarUltimaConexion

namespace AnularItem {

// Input and output share the text name IndiceAuditoria but use the distinct identifiers
// IN_INDICE_AUDITORIA and OUT_INDICE_AUDITORIA. The two sides are numbered separately.
constexpr CampoIn In[] = {
    {IN_INDICE_AUDITORIA, "IndiceAuditoria", INTEGER},
};
constexpr CampoOut Out[] = {
    {OUT_INDICE_AUDITORIA, "IndiceAuditoria", INTEGER},
};
extern const CamposComando Campos = Tabla(In, Out);

}  // namespace AnularItem

namespace ConsultarDatosFacturaElectronica {

// Observaciones and Errores are each three numbered STRING rows rather than one field.
// URLComprobante is a plain STRING.
constexpr CampoOut Out[] = {
    {OUT_CODIGO_AUTORIZACION, "CodigoAutorizacion", STRING},
    {OUT_TIPO_AUTORIZACION, "TipoAutorizacion", ENUM, &TipoDe<Trelk_Funcs::TiposAutorizacionFacturaElectronica>},
    {OUT_PUNTO_VENTA_AUTORIZACION, "PuntoVentaAutorizacion", STRING},
    {OUT_VIGENCIA_DESDE, "VigenciaDesde", DATE},
    {OUT_VIGENCIA_HASTA, "VigenciaHasta", DATE},
    {OUT_NUMERO_COMPROBANTE_AUTORIZADO, "NumeroComprobanteAutorizado", INTEGER},
    {OUT_OBSERVACIONES_1, "Observaciones1", STRING},
    {OUT_OBSERVACIONES_2, "Observaciones2", STRING},
    {OUT_OBSERVACIONES_3, "Observaciones3", STRING},
    {OUT_ERRORES_1, "Errores1", STRING},
    {OUT_ERRORES_2, "Errores2", STRING},
    {OUT_ERRORES_3, "Errores3", STRING},
    {OUT_URL_COMPROBANTE, "URLComprobante", STRING},
};
extern const CamposComando Campos = Tabla({}, Out);

}  // namespace ConsultarDatosFacturaElectronica

namespace ConsultarEstadoFacturaElectronica {

// Three rows share Trelk_Funcs::EstadoServidorFacturaElectronica. Modo has its own enumeration,
// and DescripcionEstado is free text.
constexpr CampoOut Out[] = {
    {OUT_MODO, "Modo", ENUM, &TipoDe<Trelk_Funcs::ModosOperacionFacturaElectronica>},
    {OUT_COMUNICACION_SERVIDOR_LOCAL, "ComunicacionServidorLocal", ENUM, &TipoDe<Trelk_Funcs::EstadoServidorFacturaElectronica>},
    {OUT_COMUNICACION_SERVIDOR_AFIP, "ComunicacionServidorAFIP", ENUM, &TipoDe<Trelk_Funcs::EstadoServidorFacturaElectronica>},
    {OUT_SERVIDOR_AFIP_OPERANDO, "ServidorAFIPOperando", ENUM, &TipoDe<Trelk_Funcs::EstadoServidorFacturaElectronica>},
    {OUT_DESCRIPCION_ESTADO, "DescripcionEstado", STRING},
};
extern const CamposComando Campos = Tabla({}, Out);

}  // namespace ConsultarEstadoFacturaElectronica

}  // namespace Vexa::Argentina::RG3561
