/*
 * Formats debug traces per module and hands them, stamped with date, time and thread, to the
 * transport currently set. A Debugger handle formats into its thread's buffer, Deliver fills the
 * packet header, and Control::Send checks the module's flag and the transport before calling it
 * under one process-wide mutex. Module flags and the transport pointer are atomics, so tracing
 * threads read them without a lock. Each thread's Sending flag drops traces made while that
 * thread's message is being sent, and KeepError restores the caller's error afterward. Control
 * also turns the two-byte commands of a remote client into module switches or a thread-state dump.
 */
#include <sorn/debug.h>

#include <sorn/ascii.h>
#include <sorn/error.h>
#include <sorn/mutex.h>
#include <sorn/system.h>
#include <sorn/thread.h>
#include <sorn/thread_local_pointer.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Sorn::Debug {

namespace {

// Each thread's packet header and text buffer, reused for every message that thread sends.
struct PerThreadData {
  Packet Header;
  char Buffer[MAX_MESSAGE] = {};
  // A message of this thread is being delivered: a trace made by the transport itself is dropped
  // rather than overwrite the text being sent (or recurse without end).
  bool Sending = false;
};

ThreadLocalPointer<PerThreadData> LocalData;

// Modules 0 to 254; module 255 is never enabled. Constant-initialised: usable from any static
// initialiser, and read without a lock by tracing threads.
std::atomic<bool> ModuleOn[MAX_MODULE_ID] = {};
// Set and read as a whole; nothing here deletes the transport it points to.
std::atomic<Transport*> CurrentTransport{nullptr};

// The transport lock once it exists: the first enter makes it.
std::atomic<Mutex*> TransportLock{nullptr};

// The static's initialiser runs once even when several threads race here, and it publishes the
// mutex so that TransportMutexLeave can find it without ever creating one.
Mutex& TransportMutex() {
  // Never destroyed: threads may trace while the process exits.
  static Mutex* m = [] {
    Mutex* made = new Mutex("Sorn::Debug::Control");
    TransportLock.store(made);
    return made;
  }();
  return *m;
}

// Keeps the caller's current error across a trace.
class KeepError {
 public:
  // Saves the error on construction and sets it back in the destructor, so formatting and sending
  // never change what the caller sees.
  KeepError() : Saved(Error::GetLastError()) {}
  ~KeepError() { Error::Set(Saved); }
  KeepError(const KeepError&) = delete;
  KeepError& operator=(const KeepError&) = delete;

 private:
  Error::ErrInfo Saved;
};

void CopyID(char (&to)[MAX_ID + 1], const char* from) {
  // Cuts to MAX_ID characters and always ends the string; null gives an empty ID.
  std::snprintf(to, sizeof to, "%s", from != nullptr ? from : "");
}

// Stamps the thread's packet and hands it to the switchboard.
void Deliver(PerThreadData* d, unsigned module, const char* id, const char* text, std::size_t length) {
  Packet& p = d->Header;
  p.Module = static_cast<std::uint8_t>(module);
  CopyID(p.ID, id);
  // Both are stored as packed numbers; an invalid date packs as 0.
  p.Date = System::GetDate().GetBinaryRepresentation();
  p.Time = System::GetTime().GetBinaryRepresentation();
  p.ThreadID = static_cast<std::uint32_t>(Thread::GetCurrentThreadID());
  p.Length = static_cast<std::uint32_t>(length);
  // Anything the transport traces during Send finds IdleBuffer returning null and is dropped.
  d->Sending = true;
  Control::Send(p, text);
  d->Sending = false;
}

// The thread's message buffer, or null while the thread is delivering a message.
PerThreadData* IdleBuffer() {
  PerThreadData* d = LocalData.GetPointer();
  return d->Sending ? nullptr : d;
}

// Formats into the thread's buffer (cut to MAX_MESSAGE - 1) and delivers.
void Format(unsigned module, const char* id, const char* format, va_list args) {
  PerThreadData* d = IdleBuffer();
  if (d == nullptr) return;
  // A null format, or an encoding failure inside vsnprintf, still delivers an empty message.
  int n = format != nullptr ? std::vsnprintf(d->Buffer, MAX_MESSAGE, format, args) : -1;
  if (n < 0) {
    d->Buffer[0] = '\0';
    n = 0;
  }
  // vsnprintf reports the full length it wanted, so a text MAX_MESSAGE + 40 characters long
  // reports that count while only MAX_MESSAGE - 1 of them are in the buffer.
  const std::size_t length = static_cast<unsigned>(n) < MAX_MESSAGE ? static_cast<unsigned>(n) : MAX_MESSAGE - 1;
  Deliver(d, module, id, d->Buffer, length);
}

}  // namespace

