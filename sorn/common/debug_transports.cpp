// The console, file and TCP transports of the debug channel. Opening and moving the log file are
// the operating system's (posix/debug_transports.inc, windows/debug_transports.inc).
#include <sorn/debug_transports.h>

#include <sorn/console.h>
#include <sorn/error.h>
#include <sorn/file.h>
#include <sorn/file_system.h>
#include <sorn/system.h>
#include <sorn/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace Sorn::Debug {

namespace {

// Operating-system part, on paths in the system's form: opens the log's path as given, whatever
// data directory the file system has (the file system serves no names unchanged on Windows), to
// append, -1 when it cannot, never waiting (a named pipe nobody reads, a line without carrier) and
// never inherited by a program the process starts (a viewer that outlives the log would keep a
// pipe's reader from its end); lets the writes to a file so opened wait as they do on any other;
// whether it is a pipe, told whether the seek to its end failed (a pipe has no end: on POSIX only
// then is the system asked); writes to a pipe as FileSystem::write does, a reader gone failing like
// any other write (never a signal); moves it to another name, replacing a file there; where the
// character that ends at end begins, not before begin (a whole UTF-8 character where the bytes make
// one, a whole UTF-16 one on Windows).
int OpenLog(const FileSystem::SystemChar* path);
void WritesWait(int descriptor);
bool IsPipe(int descriptor, bool seekFailed);
long WriteToPipe(int descriptor, const char* data, unsigned size);
void MoveLog(const FileSystem::SystemChar* from, const FileSystem::SystemChar* to);
std::size_t CharacterStart(const FileSystem::SystemChar* text, std::size_t begin, std::size_t end);

// The backup name of a path, in backup: its base name's next-to-last character made "_", the whole
// character however many units it takes (start tells where a character begins, as CharacterStart
// does). A base name too short to mark inside, or whose next-to-last character is "_" already
// (which would name the log itself), gets the mark after it. False when that does not fit in size.
template <typename Char, typename Start>
bool Backup(const Char* path, Char* backup, std::size_t size, Start start) {
  const std::size_t length = std::char_traits<Char>::length(path);
  std::size_t base = length;
  while (base > 0 && path[base - 1] != Char('/') && path[base - 1] != Char(FileSystem::slash())) --base;
  const std::size_t last = length > base ? start(path, base, length) : length;
  const std::size_t mark = last > base ? start(path, base, last) : last;
  if (mark == last || (last - mark == 1 && path[mark] == Char('_'))) {
    if (length + 2 > size) return false;
    std::copy(path, path + length, backup);
    backup[length] = Char('_');
    backup[length + 1] = 0;
    return true;
  }
  if (length - (last - mark) + 2 > size) return false;
  std::copy(path, path + mark, backup);
  backup[mark] = Char('_');
  std::copy(path + last, path + length + 1, backup + mark + 1);
  return true;
}

// Local text: one byte a character.
std::size_t LocalCharacterStart(const char*, std::size_t, std::size_t end) { return end - 1; }

// The text whole in to, or false with the error set (what names it): a cut name would name another.
template <std::size_t N>
bool Hold(char (&to)[N], const char* text, const char* what) {
  const std::size_t length = std::strlen(text);
  if (length >= N)
    return Error::SetWithContext(Error::IO_FS_ERROR, "%s too long (%lu characters, at most %u)", what,
                                 static_cast<unsigned long>(length), static_cast<unsigned>(N - 1));
  std::memcpy(to, text, length + 1);
  return true;
}

bool SamePath(const FileSystem::SystemChar* a, const FileSystem::SystemChar* b) {
  const std::size_t length = std::char_traits<FileSystem::SystemChar>::length(a);
  return length == std::char_traits<FileSystem::SystemChar>::length(b) &&
         std::char_traits<FileSystem::SystemChar>::compare(a, b, length) == 0;
}

}  // namespace

// Console

bool TransportPrintF::Send(const Packet& packet, const char* text) {
  // A trace may carry a printer's bytes: none of them drives the terminal. Written at once, so
  // that no trace waits while the program waits for a reply.
  std::string line = std::string(packet.ID) + ": ";
  line.append(text, packet.Length);
  Console::Print(Console::Visible(line, true) + "\n");
  Console::FlushOutput();
  return true;
}

// File

// A name too long for FileName leaves the transport off: no file is touched under a cut name.
TransportFile::TransportFile(const char* fileName) { IsOn = ChangeFilename(fileName); }

// A variable's name too long for EnvName leaves it off too: a cut name would read another variable.
TransportFile::TransportFile(const char* envName, const char* fileName) : TransportFile(fileName) {
  if (!Hold(EnvName, envName != nullptr ? envName : "", "Variable name")) IsOn = false;
}

TransportFile::~TransportFile() { Close(); }

// Under the channel's lock, so that no line is being written to the pipe as it goes.
void TransportFile::Close() {
  Control::TransportMutexEnter();
  if (Descriptor >= 0) FileSystem::close(Descriptor);
  Descriptor = -1;
  Held = false;
  Control::TransportMutexLeave();
}

