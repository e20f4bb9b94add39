// The debug channel. A component owns a Debugger (module number and identifier); its messages go,
// as a Packet header and a text, to the one current Transport. A message is formatted and sent
// only when the handle, its module and the transport are all enabled; tracing never changes the
// caller's current error.
#pragma once

#include <sorn/debug_modules.h>

#include <cstdarg>
#include <cstdint>

#include <sorn/datetime.h>
#include <sorn/printf_format.h>

namespace Sorn::Debug {

// Header of one message, as every transport receives it (and the TCP transport sends it, in the
// machine's byte order).
struct Packet {
  std::uint8_t Module = 0;
  char ID[MAX_ID + 1] = {};
  std::uint32_t Date = 0;      // CYYMMDD
  std::uint32_t Time = 0;      // HHMMSS
  std::uint32_t ThreadID = 0;  // low 32 bits of the sending thread's identifier
  std::uint32_t Length = 0;    // bytes of the message text
};
static_assert(sizeof(Packet) == 48, "the packet header is 48 bytes on the wire");

// Size of the per-thread message buffer: a message holds at most MAX_MESSAGE - 1 characters.
constexpr unsigned MAX_MESSAGE = 2048;

// Where the channel delivers its messages. The channel never ends or destroys a transport.
class Transport {
 public:
  virtual ~Transport() = default;
  virtual void End(bool wait) = 0;
  // Delivers one message; called under the channel's lock. The text holds packet.Length bytes and
  // a NUL after them.
  virtual bool Send(const Packet& packet, const char* text) = 0;
  virtual bool Enabled() = 0;
  virtual int GetDescriptor() const = 0;
};

// Hands every message to a function: its date and time, module, identifier and text.
class TransportCustom : public Transport {
 public:
  using Function = void (*)(const Types::Date& date, const Types::Time& time, unsigned module,
                            const char* id, const char* text);
  TransportCustom() = default;
  void SetCallback(Function f) { Callback = f; }
  void Enable(bool on) { IsOn = on; }

  void End(bool) override {}
  bool Send(const Packet& packet, const char* text) override;
  bool Enabled() override { return IsOn && Callback != nullptr; }
  int GetDescriptor() const override { return -1; }

 private:
  Function Callback = nullptr;
  bool IsOn = true;
};

// A component's handle on the channel.
class Debugger {
 public:
  // Hex dump columns.
  static constexpr unsigned COLS = 16;

  Debugger(unsigned module, const char* id);

  // Formats the identifier, cut to MAX_ID characters.
  void SetID(const char* format, ...) SORN_PRINTF(2, 3);
  const char* GetID() const { return ID; }
  unsigned GetModule() const { return Module; }
  void SetModule(unsigned module) { Module = static_cast<std::uint8_t>(module); }
  void Enable() { IsOn = true; }
  void Disable() { IsOn = false; }
  // The handle and its module are enabled and an enabled transport is installed.
  bool IsEnabled() const;

  // One message, cut to MAX_MESSAGE - 1 characters.
  void Print(const char* format, ...) const SORN_PRINTF(2, 3);
  void vPrint(const char* format, va_list args) const;
  // One message per line: CR, LF, CR LF and LF CR each end a line.
  void PrintMultipleLines(const char* text) const;
  // One message carrying function (cut to MAX_ID) as its identifier.
  void PrintWithFunctionID(const char* function, const char* format, ...) const SORN_PRINTF(3, 4);
  // Hex dump, one message per COLS bytes.
  void Dump(const void* data, unsigned size) const;
  // One message: prefix, a blank, then the bytes with control bytes named in brackets ("[STX]")
  // and bytes that are not printable as "[FEh]". Not limited to MAX_MESSAGE.
  void EscPrint(const char* prefix, const unsigned char* data, unsigned size) const;
  void EscPrint(const char* prefix, const char* text) const;
  // Ends the current transport.
  void End(bool wait) const;

  // Also written to the log files; defined with them.
  void Log(const char* format, ...) const SORN_PRINTF(2, 3);
  void vLog(const char* format, va_list args) const;
  // Printed on the console whatever the channel's state; defined with the console.
  void OnScreen(const char* format, ...) const SORN_PRINTF(2, 3);
  void vOnScreen(const char* format, va_list args) const;

 private:
  void Send(const char* id, const char* text, unsigned length) const;

  std::uint8_t Module;
  char ID[MAX_ID + 1];
  bool IsOn = true;
};

// Writes "[NAME]" for a control character (NUL..US, DEL) and returns the length written.
unsigned GetASCII(char* buffer, char c);

// The switchboard: which modules are on and which transport is current.
namespace Control {

// Disables every module, then enables INIT.
void Init();
void EnableModule(unsigned n);
void DisableModule(unsigned n);
void EnableAllModules();
void DisableAllModules();
// Installs the transport that receives every message, replacing (not ending) the previous one.
void SetCurrentTransport(Transport* t);
Transport* GetCurrentTransport();
bool TransportAvailable();
// The module is on and an enabled transport is installed. Modules above 254 are never on.
bool Enabled(unsigned module);
// Delivers a message when its module is enabled, under the channel's lock.
void Send(const Packet& packet, const char* text);
// Ends the current transport, if any.
void End(bool wait);
// The channel's lock (recursive), for transports that need it outside Send. A leave follows an
// enter of the same thread: one before any enter in the process ends it with status 1, after
// appending the line "Leave sin Enter" to the file "aborts" in the working folder.
void TransportMutexEnter();
void TransportMutexLeave();

// A command of a remote debugging client: 0 enable Module, 1 disable Module (both ignored for
// module 255), 2 enable all, 3 disable all, 4 print the thread registry; others are ignored.
struct Command {
  std::uint8_t Type;
  std::uint8_t Module;
};
static_assert(sizeof(Command) == 2, "a client command is 2 bytes on the wire");
void ProcessCommand(const Command& command);

}  // namespace Control

}  // namespace Sorn::Debug
