// Error codes of the system library: application "SORN", modules 0 to 6. Each constant is named as
// its registered identifier.
#pragma once

#include <cstdint>

namespace Sorn::Error {

// Codes of every application share this one number space; the system library's constants start
// module m at 250 × m, e.g. IO (1) at 250 and IMAGE (6) at 1500.
typedef std::uint32_t ErrNo;
// A module number within an application, registered with each code through RegisterErrNo.
typedef std::uint32_t Modules;

// Module numbers 0 to 6 of "SORN", in the same order as the bands of codes below.
inline constexpr Modules SYSTEM = 0;
inline constexpr Modules IO = 1;
inline constexpr Modules SOCK = 2;
inline constexpr Modules XML = 3;
inline constexpr Modules JSON = 4;
inline constexpr Modules CRYPTOGRAPHY = 5;
inline constexpr Modules IMAGE = 6;

// Code 0 means success: the setters return true only for it, OK() sets it, and ErrInfo gives it
// the empty text rather than a registered one.
inline constexpr ErrNo NO_CURRENT_ERROR = 0;
inline constexpr ErrNo SYSTEM_MUTEX_ERROR = 10;
inline constexpr ErrNo SYSTEM_SEMAPHORE_ERROR = 11;
inline constexpr ErrNo SYSTEM_RTC_ERROR = 12;
inline constexpr ErrNo SYSTEM_DRIVER_ERROR = 13;
inline constexpr ErrNo SYSTEM_ABORTED_PROCESS = 14;
inline constexpr ErrNo SYSTEM_OUT_OF_MEMORY = 15;
inline constexpr ErrNo SYSTEM_SERVICE_ERROR = 16;

inline constexpr ErrNo IO_READ_ERROR = 250;
inline constexpr ErrNo IO_WRITE_ERROR = 251;
inline constexpr ErrNo IO_OPEN_ERROR = 252;
inline constexpr ErrNo IO_SEEK_ERROR = 253;
inline constexpr ErrNo IO_CLOSE_ERROR = 254;
// File::read sets this at end of file yet still returns true, so callers tell the end by a count
// of 0, not by the result.
inline constexpr ErrNo IO_EOF_REACHED = 255;
inline constexpr ErrNo IO_MOUNT_ERROR = 256;
inline constexpr ErrNo IO_COMPRESS_ERROR = 257;
inline constexpr ErrNo IO_TIMEOUT_ERROR = 258;
inline constexpr ErrNo IO_FS_ERROR = 259;
inline constexpr ErrNo IO_PARAM_ERROR = 260;
inline constexpr ErrNo IO_NOT_OPEN = 261;
inline constexpr ErrNo IO_DISABLED = 262;
inline constexpr ErrNo IO_NOT_IMPLEMENTED = 263;
inline constexpr ErrNo IO_WRITE_ONLY = 264;
inline constexpr ErrNo IO_READ_ONLY = 265;
inline constexpr ErrNo IO_ABORTED = 266;
inline constexpr ErrNo IO_FORMAT_ERROR = 267;
inline constexpr ErrNo IO_IOCTL_ERROR = 268;
inline constexpr ErrNo IO_OPERATION_ERROR = 269;
inline constexpr ErrNo IO_SESSION_ERROR = 270;
// Two files answer to one name: its converted form and the form of its bytes (file_system.h).
inline constexpr ErrNo IO_AMBIGUOUS_NAME = 271;

// Socket codes take the band from 500 (250 × SOCK).
inline constexpr ErrNo SOCK_ERROR_VERSION = 500;
inline constexpr ErrNo SOCK_BIND_ERROR = 501;
inline constexpr ErrNo SOCK_SELECT_ERROR = 502;
inline constexpr ErrNo SOCK_ERROR_CONNECT = 503;
inline constexpr ErrNo SOCK_ERROR_INIT = 504;
inline constexpr ErrNo SOCK_ERROR_GENERAL = 505;
inline constexpr ErrNo SOCK_ERROR_ACCEPT = 506;
inline constexpr ErrNo SOCK_CONFIGURE_ERROR = 507;
inline constexpr ErrNo SOCK_CONNECTION_CLOSED = 508;
inline constexpr ErrNo SOCK_LISTEN_ERROR = 509;

inline constexpr ErrNo XML_TOKEN_MISMATCH = 750;
inline constexpr ErrNo XML_EOF = 751;
inline constexpr ErrNo XML_BAD_ENCODING = 752;
inline constexpr ErrNo XML_INVALID_CHAR = 753;
inline constexpr ErrNo XML_TAG_UNDERFLOW = 754;
inline constexpr ErrNo XML_ATTRIBUTE_OVERFLOW = 755;
inline constexpr ErrNo XML_UNEXPECTED_TEXT = 756;
inline constexpr ErrNo XML_NO_OPEN_TAG = 757;
inline constexpr ErrNo XML_TAG_MISMATCH = 758;
inline constexpr ErrNo XML_INVALID_IDENTIFIER = 759;
inline constexpr ErrNo XML_EMPTY = 760;

// JSON codes take the band from 1000 (250 × JSON).
inline constexpr ErrNo JSON_EOF = 1000;
inline constexpr ErrNo JSON_SYNTAX_ERROR = 1001;
inline constexpr ErrNo JSON_EMPTY = 1002;

inline constexpr ErrNo CRYPTOGRAPHY_INIT = 1250;
inline constexpr ErrNo CRYPTOGRAPHY_MEMORY_ERROR = 1251;
inline constexpr ErrNo CRYPTOGRAPHY_INVALID_CERTIFICATE = 1252;
inline constexpr ErrNo CRYPTOGRAPHY_INVALID_KEY = 1253;
inline constexpr ErrNo CRYPTOGRAPHY_NOT_SUPPORTED_ALGORITHM = 1254;
inline constexpr ErrNo CRYPTOGRAPHY_ERROR = 1255;
inline constexpr ErrNo CRYPTOGRAPHY_SSL_ERROR = 1256;
inline constexpr ErrNo CRYPTOGRAPHY_SIGNATURE_FAIL = 1257;
inline constexpr ErrNo CRYPTOGRAPHY_CERTIFICATE_DATE = 1258;
inline constexpr ErrNo CRYPTOGRAPHY_RAND_GENERATOR_ERROR = 1259;
inline constexpr ErrNo CRYPTOGRAPHY_KEY_TOO_LARGE = 1260;

inline constexpr ErrNo IMAGE_HEADER_ERROR = 1500;
inline constexpr ErrNo IMAGE_FORMAT_ERROR = 1501;
inline constexpr ErrNo IMAGE_READ_ERROR = 1502;

// One registered code of the system library.
struct SystemErrNo {
  // Module of "SORN" the code is registered under; IsErrNoInModule answers by it.
  Modules Module;
  ErrNo Code;
  // The name ToID returns and FromID matches without regard to ASCII case.
  const char* Identifier;
  // What ToString returns and ErrInfo::Description points to; the registry keeps this pointer, so
  // it must live as long as the process.
  const char* Text;  // local character set
};

// The system library's codes, module by module, codes ascending: the order Init registers them.
extern const SystemErrNo SystemErrNos[];
// Number of entries in SystemErrNos: an extern array of unknown bound has no size that other
// translation units can take with sizeof, so the count is given apart.
extern const unsigned SystemErrNoCount;

// Registers the system library's codes under "SORN". Called once at start.
void Init();

}  // namespace Sorn::Error
