// Error codes of the fiscal library: application "VEXA", modules PROTOCOL (200), INTERFACE (201)
// and COUPON_PRINTER (202). Each constant is named as its registered identifier.
#pragma once

#include <sorn/errno.h>

namespace Vexa::Error {

// These error module numbers share 200 and 201 with the modules in Vexa::Debug, but they are of
// type Sorn::Error::Modules in a different namespace.
inline constexpr Sorn::Error::Modules PROTOCOL = 200;
inline constexpr Sorn::Error::Modules INTERFACE = 201;
inline constexpr Sorn::Error::Modules COUPON_PRINTER = 202;

// Protocol codes run from 20000 to 20024 and skip 20008 to 20015. A new code needs a number not
// listed here, because Init registers every code.
inline constexpr Sorn::Error::ErrNo PROTOCOL_NO_TRANSPORT = 20000;
inline constexpr Sorn::Error::ErrNo PROTOCOL_SIZE = 20001;
inline constexpr Sorn::Error::ErrNo PROTOCOL_ABORTED = 20002;
inline constexpr Sorn::Error::ErrNo PROTOCOL_COMM_ANOMALY = 20003;
inline constexpr Sorn::Error::ErrNo PROTOCOL_WRONG_PROTOCOL = 20004;
inline constexpr Sorn::Error::ErrNo PROTOCOL_INVALID_PACKET = 20005;
inline constexpr Sorn::Error::ErrNo PROTOCOL_MAX_RETRIES = 20006;
// This is distinct from INTERFACE_COMMAND_REJECTED (20250), the code that
// InterfazImpresoraFiscal::EnviarComando fails with when the printer rejects a command.
inline constexpr Sorn::Error::ErrNo PROTOCOL_COMMAND_REJECTED = 20007;
inline constexpr Sorn::Error::ErrNo PROTOCOL_RESOURCE_NOT_FOUND = 20016;
inline constexpr Sorn::Error::ErrNo PROTOCOL_PACKET_REJECTED = 20017;
inline constexpr Sorn::Error::ErrNo PROTOCOL_SYNTAX_ERROR = 20018;
inline constexpr Sorn::Error::ErrNo PROTOCOL_INVALID_ENCODING = 20019;
inline constexpr Sorn::Error::ErrNo PROTOCOL_UNKNOWN_COMMAND = 20020;
inline constexpr Sorn::Error::ErrNo PROTOCOL_CHECKSUM_MISMATCH = 20021;
inline constexpr Sorn::Error::ErrNo PROTOCOL_INVALID_SEQUENCE = 20022;
inline constexpr Sorn::Error::ErrNo PROTOCOL_SEQUENCE_MISMATCH = 20023;
inline constexpr Sorn::Error::ErrNo PROTOCOL_INVALID_CONTENT_TYPE = 20024;
// Interface codes run from 20250 to 20259 and skip 20252 and 20253. EnviarComando fails with this
// code on a rejected command only after the answer and status have been kept, and the printer's
// own description is available through GetLastErrorDescription.
inline constexpr Sorn::Error::ErrNo INTERFACE_COMMAND_REJECTED = 20250;
inline constexpr Sorn::Error::ErrNo INTERFACE_UNKNOWN_PROTOCOL = 20251;
inline constexpr Sorn::Error::ErrNo INTERFACE_SYNTAX_ERROR = 20254;
inline constexpr Sorn::Error::ErrNo INTERFACE_UNRECOGNIZED_COMMAND = 20255;
inline constexpr Sorn::Error::ErrNo INTERFACE_UNRECOGNIZED_FIELD = 20256;
inline constexpr Sorn::Error::ErrNo INTERFACE_MISSING_FIELD = 20257;
inline constexpr Sorn::Error::ErrNo INTERFACE_INVALID_STATE = 20258;
inline constexpr Sorn::Error::ErrNo INTERFACE_COMMAND_ABORTED = 20259;
// Coupon printer codes start at 20500 and belong to module 202.
inline constexpr Sorn::Error::ErrNo COUPON_PRINTER_INVALID_IMAGE_FILE = 20500;
inline constexpr Sorn::Error::ErrNo COUPON_PRINTER_INVALID_IMAGE_SIZE = 20501;

// Registers every code above with its identifier and text. Called once at start.
void Init();

}  // namespace Vexa::Error
