// vexa_test.exe end to end on Windows: run as a process with pipes and without a console, against
// printer_sim.exe over TCP (the packet protocol) and HTTP (JSON and XML documents). Without a
// console the program has no keyboard: it runs its start-up and then cannot show the menu ("Error de
// consola", exit status 1); a sequence from the command line runs to its end. Its standard input is
// never read then: no key is ever pressed (an Escape waiting in the pipe stops nothing), and every
// key read, a pause's among them, is BREAK at once, the input still open. Texts are in the local
// character set, as the Windows console prints them. The program's own files (sequences, answers,
// the temporary file of a request) are text files with CR LF line ends; the request and answers
// documents keep their bytes as written.
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sorn/cp437.h>
#include <vexa/revision.h>

#include "support/socket_io.h"
#include "vexa_test/windows/program.h"

namespace {

using ProgramTest::Process;
using ProgramTest::Simulator;
using ProgramTest::WorkDir;

// ConsultarSubtotal: a command the start-up never sends.
const std::string SUBTOTAL = "\x43";
const std::string FS = "\x1c";
// The start-up: status, status (one sequence number skipped), version, the waiting-state time-out.
const std::vector<std::string> STARTUP = {"2A", "2A", "7F", "AD"};

struct Target {
  const char* Mode;  // printer_sim's
  std::vector<std::string> (*Args)(const std::string& port);
};
const Target TARGETS[] = {
    {"tcp", [](const std::string& port) { return std::vector<std::string>{"ethernet", "127.0.0.1:" + port}; }},
    {"json", [](const std::string& port) { return std::vector<std::string>{"json", "127.0.0.1", port}; }},
    {"xml", [](const std::string& port) { return std::vector<std::string>{"xml", "127.0.0.1", port}; }},
};

TEST(ProgramOnWindows, AnswersTheInformationQueries) {
  const struct {
    const char* word;
    std::string output;
  } cases[] = {{"version", "Versión de protocolo: 2\n"_cp437},
               {"R", "Revisión de librería: "_cp437 + std::to_string(Vexa::Revision) + "\n"}};
  for (const auto& c : cases) {
    Process p(VEXA_TEST_PROGRAM, {c.word});
    EXPECT_EQ(0, p.Wait()) << c.word;
    EXPECT_EQ(c.output, p.Out()) << c.word;
    EXPECT_EQ("", p.Err()) << c.word;
  }
}

TEST(ProgramOnWindows, ConnectionFailuresEndWithTheirCodes) {
  // A loopback port on which nothing listens any more.
  std::uint16_t port = 0;
  TestSupport::Io::Close(TestSupport::Io::ListenLoopback(port, 1));
  const std::string closed = std::to_string(port);
  const struct {
    std::vector<std::string> args;
    int exit;
  } cases[] = {{{"ethernet", "127.0.0.1:" + closed}, 3}, {{"json", "127.0.0.1", closed}, 2}};
  for (const auto& c : cases) {
    Process p(VEXA_TEST_PROGRAM, c.args);
    EXPECT_EQ(c.exit, p.Wait()) << c.args[0] << "\n" << p.Out() << p.Err();
  }
}

TEST(ProgramOnWindows, StartsUpOverEveryTargetAndThenNeedsAConsole) {
  for (const Target& t : TARGETS) {
    SCOPED_TRACE(t.Mode);
    Simulator sim(t.Mode);
    Process p(VEXA_TEST_PROGRAM, t.Args(sim.Port));
    EXPECT_EQ(1, p.Wait()) << p.Out() << p.Err();
    EXPECT_EQ("Error de consola\n", p.Err());
    EXPECT_EQ(STARTUP, sim.Codes()) << sim.Log();
  }
}

// A printer's bytes never drive the console: the control characters of its description of an error
// show as \xNN.
TEST(ProgramOnWindows, PrinterTextIsShownVisibly) {
  Simulator sim("tcp", {"--reject", "43=Tapa\x1b[2J\x07" "abierta"});
  WorkDir dir;
  ProgramTest::WriteFile(dir.Path / "s", SUBTOTAL + "\n");
  Process p(VEXA_TEST_PROGRAM, {"ethernet", "127.0.0.1:" + sim.Port, "!s"}, dir.Path);
  EXPECT_EQ(0, p.Wait()) << p.Out() << p.Err();
  const std::string out = p.Out();
  EXPECT_NE(std::string::npos, out.find("[Tapa\\x1B[2J\\x07abierta]\n")) << out;
  EXPECT_EQ(std::string::npos, out.find_first_of("\x1b\x07")) << out;
}

TEST(ProgramOnWindows, RunsASequenceAndWritesItsAnswersFile) {
  for (const Target& t : TARGETS) {
    SCOPED_TRACE(t.Mode);
    Simulator sim(t.Mode);
    WorkDir dir;
    // CR LF and LF line ends read alike; a Ctrl-Z ends no file, as the C runtime's text mode would.
    ProgramTest::WriteFile(dir.Path / "s",
                           "// two commands and a pause \x1a\r\n" + SUBTOTAL + "\r\n..pause\n" + SUBTOTAL + "\n");
    std::vector<std::string> args = t.Args(sim.Port);
    args.push_back("s");
    Process p(VEXA_TEST_PROGRAM, args, dir.Path);
    p.Send("\x1b");  // never read: without a console no key is pressed
    EXPECT_EQ(0, p.Wait()) << p.Out() << p.Err();
    const std::string out = p.Out();
    const std::string pause = "Presione una tecla para continuar la reproducción...\n"_cp437;
    const std::string done = "Secuencia en \"s\" ejecutada con éxito total.\n"_cp437;
    EXPECT_NE(std::string::npos, out.find(pause)) << out;
    EXPECT_NE(std::string::npos, out.find(done, out.find(pause))) << out;

    std::vector<std::string> codes = STARTUP;
    codes.insert(codes.end(), {"43", "43"});
    EXPECT_EQ(codes, sim.Codes()) << sim.Log();

    // One line per answer, ended by CR LF: the command, both status words and its fields.
    const std::string answers = ProgramTest::ReadFile(dir.Path / "answer");
    const std::size_t end = answers.find("\r\n");
    ASSERT_NE(std::string::npos, end) << answers;
    const std::string line = answers.substr(0, end + 2);
    EXPECT_EQ(0u, line.find(SUBTOTAL + FS + "0000" + FS + "0000" + FS)) << answers;
    EXPECT_EQ(line + line, answers);
  }
}

// An include by a drive path runs that file as it stands; one by a relative name, the file beside
// the including one.
TEST(ProgramOnWindows, IncludesByDrivePathAndBesideTheIncludingFile) {
  Simulator sim("tcp");
  WorkDir dir;
  std::filesystem::create_directories(dir.Path / "sub");
  std::filesystem::create_directories(dir.Path / "other");
  const std::string absolute = (dir.Path / "other" / "inc").string();
  ASSERT_EQ(":\\", absolute.substr(1, 2)) << absolute;
  ProgramTest::WriteFile(absolute, SUBTOTAL + "\n");
  ProgramTest::WriteFile(dir.Path / "sub" / "rel", SUBTOTAL + "\n");
  ProgramTest::WriteFile(dir.Path / "sub" / "s", "..include " + absolute + "\n..include rel\n");
  Process p(VEXA_TEST_PROGRAM, {"ethernet", "127.0.0.1:" + sim.Port, "sub\\s"}, dir.Path);
  EXPECT_EQ(0, p.Wait()) << p.Out() << p.Err();
  for (const std::string& name : {absolute, std::string("sub\\rel")})
    EXPECT_NE(std::string::npos, p.Out().find("*** Inclusión de archivo \""_cp437 + name + "\" finalizada con éxito ***"_cp437))
        << p.Out();
  std::vector<std::string> codes = STARTUP;
  codes.insert(codes.end(), {"43", "43"});
  EXPECT_EQ(codes, sim.Codes()) << sim.Log();
}

// Whether the ANSI code page writes n tilde as F1h, as 1252 does: the byte an editor there saves it
// in, which a row that includes by that byte takes for granted (1251 lacks the letter).
bool AnsiTildeIsF1() {
  const wchar_t tilde = L'\u00F1';
  char byte = 0;
  BOOL lost = FALSE;
  return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &tilde, 1, &byte, 1, nullptr, &lost) == 1 && !lost &&
         byte == '\xF1';
}