bool TransportFile::ChangeFilename(const char* fileName) {
  if (!Hold(FileName, fileName != nullptr ? fileName : "", "Name")) return false;
  Close();
  EnvName[0] = '\0';
  IsOn = true;
  return true;
}

// The open that finds the file takes lines is kept when it is a pipe: closed, it would end its
// reader's reading before the first line. The pipe held before goes only once this one is open,
// so a reader of both never sees its end.
bool TransportFile::ChangeToWritable(const char* fileName) {
  char name[MAX_FILENAME];
  if (!Hold(name, fileName != nullptr ? fileName : "", "Name")) return false;
  FileSystem::SystemName path;
  if (!path.SetReporting(name)) return false;
  const int descriptor = OpenLog(path.c_str());
  if (descriptor < 0) return Error::SetWithContext(Error::IO_OPEN_ERROR, "%s", std::strerror(errno));
  if (!IsPipe(descriptor, FileSystem::lseek(descriptor, 0, SEEK_END) < 0)) {
    FileSystem::close(descriptor);
    return ChangeFilename(name);
  }
  WritesWait(descriptor);
  Control::TransportMutexEnter();
  ChangeFilename(name);
  Descriptor = descriptor;
  Held = true;
  HeldPath = path;
  Control::TransportMutexLeave();
  return true;
}

bool TransportFile::BackupName(const char* path, char* backup, unsigned size) {
  return Backup(path, backup, size, LocalCharacterStart);
}

bool TransportFile::Open() {
  FileSystem::SystemName path;
  // The variable's value as the system keeps it: a file made there gets that very name.
  const bool fromVariable = EnvName[0] != '\0' && FileSystem::getenv(EnvName, path);
  if (fromVariable ? !path.ok() : !path.Set(FileName)) {
    Close();
    return false;
  }
  // The pipe held is used while its path is the log's (a variable may name another file since).
  if (Held) {
    if (SamePath(path.c_str(), HeldPath.c_str())) return true;
    Close();
  }
  Descriptor = OpenLog(path.c_str());
  if (Descriptor < 0) return false;
  // The seek fails where there is no end to seek to (a pipe, a terminal): their writes wait, as
  // those to any file do. A file whose seek succeeds costs no question more.
  const long size = FileSystem::lseek(Descriptor, 0, SEEK_END);
  const bool pipe = IsPipe(Descriptor, size < 0);
  if (size < 0 || pipe) WritesWait(Descriptor);
  // A pipe has no size and is never moved aside: it is kept from line to line, so that its reader
  // reads on, where an end after each line would end its reading.
  if (pipe) {
    Held = true;
    HeldPath = path;
    return true;
  }
  if (size <= MAX_SIZE) return true;

  FileSystem::close(Descriptor);
  // The backup name is worked out only when a move is due. One that cannot be had whole, or that
  // two files answer to, moves nothing.
  FileSystem::SystemName backup;
  if (fromVariable) {
    FileSystem::SystemChar name[FileSystem::MAX_PATH_LENGTH];
    if (Backup(path.c_str(), name, FileSystem::MAX_PATH_LENGTH, CharacterStart)) backup.SetAsGiven(name);
  } else {
    char name[MAX_FILENAME + 1];
    if (BackupName(FileName, name, sizeof name)) backup.Set(name);
  }
  if (backup.ok()) MoveLog(path.c_str(), backup.c_str());
  // When the file could not be moved it is kept and appended to: a log is never emptied here.
  Descriptor = OpenLog(path.c_str());
  return Descriptor >= 0;
}

bool TransportFile::Send(const Packet& packet, const char* text) {
  if (!IsOn) return true;
  IsOn = Open();
  if (!IsOn) return true;
  const Types::Date date(static_cast<unsigned>(packet.Date));
  const Types::Time time(static_cast<unsigned>(packet.Time));
  char head[100];
  const int n = std::snprintf(head, sizeof head, "%02u/%02u/%02u %02u:%02u:%02u %-*.*s %-*.*s ",
                              static_cast<unsigned>(date.Mon), static_cast<unsigned>(date.Day),
                              static_cast<unsigned>(date.Year % 100), static_cast<unsigned>(time.Hour),
                              static_cast<unsigned>(time.Min), static_cast<unsigned>(time.Sec), 20, 20,
                              ToString(packet.Module), 30, 30, packet.ID);
  // One write per line: appends of other writers never land inside it. The log is a text file.
  std::string line(head, n > 0 ? static_cast<unsigned>(n) : 0);
  AppendTextLine(line, std::string_view(text, packet.Length));
  // A write cut short by a signal goes on with the rest of the line. Only the pipe held can lose its
  // reader: a file, a terminal or /dev/null is written as it is.
  const char* rest = line.data();
  std::size_t left = line.size();
  long written = 0;
  while (left > 0 && (written = Held ? WriteToPipe(Descriptor, rest, static_cast<unsigned>(left))
                                     : FileSystem::write(Descriptor, rest, static_cast<unsigned>(left))) > 0) {
    rest += written;
    left -= static_cast<std::size_t>(written);
  }
  if (!Held) {
    Close();
    return true;
  }
  // The pipe's reader has gone: the line is lost, and the log is opened again at once, a pipe kept
  // for a reader there by now, or found to be a file that cannot be opened. Anything else it names
  // by now is opened line by line again.
  if (left > 0) {
    Close();
    IsOn = Open();
    if (!Held) Close();
  }
  return true;
}

