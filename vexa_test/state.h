// The console's program-wide state: what the printer reported about itself, the console's own copy
// of the catalogue, the printer interface, the connection text, the last command sent, the mode
// flags of sequences, the answers file and the menu layout; and the run context: what a run keeps
// from one command, line or key to the next.
//
// Everything runs on the program's one thread (the protocol's event handler included), so nothing
// here is locked. The state is created on first use and destroyed at process exit; the printer
// interface is never destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sorn/debug_transports.h>
#include <sorn/system.h>
#include <vexa/data_container.h>
#include <vexa/test_structures.h>
#include <vexa_test/sequence_line.h>

#include "text_files.h"

namespace Vexa {
class TrelkHTTPProtocol;
}
namespace Vexa::Argentina::RG3561 {
class ImpresoraFiscalBasica;
}

namespace VexaTest {

using Vexa::Test::Command;

// What the connected printer reported at start-up, possibly overridden by the "force" words.
struct PrinterVersion {
  std::string Model;           // brand, one blank, version, as shown in the menu header (Visible)
  std::uint32_t Protocol = 0;  // fields of a higher level are neither asked for nor shown
  std::string EngineVersion;   // commands and options naming other engines are not offered
};

// One command as it was sent.
struct CommandAndFields {
  Vexa::Test::Command Command;
  Vexa::TrelkDataContainer Fields{0};
};

// A menu entry that is not a printer command: run when the typed text equals Option exactly.
using InternalFunction = void (*)();
struct InternalOption {
  const char* Name;
  const char* Option;
  InternalFunction Function;
};
// The menu's internal options, in menu order.
std::span<const InternalOption> InternalOptions();

// One line of the menu, as drawn.
struct Entry {
  std::string Line;
  bool Title = false;  // group titles and the internal-options title
};

// One screen of the menu; its first entry is always a title.
struct Page {
  std::uint32_t Number = 0;
  std::vector<Entry> Entries;
};

// History file of every prompt that keeps a history.
inline constexpr const char* VEXA_TEST_HISTORY = "vexa_test.hst";
// The answers file of a sequence run from the command line.
inline constexpr const char* AnswerFilename = "answer";
// Screen rows without menu entries: the header, the separator and the prompt.
inline constexpr std::uint32_t RESERVED_LINES = 3;

struct LoopInformation {
  std::size_t StartLine;  // the "beginloop" line, in Lines
  std::uint32_t Iteration = 0;
};

// One sequence file being run. A file runs as it is read, so that a long file takes no more memory
// than a short one: only the lines a loop goes back to are kept.
struct ExecutionLevel {
  explicit ExecutionLevel(std::string filename) : Filename(std::move(filename)) {}
  std::string Filename;
  std::vector<LoopInformation> Loop;  // innermost last
  LineReader Reader;
  bool Reading = false;  // lines are still to be read from Reader
  SequenceParser Parser;
  // Lines read and kept, comments left out, in file order: from the first open loop's "beginloop"
  // on, or every line of a file that cannot be read twice (then Reading is false).
  std::deque<SequenceLine> Lines;
  std::size_t Kept = 0;  // what Lines cost
  SequenceLine Read;     // the line just read, when nothing is kept
};

// What a run keeps from one command, line or key to the next, beside the console's state: all of
// it lives as long as the process, as each piece did where it was used.
struct RunContext {
  // One level per sequence file being run, outermost first. A list keeps each level in place while
  // the files it includes are pushed and popped above it.
  std::list<ExecutionLevel> SequenceLevels;
  // The operator chose the automatic mode during an earlier run of the current series.
  bool LastWasUnattended = false;
  // When the keyboard was last looked at for Escape; none yet while unset.
  std::optional<Sorn::System::TimeMark> LastLook;
  // The secret typed so far at a secret field's prompt (the editor's own line holds asterisks).
  std::string SecretText;
  // The operations log: created by the first L and kept, as the trace channel may hold it.
  std::unique_ptr<Sorn::Debug::TransportFile> LogFile;
  // The console trace of the command line's trace option: never destroyed, as the trace channel
  // may use it until the process ends.
  Sorn::Debug::TransportPrintF* ConsoleTrace = nullptr;
  // Storage that serves every line, so that a long run allocates nothing per line.
  std::string AnswerLine;                      // the answers-file line being written
  std::string ScreenLine;                      // a line of fields being drawn
  std::string SequenceText;                    // the sequence line being read
  Vexa::TrelkDataContainer SequenceFields{0};  // the fields of the sequence's command line
};

struct ConsoleState {
  // Group name -> its commands; filled on first need, replaced before a command-line sequence.
  Vexa::Test::GroupsOfCommands CommandsByGroup;
  // Command code -> its command in CommandsByGroup (null for none), built with each copy.
  std::array<const Command*, 256> CommandsByCode{};
  // Menu code -> the command offered under it.
  std::map<std::uint32_t, Vexa::Test::Command> CommandsByOption;
  PrinterVersion CurrentPrinterVersion;
  // Connection text of the menu header and the connection failures.
  std::string Target;
  // The last command that the menu, a sequence or a repetition sent or tried to send.
  CommandAndFields LastCommand;
  // Open only while a run keeps its answers; one line per answer.
  LineWriter AnswerFile;
  // A line of this run's answers could not be written: the run fails.
  bool AnswerFileFailed = false;
  std::vector<Page> Pages;
  // Option names offered for completion at the enumeration or bit-field prompt being asked.
  std::vector<std::string> CurrentOptions;
  // Lines recorded while recording a sequence.
  std::vector<std::string> MacroCommands;
  Vexa::Argentina::RG3561::ImpresoraFiscalBasica* Impresora = nullptr;
  // The HTTP protocol when it is the connection: its tries and time-out are set before each command.
  Vexa::TrelkHTTPProtocol* Http = nullptr;
  bool InMacro = false;          // menu commands are recorded instead of sent
  bool Unattended = false;       // a sequence runs: the waiting state is polled without asking
  bool IgnoreErrors = false;     // a sequence goes on after a failed command
  bool ThereWereErrors = false;  // a command of the sequence failed
  std::uint32_t Width = 0;       // console columns and rows the menu was built for
  std::uint32_t Height = 0;
  std::uint32_t CurrentPage = 0;
  // Last, so destroyed first at exit: its pieces were made after the rest of the console's state.
  RunContext Run;
};

ConsoleState& State();

// Replaces CommandsByGroup by a fresh copy of the catalogue.
void FetchCatalogue();
// Fetches the catalogue when CommandsByGroup is empty.
void LoadCatalogue();

// The catalogue command whose name is that of the command code (the first in catalogue order);
// null when none is.
const Command* GetCommand(unsigned char CmdOp);

}  // namespace VexaTest