// A name with accents on the command line, as the system keeps it (UTF-16, whatever the ANSI code
// page), runs the file of that name, also one it includes, and the messages show it as given; a
// name that only the ANSI code page holds runs its own file. An include line keeps reaching the
// file it always reached: saved by an editor in the ANSI code page (n tilde as F1h), as sequence
// files written for the program here hold it; in UTF-8, also with a character only the ANSI code
// page holds; in the local set, also where its bytes happen to read as UTF-8 (I acute, n tilde:
// D6h A4h).
TEST(ProgramOnWindows, NamesGivenOrIncludedReachTheirFiles) {
  const std::string done = "ejecutada con éxito total"_cp437;
  const bool tildeAtF1 = AnsiTildeIsF1();
  bool passedOver = false;
  const struct {
    std::string script;    // UTF-8, as given
    std::string includer;  // "incluye ñ"
    std::vector<std::string> shown;
    bool tilde = false;  // includes by n tilde's ANSI byte
  } cases[] = {
      {"café ñ.seq", "", {"Secuencia en \"café ñ.seq\" ejecutada con éxito total.\n"_cp437}},
      {"incluye ñ",
       "..include año.seq\n",
       {"*** Inclusión de archivo \"año.seq\" finalizada con éxito ***\n"_cp437,
        "Secuencia en \"incluye ñ\" ejecutada con éxito total.\n"_cp437}},
      {"caf\u20AC.seq", "", {done}},
      {"incluye ñ", "..include a\xF1o.seq\n", {done}, true},
      {"incluye ñ", "..include \xD6\xA4igo.seq\n", {done}},
      {"incluye ñ", "..include caf\xE2\x82\xAC.seq\n", {done}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script + " " + c.includer);
    if (c.tilde && !tildeAtF1) {
      passedOver = true;
      continue;
    }
    Simulator sim("tcp");
    WorkDir dir;
    for (const wchar_t* name : {L"caf\u00E9 \u00F1.seq", L"a\u00F1o.seq", L"\u00CD\u00F1igo.seq", L"caf\u20AC.seq"})
      ProgramTest::WriteFile(dir.Path / name, SUBTOTAL + "\n");
    ProgramTest::WriteFile(dir.Path / L"incluye \u00F1", c.includer);
    Process p(VEXA_TEST_PROGRAM, {"ethernet", "127.0.0.1:" + sim.Port, c.script}, dir.Path);
    EXPECT_EQ(0, p.Wait()) << p.Out() << p.Err();
    for (const std::string& text : c.shown) EXPECT_NE(std::string::npos, p.Out().find(text)) << p.Out();
    std::vector<std::string> codes = STARTUP;
    codes.push_back("43");
    EXPECT_EQ(codes, sim.Codes()) << sim.Log();
  }
  if (passedOver)
    GTEST_SKIP() << "the ANSI code page here (" << GetACP()
                 << ") does not write n tilde as F1h (1252 does): the include by that byte was not run";
}