// Transports

bool TransportCustom::Send(const Packet& packet, const char* text) {
  if (!Enabled()) return true;
  // The packed numbers from Deliver are unpacked by the Date and Time number constructors before
  // reaching the callback.
  Callback(Types::Date(static_cast<unsigned>(packet.Date)), Types::Time(static_cast<unsigned>(packet.Time)),
           packet.Module, packet.ID, text);
  return true;
}

// Handle

Debugger::Debugger(unsigned module, const char* id) : Module(static_cast<std::uint8_t>(module)), ID() {
  CopyID(ID, id);
}

void Debugger::SetID(const char* format, ...) {
  if (format == nullptr) {
    ID[0] = '\0';
    return;
  }
  va_list args;
  va_start(args, format);
  // Longer IDs are cut to fit the buffer; a formatting error leaves the ID empty.
  if (std::vsnprintf(ID, sizeof ID, format, args) < 0) ID[0] = '\0';
  va_end(args);
}

// Both the handle's own switch and the module's switch with a working transport must be on.
bool Debugger::IsEnabled() const { return IsOn && Control::Enabled(Module); }

void Debugger::Print(const char* format, ...) const {
  if (!IsEnabled()) return;
  va_list args;
  va_start(args, format);
  vPrint(format, args);
  va_end(args);
}

void Debugger::vPrint(const char* format, va_list args) const {
  if (!IsEnabled()) return;
  KeepError keep;
  Format(Module, ID, format, args);
}

// Uses the function name as the message ID in place of the handle's ID.
void Debugger::PrintWithFunctionID(const char* function, const char* format, ...) const {
  if (!IsEnabled()) return;
  KeepError keep;
  va_list args;
  va_start(args, format);
  Format(Module, function, format, args);
  va_end(args);
}

void Debugger::Send(const char* id, const char* text, unsigned length) const {
  // The text goes out as given, with no enabled check here; Control::Send still drops it when the
  // module is off.
  if (PerThreadData* d = IdleBuffer()) Deliver(d, Module, id, text, length);
}

// Sends one message per line; "a\r\nb\n\nc" gives "a", "b", "" and "c", and a line longer than
// MAX_MESSAGE - 1 is cut, its rest dropped.
void Debugger::PrintMultipleLines(const char* text) const {
  if (text == nullptr || !IsEnabled()) return;
  KeepError keep;
  PerThreadData* d = IdleBuffer();
  if (d == nullptr) return;
  const char* p = text;
  while (*p != '\0') {
    const char* lf = std::strchr(p, '\n');
    const char* cr = std::strchr(p, '\r');
    const char* end;
    const char* next;
    if (lf == nullptr && cr == nullptr) {
      end = p + std::strlen(p);
      next = end;
    } else if (lf == nullptr || cr == nullptr) {
      end = lf != nullptr ? lf : cr;
      next = end + 1;
    } else {
      end = lf < cr ? lf : cr;
      const char* later = lf < cr ? cr : lf;
      // CR LF and LF CR end one line together; otherwise each ends its own.
      next = (later == end + 1) ? later + 1 : end + 1;
    }
    std::size_t length = static_cast<std::size_t>(end - p);
    if (length > MAX_MESSAGE - 1) length = MAX_MESSAGE - 1;
    std::memcpy(d->Buffer, p, length);
    d->Buffer[length] = '\0';
    Deliver(d, Module, ID, d->Buffer, length);
    p = next;
  }
}

// Each row holds up to COLS bytes: their characters, with dots for unprintable ones and spaces to
// fill the row, then each byte in hex.
void Debugger::Dump(const void* data, unsigned size) const {
  if (data == nullptr || !IsEnabled()) return;
  KeepError keep;
  PerThreadData* d = IdleBuffer();
  if (d == nullptr) return;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (unsigned start = 0; start < size; start += COLS) {
    const unsigned n = size - start < COLS ? size - start : COLS;
    char* out = d->Buffer;
    for (unsigned i = 0; i < COLS; ++i) {
      const char c = static_cast<char>(i < n ? bytes[start + i] : ' ');
      *out++ = i < n ? (ASCII::IsPrintable(c) ? c : '.') : ' ';
    }
    // Each hex field writes three characters plus its terminator, which the next field overwrites.
    for (unsigned i = 0; i < n; ++i) out += std::snprintf(out, 4, " %02X", bytes[start + i]);
    *out = '\0';
    Deliver(d, Module, ID, d->Buffer, static_cast<std::size_t>(out - d->Buffer));
  }
}

