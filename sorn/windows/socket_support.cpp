// WinSock's start-up and the texts of its error codes.
#include "socket_support.h"

#include "windows_support.h"

#include <sorn/mutex.h>

namespace Sorn::Windows {

namespace {

// WinSock's texts of its error codes.
struct SocketErrorRow {
  // The value SocketErrorText compares with its argument; 0 has a row of its own.
  unsigned Code;
  const char* Text;
};

// Searched from the start, one row after another, so the order by code is not relied on, and with
// a repeated code the first row would win.
constexpr SocketErrorRow SocketErrors[] = {
    {0, "No description."},
    {10004, "Interrupted system call"},
    {10009, "Bad File Number"},
    {10013, "Permission Denied"},
    {10014, "Bad Address"},
    {10022, "Invalid Argument"},
    {10024, "Too many Open Files"},
    {10035, "Operation would block"},
    {10036, "Operation now in progress"},
    {10037, "Operation already in progress"},
    {10038, "Socket operation on non socket"},
    {10039, "Destination address required"},
    {10040, "Message too long"},
    {10041, "Protocol wrong type for socket"},
    {10042, "Protocol not available"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported on socket"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported by protocol family"},
    {10048, "Address already in use"},
    {10049, "Can't assign requested address"},
    {10050, "Network is down"},
    {10051, "Network is unreachable"},
    {10052, "Network dropped connection on reset"},
    {10053, "Software caused connection abort"},
    {10054, "Conection reset by peer"},
    {10055, "No buffer space available"},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Can't send after socket shutdown"},
    {10059, "Too many references:can't splice"},
    {10060, "Connection timeout"},
    {10061, "Connection refused"},
    {10062, "Too many levels of symbolics links"},
    {10063, "File name too long"},
    {10064, "Host is down"},
    {10065, "No route to host"},
    {10066, "Directory not empty"},
    {10067, "Too many processes"},
    {10068, "Too many users"},
    {10069, "Disk quota exceeded"},
    {10070, "Stale NFS file handle"},
    {10071, "Too many levels of remote in path"},
    {10091, "Network subsystem is unusable"},
    {10092, "Winsock DLL can't support this application"},
    {10093, "Winsock is not initialized"},
    {10101, "Disconnect"},
    {11001, "Host not found"},
    {11002, "Non authoritative host not found"},
    {11003, "Non recoverable error"},
    {11004, "Valid name,no data record of requested type"},
};

}  // namespace

// Both statics are initialised on the first call, which C++ makes thread-safe, so the mutex exists
// before any caller locks it.
bool InitWinSock() {
  // Never destroyed: sockets may be used until the process ends.
  static Mutex* const startup = new Mutex("SocketInit");
  // Set only after a start-up that granted version 2.2, and read and written only under the mutex,
  // so a failed start leaves it false and the next call tries again.
  static bool started = false;
  Lock<Mutex> hold(*startup);
  if (started) return true;
  WSADATA granted;
  if (WSAStartup(MAKEWORD(2, 2), &granted) != 0) return false;
  // WSAStartup can succeed while granting a version other than the one asked for; each successful
  // WSAStartup needs its WSACleanup, so a refused version is undone before failing.
  if (LOBYTE(granted.wVersion) != 2 || HIBYTE(granted.wVersion) != 2) {
    WSACleanup();
    return false;
  }
  started = true;
  return true;
}

const char* SocketErrorText(unsigned code) {
  for (const SocketErrorRow& row : SocketErrors)
    if (row.Code == code) return row.Text;
  // Any code without a row gets this text; for example, 10100 falls between 10093 and 10101 and
  // matches none.
  return "Error desconocido";
}

}  // namespace Sorn::Windows