// Where a name's Unicode form and its ANSI form name two files (the euro sign beside C cedilla, its
// ANSI byte read in the local set; the 1252 characters the local set lacks alike), neither runs,
// whether the name is given or included: the program says that two files answer to it.
TEST(ProgramOnWindows, NeitherOfTwoFilesThatANameReadsAsRuns) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page here is not 1252, whose bytes these names are read in";
  const struct {
    std::string script;    // UTF-8, as given
    std::string includer;  // "incluye"
    const wchar_t* files[2];
    std::string part;  // in the local set
  } cases[] = {
      {"caf\u20AC.seq", "", {L"caf\u20AC.seq", L"caf\u00C7.seq"}, "caf\x80.seq"},
      {"incluye", "..include caf\xE2\x82\xAC.seq\n", {L"caf\u20AC.seq", L"caf\u00C7.seq"}, "caf\x80.seq"},
      {"a\u2013b.seq", "", {L"a\u2013b.seq", L"a\u00FBb.seq"}, "a\x96" "b.seq"},
      {"O\u2019H.seq", "", {L"O\u2019H.seq", L"O\u00C6H.seq"}, "O\x92H.seq"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script + " " + c.includer);
    Simulator sim("tcp");
    WorkDir dir;
    for (const wchar_t* name : c.files) ProgramTest::WriteFile(dir.Path / name, SUBTOTAL + "\n");
    ProgramTest::WriteFile(dir.Path / L"incluye", c.includer);
    Process p(VEXA_TEST_PROGRAM, {"ethernet", "127.0.0.1:" + sim.Port, c.script}, dir.Path);
    EXPECT_EQ(1, p.Wait()) << p.Out() << p.Err();
    EXPECT_NE(std::string::npos,
              p.Out().find("\": Dos archivos responden al nombre: " + c.part + ": named in Unicode and in the ANSI code page"))
        << p.Out();
    EXPECT_EQ(STARTUP, sim.Codes()) << sim.Log();
  }
}

