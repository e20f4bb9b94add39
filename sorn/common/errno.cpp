// The system library's own error codes and their registration.
#include <sorn/errno.h>

#include <sorn/cp437.h>
#include <sorn/error.h>

namespace Sorn::Error {

// Each entry gives a module, a code, the code's identifier and its text, and Init registers them
// in this order. The module sets where the code is filed: RegisterErrNo widens that module's
// Lowest and Highest to take in the code, so IsErrNoInModule answers true for every code between
// the smallest and largest listed under it, listed or not. FromID matches the identifier, ignoring
// case. A code listed twice keeps its later entry for ToString, ToID and the module lookup.
// Identifier and text pointers are stored as they are, not copied.
constexpr SystemErrNo SystemErrNos[] = {
    {SYSTEM, NO_CURRENT_ERROR, "NO_CURRENT_ERROR", "No hay error"_cp437},
    {SYSTEM, SYSTEM_MUTEX_ERROR, "SYSTEM_MUTEX_ERROR", "Error de mutex"_cp437},
    {SYSTEM, SYSTEM_SEMAPHORE_ERROR, "SYSTEM_SEMAPHORE_ERROR", "Error de semáforo"_cp437},
    {SYSTEM, SYSTEM_RTC_ERROR, "SYSTEM_RTC_ERROR", "Error de reloj de tiempo real"_cp437},
    {SYSTEM, SYSTEM_DRIVER_ERROR, "SYSTEM_DRIVER_ERROR", "Error de dispositivo"_cp437},
    {SYSTEM, SYSTEM_ABORTED_PROCESS, "SYSTEM_ABORTED_PROCESS", "Proceso abortado"_cp437},
    {SYSTEM, SYSTEM_OUT_OF_MEMORY, "SYSTEM_OUT_OF_MEMORY", "Memoria agotada"_cp437},
    {SYSTEM, SYSTEM_SERVICE_ERROR, "SYSTEM_SERVICE_ERROR", "Error de servicio"_cp437},

    {IO, IO_READ_ERROR, "IO_READ_ERROR", "Error de lectura"_cp437},
    {IO, IO_WRITE_ERROR, "IO_WRITE_ERROR", "Error de escritura"_cp437},
    {IO, IO_OPEN_ERROR, "IO_OPEN_ERROR", "Error de apertura"_cp437},
    {IO, IO_SEEK_ERROR, "IO_SEEK_ERROR", "Error de posicionamiento"_cp437},
    {IO, IO_CLOSE_ERROR, "IO_CLOSE_ERROR", "Error de cierre"_cp437},
    {IO, IO_EOF_REACHED, "IO_EOF_REACHED", "Fin de lectura"_cp437},
    {IO, IO_MOUNT_ERROR, "IO_MOUNT_ERROR", "Error montando sistema de archivos"_cp437},
    {IO, IO_COMPRESS_ERROR, "IO_COMPRESS_ERROR", "Error de compresión"_cp437},
    {IO, IO_TIMEOUT_ERROR, "IO_TIMEOUT_ERROR", "Tiempo de espera agotado"_cp437},
    {IO, IO_FS_ERROR, "IO_FS_ERROR", "Error de sistema de archivos"_cp437},
    {IO, IO_PARAM_ERROR, "IO_PARAM_ERROR", "Error de parámetros"_cp437},
    {IO, IO_NOT_OPEN, "IO_NOT_OPEN", "Dispositivo cerrado"_cp437},
    {IO, IO_DISABLED, "IO_DISABLED", "Dispositivo deshabilitado"_cp437},
    {IO, IO_NOT_IMPLEMENTED, "IO_NOT_IMPLEMENTED", "Función no implementada"_cp437},
    {IO, IO_WRITE_ONLY, "IO_WRITE_ONLY", "Dispositivo de solo escritura"_cp437},
    {IO, IO_READ_ONLY, "IO_READ_ONLY", "Dispositivo de solo lectura"_cp437},
    {IO, IO_ABORTED, "IO_ABORTED", "Operación abortada"_cp437},
    {IO, IO_FORMAT_ERROR, "IO_FORMAT_ERROR", "Error de formato"_cp437},
    {IO, IO_IOCTL_ERROR, "IO_IOCTL_ERROR", "Error de ioctl"_cp437},
    {IO, IO_OPERATION_ERROR, "IO_OPERATION_ERROR", "Error en operación"_cp437},
    {IO, IO_SESSION_ERROR, "IO_SESSION_ERROR", "Error de sesión"_cp437},
    {IO, IO_AMBIGUOUS_NAME, "IO_AMBIGUOUS_NAME", "Dos archivos responden al nombre"_cp437},

    {SOCK, SOCK_ERROR_VERSION, "SOCK_ERROR_VERSION", "Error en versión de socket"_cp437},
    {SOCK, SOCK_BIND_ERROR, "SOCK_BIND_ERROR", "Error en bind de socket"_cp437},
    {SOCK, SOCK_SELECT_ERROR, "SOCK_SELECT_ERROR", "Error en select de socket"_cp437},
    {SOCK, SOCK_ERROR_CONNECT, "SOCK_ERROR_CONNECT", "Error de conexión"_cp437},
    {SOCK, SOCK_ERROR_INIT, "SOCK_ERROR_INIT", "Error inicializando socket"_cp437},
    {SOCK, SOCK_ERROR_GENERAL, "SOCK_ERROR_GENERAL", "Error general de socket"_cp437},
    {SOCK, SOCK_ERROR_ACCEPT, "SOCK_ERROR_ACCEPT", "Error en accept de socket"_cp437},
    {SOCK, SOCK_CONFIGURE_ERROR, "SOCK_CONFIGURE_ERROR", "Error de configuración"_cp437},
    {SOCK, SOCK_CONNECTION_CLOSED, "SOCK_CONNECTION_CLOSED", "Conexión cerrada"_cp437},
    {SOCK, SOCK_LISTEN_ERROR, "SOCK_LISTEN_ERROR", "Error de listen"_cp437},

    {XML, XML_TOKEN_MISMATCH, "XML_TOKEN_MISMATCH", "Token inesperado"_cp437},
    {XML, XML_EOF, "XML_EOF", "Fin de XML"_cp437},
    {XML, XML_BAD_ENCODING, "XML_BAD_ENCODING", "Codificación inválida o no soportada"_cp437},
    {XML, XML_INVALID_CHAR, "XML_INVALID_CHAR", "Caracter inválido"_cp437},
    {XML, XML_TAG_UNDERFLOW, "XML_TAG_UNDERFLOW", "Tags de cierre desbalanceados"_cp437},
    {XML, XML_ATTRIBUTE_OVERFLOW, "XML_ATTRIBUTE_OVERFLOW", "Demasiados atributos"_cp437},
    {XML, XML_UNEXPECTED_TEXT, "XML_UNEXPECTED_TEXT", "Texto en lugar inválido"_cp437},
    {XML, XML_NO_OPEN_TAG, "XML_NO_OPEN_TAG", "No hay tag de apertura"_cp437},
    {XML, XML_TAG_MISMATCH, "XML_TAG_MISMATCH", "Tag de cierre no coincide con apertura"_cp437},
    {XML, XML_INVALID_IDENTIFIER, "XML_INVALID_IDENTIFIER", "Identificador inválido"_cp437},
    {XML, XML_EMPTY, "XML_EMPTY", "XML vacío"_cp437},

    {JSON, JSON_EOF, "JSON_EOF", "Fin de JSON"_cp437},
    {JSON, JSON_SYNTAX_ERROR, "JSON_SYNTAX_ERROR", "Error de sintaxis"_cp437},
    {JSON, JSON_EMPTY, "JSON_EMPTY", "JSON vacío"_cp437},

    {CRYPTOGRAPHY, CRYPTOGRAPHY_INIT, "CRYPTOGRAPHY_INIT", "Error de inicialización"_cp437},
    {CRYPTOGRAPHY, CRYPTOGRAPHY_MEMORY_ERROR, "CRYPTOGRAPHY_MEMORY_ERROR",
     "Error de alojamiento de memoria"_cp437},
    {CRYPTOGRAPHY, CRYPTOGRAPHY_INVALID_CERTIFICATE, "CRYPTOGRAPHY_INVALID_CERTIFICATE",
     "Certificado inválido"_cp437},
    {CRYPTOGRAPHY, CRYPTOGRAPHY_INVALID_KEY, "CRYPTOGRAPHY_INVALID_KEY", "Clave inválida"_cp437},
    {CRYPTOGRAPHY, CRYPTOGRAPHY_NOT_SUPPORTED_ALGORITHM, "CRYPTOGRAPHY_NOT_SUPPORTED_ALGORITHM",
     "Algoritmo no soportado"_cp437},
    {CRYPTOGRAPHY, CRYPTOGRAPHY_ERROR, "CRYPTOGRAPHY_ERROR", "Error en módulo criptográfico"_cp437},
    {CRYPTOGRAPHY, CRYPTOGRAPHY_SSL_ERROR, "CRYPTOGRAPHY_SSL_ERROR", "Error en conexión SSL"_cp437},
    {CRYPTOGRAPHY, CRYPTOGRAPHY_SIGNATURE_FAIL, "CRYPTOGRAPHY_SIGNATURE_FAIL",
     "Error en firma digital"_cp437},
    {CRYPTOGRAPHY, CRYPTOGRAPHY_CERTIFICATE_DATE, "CRYPTOGRAPHY_CERTIFICATE_DATE",
     "Fecha de certificado inválida"_cp437},
    {CRYPTOGRAPHY, CRYPTOGRAPHY_RAND_GENERATOR_ERROR, "CRYPTOGRAPHY_RAND_GENERATOR_ERROR",
     "Error de generación de números aleatorios"_cp437},
    {CRYPTOGRAPHY, CRYPTOGRAPHY_KEY_TOO_LARGE, "CRYPTOGRAPHY_KEY_TOO_LARGE",
     "Tamaño de clave excede tamaño disponible"_cp437},

    {IMAGE, IMAGE_HEADER_ERROR, "IMAGE_HEADER_ERROR", "Error de encabezado de imagen"_cp437},
    {IMAGE, IMAGE_FORMAT_ERROR, "IMAGE_FORMAT_ERROR", "Error de formato de imagen"_cp437},
    {IMAGE, IMAGE_READ_ERROR, "IMAGE_READ_ERROR", "Error de lectura de imagen"_cp437},
};

// Derived from the table's size, so it follows any entry added or removed: the seven module groups
// above hold 8, 22, 10, 11, 3, 11 and 3 entries, 68 in all.
constexpr unsigned SystemErrNoCount = sizeof SystemErrNos / sizeof SystemErrNos[0];

// Registers every entry under the application "SORN". Until it has run, these codes are unknown to
// the registry: ToString and ToID answer "unknown" and FromID answers false. The registry is
// created on first use, so Init may run from a static initialiser. The application's Lowest and
// Highest end up spanning all 68 codes, and GetApplicationByErrNo answers "SORN" for any code in
// that span, registered or not, unless an application registered earlier also covers it. A second
// call finds "SORN" already listed and rewrites the same entries, adding no application.
void Init() {
  for (const SystemErrNo& e : SystemErrNos)
    RegisterErrNo("SORN", e.Module, e.Code, e.Identifier, e.Text);
}

}  // namespace Sorn::Error
