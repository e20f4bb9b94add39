// WinSock for the network parts of the Windows build (internal): its start-up, once per process,
// and the English texts of its error codes.
#pragma once

namespace Sorn::Windows {

// Starts WinSock 2.2 once per process under the system-wide mutex "SocketInit", so that start-ups
// are serialised across threads and processes; it is never stopped. A failed start is tried again
// by the next call. True once started.
bool InitWinSock();

// The text of a WinSock error code; "Error desconocido" for a code without one.
const char* SocketErrorText(unsigned code);

}  // namespace Sorn::Windows