// TCP

TransportTCP::TransportTCP(unsigned delay, unsigned port)
    : Thread("DebugTCP", 10), AcceptReady(nullptr, 0), Ended(nullptr, 0), Port(port) {
  if (!Run()) return;
  // The thread signals also when it cannot listen, so this never waits for ever.
  AcceptReady.Wait(Constants::WAIT_FOREVER);
  if (ListeningPort.load() != 0 && delay != 0) System::Sleep(delay);
}

TransportTCP::~TransportTCP() {
  Ending = true;
  WaitForEnd();
  DropClient();
  Listener.Close();
}

int TransportTCP::GetDescriptor() const {
  Control::TransportMutexEnter();
  const int fd = Connected.load() ? Client.GetDescriptor() : -1;
  Control::TransportMutexLeave();
  return fd;
}

void TransportTCP::DropClient() {
  Control::TransportMutexEnter();
  Connected = false;
  Client.Close();
  Control::TransportMutexLeave();
}

void TransportTCP::ThreadBody() {
  // Told to end by End, or by the object's end, which may come before its destructor runs.
  const auto ending = [this] { return Ending.load() || EndRequested(); };
  if (!Listener.Open(static_cast<Network::PORT>(Port)) || !Listener.Listen()) {
    Listener.Close();
    AcceptReady.Signal();
    Ended.Signal();
    return;
  }
  ListeningPort = Listener.GetLocalPort();

  while (!ending()) {
    if (!Connected) {
      AcceptReady.Signal();
      if (!Listener.IsOpen()) break;
      ChangeCurrentThreadPriority(5);
      Network::INADDR peer = 0;
      Network::PORT peerPort = 0;
      bool accepted = false;
      // Waits in slices, never holding the channel's lock, so the end is seen promptly.
      while (!ending()) {
        if (Listener.Accept(peer, peerPort, WaitSlice, Client)) {
          accepted = true;
          break;
        }
        if (Error::GetLastError().Error == Error::IO_TIMEOUT_ERROR) continue;
        for (unsigned waited = 0; waited < 1000 && !ending(); waited += WaitSlice) System::Sleep(WaitSlice);
      }
      ChangeCurrentThreadPriority(10);
      if (!accepted) break;
      GaveUp = false;
      Connected = true;
      Console::Print("Debugger conectado desde %s\n", Network::ToString(peer));
    }
    if (ending() || !Client.IsOpen()) {
      Connected = false;
      break;
    }

    // One command, read in slices.
    Byte command[2];
    unsigned got = 0;
    bool lost = false;
    while (got < 2 && !ending() && !GaveUp) {
      const unsigned n = Client.ReadBuffer(command + got, 2 - got, WaitSlice);
      if (n > 0) {
        got += n;
        continue;
      }
      const Error::ErrInfo& e = Error::GetLastError();
      if (e.Error == Error::IO_TIMEOUT_ERROR) continue;
      Console::Print("Debugger desconectado: %s (%s)\n", e.Description, e.Context);
      lost = true;
      break;
    }
    if (ending()) break;
    if (!lost && GaveUp) {
      Console::Print("Debugger desconectado: %s (%s)\n", GiveUpError.Description, GiveUpError.Context);
      lost = true;
    }
    if (lost) {
      DropClient();
      continue;
    }
    Control::ProcessCommand(Control::Command{command[0], command[1]});
  }
  DropClient();
  Listener.Close();
  Ended.Signal();
}

bool TransportTCP::Write(const void* data, unsigned size) {
  const auto* p = static_cast<const Byte*>(data);
  unsigned stalled = 0;
  while (size > 0) {
    const unsigned n = Client.WriteBuffer(p, size, SendTimeout);
    if (n > 0) {
      p += n;
      size -= n;
      stalled = 0;
      continue;
    }
    if (Error::GetLastError().Error == Error::IO_TIMEOUT_ERROR && ++stalled < SendRetries) continue;
    // The client stopped reading or is gone: nothing more goes to it, and the server's thread
    // closes it (it may be reading from it right now).
    GiveUpError = Error::GetLastError();
    Connected = false;
    GaveUp = true;
    return false;
  }
  return true;
}

bool TransportTCP::Send(const Packet& packet, const char* text) {
  if (!Connected) return true;
  if (Write(&packet, sizeof packet)) Write(text, packet.Length);
  return true;
}

void TransportTCP::End(bool wait) {
  if (!Connected) return;
  Ending = true;
  if (wait) {
    Ended.Wait(Constants::WAIT_FOREVER);
  } else {
    // The thread closes the sockets as it leaves; until then nothing is written to the client.
    Control::TransportMutexEnter();
    Connected = false;
    Control::TransportMutexLeave();
  }
}

}  // namespace Sorn::Debug

#if defined(_WIN32)
#include "../windows/debug_transports.inc"
#else
#include "../posix/debug_transports.inc"
#endif
