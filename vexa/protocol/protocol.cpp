// Protocol base and the event-firing driver wrapper.
#include <vexa/protocol.h>

#include <string>

#include <sorn/cp437.h>
#include <sorn/error.h>
#include <sorn/system.h>
#include <sorn/types.h>

#include <vexa/debug_modules.h>
#include <vexa/errno.h>

namespace Vexa {

namespace {

// Frames a text trace above and below.
constexpr const char* RULE = "--------------";

unsigned Smaller(unsigned a, unsigned b) { return a < b ? a : b; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// DriverWithEvents

CommunicationsProtocol::DriverWithEvents::DriverWithEvents(CommunicationsProtocol& parent,
                                                           Sorn::Driver::Generic& target)
    : Generic(target.ToString()), Parent(&parent), TargetDriver(&target), AbortionInProgress(false) {}

bool CommunicationsProtocol::DriverWithEvents::OK() const { return TargetDriver->OK(); }

// Only sets the flag that ReadBufferImplementation checks after each slice; a wrapper made by
// SetDriver starts without it.
bool CommunicationsProtocol::DriverWithEvents::Abort() {
  AbortionInProgress = true;
  return true;
}

unsigned CommunicationsProtocol::DriverWithEvents::PeekImplementation() { return TargetDriver->Peek(); }

void CommunicationsProtocol::DriverWithEvents::TraceText(const Sorn::Byte* data, unsigned count) const {
  const std::string text(reinterpret_cast<const char*>(data), count);
  Parent->Debugger.Print("%s", RULE);
  Parent->Debugger.PrintMultipleLines(text.c_str());
  Parent->Debugger.Print("%s", RULE);
}

// Loops because the target may write fewer bytes than asked. The given timeout is not used: each
// pass waits without limit. A pass that writes nothing returns 0, even when earlier passes wrote
// some bytes.
unsigned CommunicationsProtocol::DriverWithEvents::WriteBufferImplementation(const Sorn::Byte* data,
                                                                             unsigned count, unsigned) {
  const Sorn::Debug::Debugger& debug = Parent->Debugger;
  unsigned done = 0;
  while (done < count) {
    const unsigned left = count - done;
    // Checked on each pass, so a trace switched on or off during the loop applies from the next
    // pass.
    const bool tracing = debug.IsEnabled();
    if (tracing) {
      if (BytesHidden)
        debug.Print("Write: ******** (%u bytes)", left);
      else if (Parent->TextProtocol)
        TraceText(data + done, left);
      else
        debug.EscPrint("Write:", data + done, left);
    }
    const unsigned written = TargetDriver->WriteBuffer(data + done, left, Sorn::Constants::WAIT_FOREVER);
    if (written == 0) {
      debug.Print("Write: Fail");
      return 0;
    }
    if (tracing) debug.Print(Parent->TextProtocol ? "(%u chars written)" : "(%u bytes written)", written);
    // Fires IDLE after each partial write, so the handler is called during a long write.
    Parent->FireEvent(IDLE);
    done += written;
  }
  return count;
}

// Reads in slices of at most TIME_SLICE ms and fires IDLE between empty slices, so a handler can
// call Abort. The remaining time is worked out from the start mark: after 350 ms of a 400 ms
// timeout, the next slice asks for at most 50 ms.
unsigned CommunicationsProtocol::DriverWithEvents::ReadBufferImplementation(Sorn::Byte* data,
                                                                            unsigned count,
                                                                            unsigned timeout) {
  const Sorn::Debug::Debugger& debug = Parent->Debugger;
  const Sorn::System::TimeMark mark = Sorn::System::MarkTime();
  unsigned remaining = timeout;
  unsigned got;
  for (;;) {
    got = TargetDriver->ReadBuffer(data, count, Smaller(TIME_SLICE, remaining));
    if (got != 0 || AbortionInProgress) break;
    // Any error other than a time-out ends the read at once and keeps that error.
    if (Sorn::Error::GetLastError().Error != Sorn::Error::IO_TIMEOUT_ERROR) return 0;
    const unsigned elapsed = Sorn::System::ElapsedMilliSecs(mark);
    // Once the whole time is used up, give up: reading on with no time left would only spin.
    if (elapsed >= timeout) {
      debug.Print("Tiempo de espera agotado (%s)", Sorn::ASCII::Milliseconds(timeout).ToString());
      return 0;
    }
    Parent->FireEvent(IDLE);
    remaining = timeout - elapsed;
  }
  // Bytes read in the same slice as an abort are dropped, and the read fails as aborted.
  if (AbortionInProgress) {
    debug.Print("Cancelación en progreso"_cp437);
    Sorn::Error::SetWithContext(Error::PROTOCOL_ABORTED, "Lectura de %u bytes", count);
    return 0;
  }
  // Single-byte reads are not traced, so reading byte by byte does not flood the trace.
  if (count != 1 && debug.IsEnabled()) {
    if (BytesHidden) {
      debug.Print("Read: ******** (%u bytes)", got);
    } else if (Parent->TextProtocol) {
      debug.Print("%u chars read: ", got);
      TraceText(data, got);
    } else {
      debug.EscPrint("Read:", data, got);
    }
  }
  return got;
}

// ---------------------------------------------------------------------------------------------
// CommunicationsProtocol

CommunicationsProtocol::CommunicationsProtocol(const char* name)
    : Debugger(Debug::PROTOCOL, name),
      EventHandler(nullptr),
      CurrentCommand(0),
      BufferIn(new Byte[MAX_BUFFER]()),
      BufferOut(new Byte[MAX_BUFFER]()),
      BufferOutSize(0),
      BufferInSize(0),
      Retries(1),
      Timeout(400),
      TextProtocol(false),
      Driver(nullptr) {}

// The wrapper is deleted first; the buffers it was made beside are freed after it.
CommunicationsProtocol::~CommunicationsProtocol() {
  RemoveDriver();
  delete[] BufferOut;
  delete[] BufferIn;
}

// The protocol owns the wrapper but not the target. A null target only removes the current
// wrapper.
bool CommunicationsProtocol::SetDriver(Sorn::Driver::Generic* target) {
  RemoveDriver();
  if (target != nullptr) Driver = new DriverWithEvents(*this, *target);
  return true;
}

void CommunicationsProtocol::RemoveDriver() {
  delete Driver;
  Driver = nullptr;
}

void CommunicationsProtocol::Abort() {
  Debugger.Print("A cancelar...");
  if (Driver != nullptr) Driver->Abort();
}

void CommunicationsProtocol::FireEvent(Events event) const {
  if (EventHandler != nullptr) EventHandler(event);
}

// Values below the minimums are raised to them. For example, a timeout under GetMinTimeout()
// becomes GetMinTimeout().
void CommunicationsProtocol::Configure(unsigned retries, unsigned timeout) {
  Retries = retries > GetMinRetries() ? retries : GetMinRetries();
  Timeout = timeout > GetMinTimeout() ? timeout : GetMinTimeout();
}

unsigned CommunicationsProtocol::Read(Byte* buffer, unsigned count, unsigned timeout) {
  if (Driver == nullptr) {
    Sorn::Error::SetWithContext(Error::PROTOCOL_NO_TRANSPORT, "Read");
    return 0;
  }
  return Driver->ReadBuffer(buffer, count, timeout);
}

// A failed read returns '\0', which cannot be told from a NUL byte that was received.
char CommunicationsProtocol::ReadChar(unsigned timeout) {
  Byte b = 0;
  return Read(&b, 1, timeout) == 1 ? static_cast<char>(b) : '\0';
}

// True only when every one of the count bytes was written.
bool CommunicationsProtocol::Write(const Byte* buffer, unsigned count) {
  if (Driver == nullptr) return Sorn::Error::SetWithContext(Error::PROTOCOL_NO_TRANSPORT, "Write");
  return Driver->WriteBuffer(buffer, count, Sorn::Constants::WAIT_FOREVER) == count;
}

bool CommunicationsProtocol::Write(Sorn::ASCII::Chars c) {
  const Byte b = static_cast<Byte>(c);
  return Write(&b, 1);
}

bool CommunicationsProtocol::BytesAhead() {
  if (Driver == nullptr) return Sorn::Error::SetWithContext(Error::PROTOCOL_NO_TRANSPORT, "Write");
  return Driver->Peek() != 0;
}

void CommunicationsProtocol::Flush() {
  if (Driver == nullptr) {
    Sorn::Error::SetWithContext(Error::PROTOCOL_NO_TRANSPORT, "Flush");
    return;
  }
  unsigned dropped = 0;
  Byte b;
  while (Read(&b, 1, 0) == 1) ++dropped;
  if (dropped != 0) Debugger.Print("%u bytes descartados", dropped);
}

// Resets the wrapper; a missing transport fails with PROTOCOL_NO_TRANSPORT.
bool CommunicationsProtocol::NewTransaction() {
  if (Driver == nullptr) return Sorn::Error::SetWithContext(Error::PROTOCOL_NO_TRANSPORT, "NewTransaction");
  Driver->Reset();
  return true;
}

}  // namespace Vexa