// A named pipe served by the test as a sequence file or a request (told by its name's suffix): one
// instance, so that any open of it but the program's own would take the only connection there is.
class SequencePipe {
 public:
  explicit SequencePipe(const std::string& suffix)
      : Name("\\\\.\\pipe\\vexa_test_" + std::to_string(GetCurrentProcessId()) + suffix) {
    Pipe = CreateNamedPipeA(Name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                            4096, 4096, 0, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, Pipe) << GetLastError();
  }
  ~SequencePipe() {
    Close();
    CloseHandle(Done);
  }
  SequencePipe(const SequencePipe&) = delete;
  SequencePipe& operator=(const SequencePipe&) = delete;

  // Waits for the program to open the pipe.
  bool Connect() { return Finish(ConnectNamedPipe(Pipe, Started()), ERROR_PIPE_CONNECTED); }
  bool Write(const std::string& bytes) {
    DWORD n = 0;
    return Finish(WriteFile(Pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &n, Started()), ERROR_SUCCESS);
  }
  // The writer goes by closing its end: the program reads the end of the file.
  void Close() {
    if (Pipe != INVALID_HANDLE_VALUE) CloseHandle(Pipe);
    Pipe = INVALID_HANDLE_VALUE;
  }
  // The writer goes as a server ends a connection: once the program has taken every byte (the
  // flush waits for that, on a thread of its own so that the wait has its bound), it disconnects
  // the program and closes the pipe. That is the end of the file too.
  void Disconnect() {
    const HANDLE flusher = CreateThread(nullptr, 0, Flush, Pipe, 0, nullptr);
    ASSERT_NE(nullptr, flusher) << GetLastError();
    if (WaitForSingleObject(flusher, ProgramTest::WAIT_MS) != WAIT_OBJECT_0) {
      CancelSynchronousIo(flusher);
      WaitForSingleObject(flusher, ProgramTest::WAIT_MS);
    }
    DWORD flushed = 0;
    EXPECT_TRUE(GetExitCodeThread(flusher, &flushed) && flushed != 0) << "the bytes were not all taken";
    CloseHandle(flusher);
    EXPECT_TRUE(DisconnectNamedPipe(Pipe)) << GetLastError();
    Close();
  }

  const std::string Name;

 private:
  static DWORD WINAPI Flush(void* pipe) { return FlushFileBuffers(pipe); }

  OVERLAPPED* Started() {
    Call = OVERLAPPED{};
    Call.hEvent = Done;
    return &Call;
  }
  // The outcome of a call started overlapped, waited for with the bound; done says a call that
  // failed did what was asked all the same.
  bool Finish(BOOL result, DWORD done) {
    if (result) return true;
    const DWORD e = GetLastError();
    if (e == done) return true;
    if (e != ERROR_IO_PENDING) return false;
    DWORD n = 0;
    if (WaitForSingleObject(Done, ProgramTest::WAIT_MS) == WAIT_OBJECT_0)
      return GetOverlappedResult(Pipe, &Call, &n, FALSE);
    CancelIo(Pipe);
    GetOverlappedResult(Pipe, &Call, &n, TRUE);
    return false;
  }

  HANDLE Pipe = INVALID_HANDLE_VALUE;
  HANDLE Done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  OVERLAPPED Call{};
};

// A named pipe runs as a sequence file or a request: opened once, a sequence's lines kept for its
// loop, as it cannot be read twice. However its writer goes, that is the end of the file, and every
// command in it runs.
TEST(ProgramOnWindows, RunsFromANamedPipeHoweverItsWriterGoes) {
  const std::string subtotal = R"({"className": "ConsultarSubtotal"})";
  const struct {
    const char* Suffix;
    std::string Text;
  } sources[] = {
      {"", "..beginloop\r\n" + SUBTOTAL + "\r\n..endloop 2\r\n*\r\n"},
      {".json", R"({"Pedido": {"Comandos": [)" + subtotal + ", " + subtotal + R"(, {"className": "ConsultarEstado"}]}})"},
  };
  const struct {
    const char* Name;
    void (SequencePipe::*Go)();
  } writers[] = {{"closes", &SequencePipe::Close}, {"disconnects", &SequencePipe::Disconnect}};
  std::vector<std::string> codes = STARTUP;
  codes.insert(codes.end(), {"43", "43", "2A"});
  for (const auto& source : sources) {
    for (const auto& w : writers) {
      SCOPED_TRACE(std::string("pipe") + source.Suffix + ", writer " + w.Name);
      Simulator sim("tcp");
      WorkDir dir;
      SequencePipe pipe(source.Suffix);
      Process p(VEXA_TEST_PROGRAM, {"ethernet", "127.0.0.1:" + sim.Port, pipe.Name}, dir.Path);
      ASSERT_TRUE(pipe.Connect()) << p.Out() << p.Err();
      ASSERT_TRUE(pipe.Write(source.Text)) << GetLastError() << "\n" << p.Out();
      (pipe.*w.Go)();
      EXPECT_EQ(0, p.Wait()) << p.Out() << p.Err();
      EXPECT_NE(std::string::npos,
                p.Out().find("Secuencia en \"" + pipe.Name + "\" ejecutada con éxito total.\n"_cp437))
          << p.Out();
      EXPECT_EQ(codes, sim.Codes()) << sim.Log();
    }
  }
}

