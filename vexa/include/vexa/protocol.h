// The base of every transport to the fiscal printer: the stream driver wrapped in an event-firing
// driver, the input and output buffers, tries and answer time-out, the one event callback through
// which the caller follows a command in transit (and may abort it), and a debug handle of module
// PROTOCOL. Everything runs on the caller's thread; reads wait in slices of at most TIME_SLICE ms
// and fire IDLE between slices, so that the caller gets control back regularly.
#pragma once

#include <cstdint>

#include <sorn/ascii.h>
#include <sorn/debug.h>
#include <sorn/driver.h>

namespace Vexa {

class CommunicationsProtocol {
 public:
  using Byte = std::uint8_t;

  static constexpr unsigned MAX_BUFFER = 4096;
  static constexpr unsigned TIME_SLICE = 200;

  enum Events {
    OUT_OF_PAPER = 0,
    BUSY = 1,
    IDLE = 2,
    RETRYING = 3,
    PACKET_ACKNOWLEDGED = 4,
  };
  typedef void (*EventHandlerCallback)(Events event);

  // A stream that forwards to the protocol's real driver (serial port, socket, buffered reader),
  // tracing the traffic, firing IDLE after each write and each empty read slice, and stopping a
  // read when the protocol aborts. It never destroys its target.
  class DriverWithEvents : public Sorn::Driver::Generic {
   public:
    DriverWithEvents(CommunicationsProtocol& parent, Sorn::Driver::Generic& target);

    bool OK() const override;
    // Marks the transaction aborted: a read in progress ends after its current slice.
    bool Abort() override;
    // Clears the abort mark before a new transaction.
    void Reset() { AbortionInProgress = false; }
    bool IsAborting() const { return AbortionInProgress; }
    Sorn::Driver::Generic& GetTarget() { return *TargetDriver; }
    // While set, traces give the byte counts but not the bytes (a transaction carrying a secret).
    void HideBytes(bool hide) { BytesHidden = hide; }
    bool AreBytesHidden() const { return BytesHidden; }

   protected:
    // Writes everything, one target write after another; the time-out is not used (the target
    // writes without limit).
    unsigned WriteBufferImplementation(const Sorn::Byte* data, unsigned count, unsigned timeout) override;
    // Waits up to timeout ms in slices; 0 on time-out (IO_TIMEOUT_ERROR), on abort
    // (PROTOCOL_ABORTED) or with the target's error.
    unsigned ReadBufferImplementation(Sorn::Byte* data, unsigned count, unsigned timeout) override;
    unsigned PeekImplementation() override;

   private:
    void TraceText(const Sorn::Byte* data, unsigned count) const;

    CommunicationsProtocol* Parent;
    Sorn::Driver::Generic* TargetDriver;
    bool AbortionInProgress;
    bool BytesHidden = false;
  };

  // name: identifier of the debug handle.
  explicit CommunicationsProtocol(const char* name);
  virtual ~CommunicationsProtocol();

  CommunicationsProtocol(const CommunicationsProtocol&) = delete;
  CommunicationsProtocol& operator=(const CommunicationsProtocol&) = delete;

  // Wraps target (not owned) in a new event driver, replacing the previous wrapper; a null target
  // just removes the wrapper.
  virtual bool SetDriver(Sorn::Driver::Generic* target);
  // Stops the read in progress at the end of its slice.
  virtual void Abort();
  virtual unsigned GetMinRetries() const { return 1; }
  virtual unsigned GetMinTimeout() const { return 400; }

  // The wrapper; null when there is none.
  DriverWithEvents* GetDriver() const { return Driver; }
  void RemoveDriver();

  // A null callback removes it.
  void SetEventHandler(EventHandlerCallback handler) { EventHandler = handler; }
  EventHandlerCallback GetEventHandler() const { return EventHandler; }
  void FireEvent(Events event) const;

  // Each value is raised to its minimum.
  void Configure(unsigned retries, unsigned timeout);
  unsigned GetRetries() const { return Retries; }
  unsigned GetTimeout() const { return Timeout; }
  Byte GetCurrentCommand() const { return CurrentCommand; }
  const Sorn::Debug::Debugger& GetDebugger() const { return Debugger; }

  // Through the wrapper: the bytes read, 0 on time-out or failure.
  unsigned Read(Byte* buffer, unsigned count, unsigned timeout);
  // One byte; 0 when nothing was read.
  char ReadChar(unsigned timeout);
  // Everything, without time limit; true when all bytes were written.
  bool Write(const Byte* buffer, unsigned count);
  bool Write(Sorn::ASCII::Chars c);
  // Unread bytes are waiting.
  bool BytesAhead();
  // Reads and drops whatever is waiting.
  void Flush();
  // Clears the abort mark before a command.
  bool NewTransaction();

 protected:
  Sorn::Debug::Debugger Debugger;
  EventHandlerCallback EventHandler;
  Byte CurrentCommand;
  Byte* BufferIn;
  Byte* BufferOut;
  unsigned BufferOutSize;
  unsigned BufferInSize;
  unsigned Retries;
  unsigned Timeout;
  // Traffic traced as text (true) or as bytes with control bytes named (false).
  bool TextProtocol;
  DriverWithEvents* Driver;
};

}  // namespace Vexa