// Control bytes and DEL print by name in brackets, other printable bytes as themselves, and the
// rest as "[XXh]".
void Debugger::EscPrint(const char* prefix, const unsigned char* data, unsigned size) const {
  if (!IsEnabled()) return;
  KeepError keep;
  if (prefix == nullptr) prefix = "";
  if (data == nullptr) size = 0;
  // Every byte takes at most five characters ("[STX]", "[FEh]").
  const std::size_t capacity = std::strlen(prefix) + 2 + 5 * static_cast<std::size_t>(size);
  // A failed allocation drops the trace.
  char* text = static_cast<char*>(std::malloc(capacity));
  if (text == nullptr) return;
  char* out = text;
  // Starts the text with the prefix and one space.
  out += std::snprintf(out, capacity, "%s ", prefix);
  for (unsigned i = 0; i < size; ++i) {
    const auto c = static_cast<char>(data[i]);
    if (data[i] < 0x20 || data[i] == 0x7F)
      out += GetASCII(out, c);
    else if (ASCII::IsPrintable(c))
      *out++ = c;
    else
      out += std::snprintf(out, 6, "[%02Xh]", data[i]);
  }
  *out = '\0';
  // Goes through Send, so the ID and the exact length pass unchanged.
  Send(ID, text, static_cast<unsigned>(out - text));
  std::free(text);
}

void Debugger::EscPrint(const char* prefix, const char* text) const {
  EscPrint(prefix, reinterpret_cast<const unsigned char*>(text),
           text != nullptr ? static_cast<unsigned>(std::strlen(text)) : 0);
}

void Debugger::End(bool wait) const { Control::End(wait); }

unsigned GetASCII(char* buffer, char c) {
  // Returns the number of characters written, or 0 when sprintf fails.
  const int n = std::sprintf(buffer, "[%s]", ASCII::ToString(c));
  return n > 0 ? static_cast<unsigned>(n) : 0;
}

// Switchboard

namespace Control {

// Leaves only the INIT module on.
void Init() {
  DisableAllModules();
  EnableModule(INIT);
}

void EnableModule(unsigned n) {
  // Relaxed order is enough: each flag stands alone and orders no other data.
  if (n < MAX_MODULE_ID) ModuleOn[n].store(true, std::memory_order_relaxed);
}

void DisableModule(unsigned n) {
  if (n < MAX_MODULE_ID) ModuleOn[n].store(false, std::memory_order_relaxed);
}

void EnableAllModules() {
  for (auto& m : ModuleOn) m.store(true, std::memory_order_relaxed);
}

void DisableAllModules() {
  for (auto& m : ModuleOn) m.store(false, std::memory_order_relaxed);
}

void SetCurrentTransport(Transport* t) { CurrentTransport.store(t); }

Transport* GetCurrentTransport() { return CurrentTransport.load(); }

bool TransportAvailable() { return CurrentTransport.load() != nullptr; }

// A module past the table, or one switched off, or a missing or disabled transport, turns the
// trace away before any formatting.
bool Enabled(unsigned module) {
  if (module >= MAX_MODULE_ID || !ModuleOn[module].load(std::memory_order_relaxed)) return false;
  Transport* t = CurrentTransport.load();
  return t != nullptr && t->Enabled();
}

void Send(const Packet& packet, const char* text) {
  if (!Enabled(packet.Module)) return;
  // The transport is read again under the lock, because it may have been replaced after the first
  // check.
  TransportMutexEnter();
  if (Transport* t = CurrentTransport.load()) t->Send(packet, text);
  TransportMutexLeave();
}

// Called without the lock; the transport handles its own end.
void End(bool wait) {
  if (Transport* t = CurrentTransport.load()) t->End(wait);
}

void TransportMutexEnter() { TransportMutex().Enter(); }

void TransportMutexLeave() {
  Mutex* m = TransportLock.load();
  if (m != nullptr) return m->Leave();
  // A leave before any enter: the channel's own bookkeeping is broken. The process ends, with a
  // line in "aborts" in the working folder.
  if (std::FILE* f = std::fopen("aborts", "a")) {
    std::fputs("Leave sin Enter\n", f);
    std::fclose(f);
  }
  std::exit(1);
}

// Types 0 and 1 switch the single module named by command.Module, 2 and 3 switch all of them, 4
// dumps the threads' state, and any other type is ignored.
void ProcessCommand(const Command& command) {
  switch (command.Type) {
    case 0:
      EnableModule(command.Module);
      break;
    case 1:
      DisableModule(command.Module);
      break;
    case 2:
      EnableAllModules();
      break;
    case 3:
      DisableAllModules();
      break;
    case 4:
      ThreadState::DebugState();
      break;
    default:
      break;
  }
}

}  // namespace Control

}  // namespace Sorn::Debug
