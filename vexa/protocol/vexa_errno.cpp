// Error codes of the fiscal library and their registration.
#include <vexa/errno.h>

#include <sorn/cp437.h>
#include <sorn/error.h>

namespace Vexa::Error {

namespace {

// One registration row: the Sorn error module the code belongs to, the numeric code, its
// identifier as a string, and the message text handed to RegisterErrNo.
struct Code {
  Sorn::Error::Modules Module;
  Sorn::Error::ErrNo Number;
  const char* Identifier;
  const char* Text;  // local character set
};

// Stringizes the name argument so each row carries both the constant and its spelling; for
// example, VEXA_CODE(PROTOCOL, PROTOCOL_SIZE, t) becomes {PROTOCOL, PROTOCOL_SIZE,
// "PROTOCOL_SIZE", t}. Texts with accented letters carry the _cp437 suffix and plain ASCII texts
// do not. The macro is undefined after the table so it stays local to it.
#define VEXA_CODE(module, name, text) {module, name, #name, text}

// Registered in this order.
constexpr Code Codes[] = {
    VEXA_CODE(PROTOCOL, PROTOCOL_NO_TRANSPORT, "No hay transporte definido"),
    VEXA_CODE(PROTOCOL, PROTOCOL_SIZE, "Error en tamaño de paquete"_cp437),
    VEXA_CODE(PROTOCOL, PROTOCOL_ABORTED, "Operación abortada"_cp437),
    VEXA_CODE(PROTOCOL, PROTOCOL_COMM_ANOMALY, "Anomalía de comunicaciones"_cp437),
    VEXA_CODE(PROTOCOL, PROTOCOL_WRONG_PROTOCOL, "Protocolo equivocado"),
    VEXA_CODE(PROTOCOL, PROTOCOL_INVALID_PACKET, "Tamaño de paquete inválido"_cp437),
    VEXA_CODE(PROTOCOL, PROTOCOL_MAX_RETRIES, "Máxima cantidad de reintentos agotada"_cp437),
    VEXA_CODE(PROTOCOL, PROTOCOL_COMMAND_REJECTED, "Comando rechazado"),
    VEXA_CODE(PROTOCOL, PROTOCOL_RESOURCE_NOT_FOUND, "Recurso no encontrado"),
    VEXA_CODE(PROTOCOL, PROTOCOL_PACKET_REJECTED, "Paquete rechazado"),
    VEXA_CODE(PROTOCOL, PROTOCOL_SYNTAX_ERROR, "Error de sintaxis"),
    VEXA_CODE(PROTOCOL, PROTOCOL_INVALID_ENCODING, "Codificación de caracteres inválida"_cp437),
    VEXA_CODE(PROTOCOL, PROTOCOL_UNKNOWN_COMMAND, "Comando desconocido"),
    VEXA_CODE(PROTOCOL, PROTOCOL_CHECKSUM_MISMATCH, "Error de suma de comprobación"_cp437),
    VEXA_CODE(PROTOCOL, PROTOCOL_INVALID_SEQUENCE, "Secuencia fuera de rango"),
    VEXA_CODE(PROTOCOL, PROTOCOL_SEQUENCE_MISMATCH, "Error en número de secuencia"_cp437),
    VEXA_CODE(PROTOCOL, PROTOCOL_INVALID_CONTENT_TYPE, "Tipo de contenido inválido"_cp437),
    VEXA_CODE(INTERFACE, INTERFACE_COMMAND_REJECTED, "Comando rechazado"),
    VEXA_CODE(INTERFACE, INTERFACE_UNKNOWN_PROTOCOL, "Protocolo desconocido"),
    VEXA_CODE(INTERFACE, INTERFACE_SYNTAX_ERROR, "Error de sintaxis"),
    VEXA_CODE(INTERFACE, INTERFACE_UNRECOGNIZED_COMMAND, "Comando no reconocido"),
    VEXA_CODE(INTERFACE, INTERFACE_UNRECOGNIZED_FIELD, "Campo no reconocido"),
    VEXA_CODE(INTERFACE, INTERFACE_MISSING_FIELD, "Campo inexistente"),
    VEXA_CODE(INTERFACE, INTERFACE_INVALID_STATE, "Estado inválido"_cp437),
    VEXA_CODE(INTERFACE, INTERFACE_COMMAND_ABORTED, "Comando cancelado por el usuario"),
    VEXA_CODE(COUPON_PRINTER, COUPON_PRINTER_INVALID_IMAGE_FILE, "Formato de imagen inválido"_cp437),
    VEXA_CODE(COUPON_PRINTER, COUPON_PRINTER_INVALID_IMAGE_SIZE, "Tamaño de imagen inválido"_cp437),
};

#undef VEXA_CODE

}  // namespace

// Registers every row of Codes with Sorn::Error under the VEXA tag, making one RegisterErrNo call
// per row in table order. The rows include INTERFACE_UNKNOWN_PROTOCOL, which
// TrelkProtocol::GetStatusWords raises through SetWithContext.
void Init() {
  for (const Code& c : Codes) Sorn::Error::RegisterErrNo("VEXA", c.Module, c.Number, c.Identifier, c.Text);
}

}  // namespace Vexa::Error
