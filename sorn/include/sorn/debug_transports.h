// Where the debug channel delivers its messages: the console, a file with one line per message, and
// a TCP server that streams the messages to one debugging client. (The callback transport,
// TransportCustom, is declared with the channel.) Install one with
// Sorn::Debug::Control::SetCurrentTransport; the channel never ends or destroys it.
#pragma once

#include <sorn/debug.h>
#include <sorn/error.h>
#include <sorn/file_system.h>
#include <sorn/network.h>
#include <sorn/semaphore.h>
#include <sorn/thread.h>

#include <atomic>

namespace Sorn::Debug {

// Prints "identifier: text" and a line end on the console, each line written at once; control
// characters but the tab are shown as \xNN (Console::Visible).
class TransportPrintF : public Transport {
 public:
  TransportPrintF() = default;

  void End(bool) override {}
  bool Send(const Packet& packet, const char* text) override;
  bool Enabled() override { return true; }
  int GetDescriptor() const override { return 1; }
};

// Appends one line per message to a file, opened and closed for every message:
//   MM/DD/YY HH:MM:SS MODULE(20 columns) IDENTIFIER(30 columns) text
// A file grown beyond MAX_SIZE bytes is moved aside first to the backup name, replacing a file
// there, and a new one started. The backup name is the base name with its next-to-last character
// made "_" (trace.log becomes trace.l_g; the whole character, however many bytes or units the
// system's name gives it); where that character is "_" already, or the base name has one
// character, the "_" goes after the name (ops_1 becomes ops_1_), so that it never names the file
// itself. No open waits: a file that cannot be opened at once (a named pipe nobody reads) cannot
// be opened.
// A pipe (a FIFO; on Windows a named pipe) has no size and is never moved aside: it stays open
// from line to line, so a reader that holds it, or opens it again before the next line, reads
// every line, each write waiting while the pipe is full. It is closed when another file is named,
// when the transport goes, and when a line fails because its reader has gone (that line is lost,
// never to a signal): it is then opened again at once, for a reader there by then, else the
// transport is off as for a file it cannot open. A program the process starts never inherits it,
// so its reader sees the end when the transport lets it go.
// The transport never writes to the screen, so what it cannot do it does silently:
// - a line that cannot be written (a full disk, a pipe nobody reads any more) is lost;
// - a file that cannot be opened (its folder removed, its permission taken, a second file that
//   answers to its name, a pipe nobody reads) disables the transport until ChangeFilename;
// - a file whose backup name cannot be had (too long, a folder there, a read-only folder, two
//   files that answer to it) is kept and appended to past MAX_SIZE.
class TransportFile : public Transport {
 public:
  static constexpr long MAX_SIZE = 5000000;
  static constexpr unsigned MAX_FILENAME = 512;
  static constexpr unsigned MAX_ENVNAME = 30;

  // A name longer than MAX_FILENAME - 1 characters leaves the transport disabled.
  explicit TransportFile(const char* fileName);
  // When the environment variable envName is set, its value is the file's path instead. A
  // variable's name longer than MAX_ENVNAME - 1 characters leaves the transport disabled.
  TransportFile(const char* envName, const char* fileName);

  // Closes the pipe held.
  ~TransportFile() override;
  TransportFile(const TransportFile&) = delete;
  TransportFile& operator=(const TransportFile&) = delete;

  // A new file; revives a transport disabled by a failed open. A name longer than
  // MAX_FILENAME - 1 characters is never cut: false, with the error set, and nothing changed.
  bool ChangeFilename(const char* fileName);
  // ChangeFilename for a file found to take lines: opened to append, made when missing (never its
  // folder); a pipe is kept open from then on. False, with the error set, and nothing changed when
  // it cannot be.
  bool ChangeToWritable(const char* fileName);

  void End(bool) override {}
  bool Send(const Packet& packet, const char* text) override;
  bool Enabled() override { return IsOn; }
  int GetDescriptor() const override { return -1; }

  // The backup name of a path; false, backup untouched, when it does not fit in size.
  static bool BackupName(const char* path, char* backup, unsigned size);

 private:
  bool Open();
  void Close();

  int Descriptor = -1;
  bool Held = false;                // Descriptor is a pipe kept between lines
  FileSystem::SystemName HeldPath;  // the path it was opened under
  bool IsOn = true;
  char FileName[MAX_FILENAME] = {};
  char EnvName[MAX_ENVNAME] = {};
};

// A TCP server for one debugging client at a time, on its own thread "DebugTCP". Each message goes
// to the client as the 48-byte Packet (machine byte order) followed by its text; the client sends
// 2-byte Control::Command records. A client that stops reading is dropped after
// SendTimeout * SendRetries ms without progress on one message, and the server waits for the next.
class TransportTCP : public Thread, public Transport {
 public:
  static constexpr unsigned SendTimeout = 100;  // ms per write
  static constexpr unsigned SendRetries = 10;   // writes in a row that move nothing
  static constexpr unsigned WaitSlice = 200;    // ms between checks for the end while waiting

  // Starts the server on port (0: the system chooses, see GetPort), returns once it accepts
  // clients (or failed to listen), then sleeps delay ms so a client can connect.
  TransportTCP(unsigned delay, unsigned port);
  // Stops the server and closes its sockets.
  ~TransportTCP() override;

  void ThreadBody() override;

  // While a client is connected: stops the server (waiting for its thread when wait is set) and
  // closes the sockets.
  void End(bool wait) override;
  bool Send(const Packet& packet, const char* text) override;
  bool Enabled() override { return Connected.load(); }
  int GetDescriptor() const override;

  // The listening port; 0 when the server could not listen.
  unsigned GetPort() const { return ListeningPort.load(); }

 private:
  bool Write(const void* data, unsigned size);
  // Closes the client under the channel's lock, so no message is being written to it.
  void DropClient();

  Semaphore AcceptReady;
  Semaphore Ended;
  StreamSocket Client;
  StreamSocket Listener;
  unsigned Port;
  std::atomic<unsigned> ListeningPort{0};
  std::atomic<bool> Connected{false};
  std::atomic<bool> Ending{false};
  // Send gave up on the client; the server's thread closes it.
  std::atomic<bool> GaveUp{false};
  Error::ErrInfo GiveUpError;  // why
};

}  // namespace Sorn::Debug