// A request runs through its temporary sequence (written as the answers file is), and the answers
// are read back from the answers file into the document; the document keeps the writer's line
// feeds. The temporary sequence is gone after the run, and so is the document's temporary file; a
// request that could not be converted keeps the temporary sequence with the lines converted before
// the failure.
TEST(ProgramOnWindows, RequestRunsThroughTextFiles) {
  Simulator sim("tcp");
  const std::string subtotal = R"({"className": "ConsultarSubtotal"})";
  const struct {
    const char* Name;
    std::string Request;
    int Exit;
    std::string Kept;  // the temporary sequence; "-" for none
  } cases[] = {
      {"converted", R"({"Pedido": {"Comandos": [)" + subtotal + ", " + subtotal + "]}}", 0, "-"},
      {"broken", R"({"Pedido": {"Comandos": [)" + subtotal + R"(, "sleep 1", {"className": "NoExiste"}]}})", 1,
       SUBTOTAL + "\r\n..sleep 1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WorkDir dir;
    ProgramTest::WriteFile(dir.Path / "req.json", c.Request);
    Process p(VEXA_TEST_PROGRAM, {"ethernet", "127.0.0.1:" + sim.Port, "req.json"}, dir.Path);
    EXPECT_EQ(c.Exit, p.Wait()) << p.Out() << p.Err();
    EXPECT_EQ(c.Kept != "-", std::filesystem::exists(dir.Path / "command.fromjson"));
    if (c.Kept != "-") {
      EXPECT_EQ(c.Kept, ProgramTest::ReadFile(dir.Path / "command.fromjson"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path / "answer.json.tmp"));
    if (c.Exit != 0) continue;
    EXPECT_FALSE(std::filesystem::exists(dir.Path / "answer"));
    const std::string document = ProgramTest::ReadFile(dir.Path / "answer.json");
    const std::string answer = "\"CantidadItems\": \"\"";
    const std::size_t first = document.find(answer);
    EXPECT_NE(std::string::npos, first) << document;
    EXPECT_NE(std::string::npos, document.find(answer, first + 1)) << document;
    // No carriage return, neither as a byte nor as a field's escaped character.
    EXPECT_EQ(std::string::npos, document.find('\r')) << document;
    EXPECT_EQ(std::string::npos, document.find("\\r")) << document;
    EXPECT_EQ(0u, document.find("{\n\t\"Pedido\":\n")) << document;
  }
}

// Three stray bytes before the ACK of AbrirCajonDinero ("{"), then two status queries ("*"): the
// sequence completes, and no frame goes out more than twice.
TEST(ProgramOnWindows, StrayBytesBeforeAnAckFailNoCommand) {
  Simulator sim("tcp", {"--stray", "7B=3"});
  WorkDir dir;
  ProgramTest::WriteFile(dir.Path / "s", "{\n*\n*\n");
  Process p(VEXA_TEST_PROGRAM, {"ethernet", "127.0.0.1:" + sim.Port, "s"}, dir.Path);
  EXPECT_EQ(0, p.Wait()) << p.Out() << p.Err();
  EXPECT_NE(std::string::npos, p.Out().find("Secuencia en \"s\" ejecutada con éxito total.\n"_cp437)) << p.Out();
  // printer_sim's lines: "<< 7B [37] ...", with " again" after the number for a frame written again.
  std::vector<std::string> codes;
  std::map<std::string, unsigned> written;
  std::istringstream lines(sim.Log());
  for (std::string l; std::getline(lines, l);) {
    if (l.rfind("<< ", 0) != 0) continue;
    const std::size_t open = l.find('['), close = l.find(']');
    ++written[l.substr(open + 1, close - open - 1)];
    if (l.compare(close + 1, 6, " again") != 0) codes.push_back(l.substr(3, 2));
  }
  std::vector<std::string> expected = STARTUP;
  expected.insert(expected.end(), {"7B", "2A", "2A"});
  EXPECT_EQ(expected, codes) << sim.Log();
  for (const auto& [sequence, times] : written) EXPECT_LE(times, 2u) << "frame " << sequence << "\n" << sim.Log();
}

}  // namespace
