/*
 * Builds the menu's pages from the loaded catalogue and draws them. CalculatePages walks
 * CommandsByGroup, numbers each command the engine supports, wraps it with WrapOption and fills
 * one Page through NewTitle, NewItem and NewPage while counting rows against the console height;
 * it also refills CommandsByOption for the menu's lookups. ShowCurrentPage draws one stored page,
 * so Pages must be built first; with none it only clears the screen.
 */
#include "menu_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <sorn/console.h>
#include <sorn/cp437.h>
#include <sorn/ssplit.h>
#include <sorn/types.h>

namespace VexaTest {

namespace {

constexpr const char* TAB = "    ";
constexpr std::uint32_t NO_NUMBER = 0xFFFFFFFF;

// An empty version set offers the command on every engine; otherwise it must hold the current
// engine version.
bool OfferedOnEngine(const Vexa::Test::VersionSet& versions) {
  return versions.empty() || versions.count(State().CurrentPrinterVersion.EngineVersion) != 0;
}

// The option's lines: the code prefix, then the description's words, wrapped before a word that
// would pass the last column. A word wider than a whole line stands alone on its own line.
std::vector<std::string> WrapOption(std::uint32_t option, const std::string& description) {
  char prefix[32];
  // Option 0x11 gives the prefix "    11 - ", a margin of 9 columns, so on 80 columns 71 remain
  // for words.
  std::snprintf(prefix, sizeof prefix, "%s%02x - ", TAB, static_cast<unsigned>(option));
  std::string buf = prefix;
  const long margin = static_cast<long>(buf.size());
  const long width = static_cast<long>(State().Width);
  long avail = width - margin;
  bool lineStart = true;
  std::vector<std::string> lines;
  for (const std::string& word : Sorn::ssplit(description)) {
    // The +1 reserves the separating blank even at a line's start; continuation lines are indented
    // by margin blanks.
    if (static_cast<long>(word.size()) + 1 > avail) {
      lines.push_back(buf);
      buf.assign(static_cast<std::size_t>(margin), ' ');
      avail = width - margin;
      lineStart = true;
    }
    if (!lineStart) {
      buf += ' ';
      --avail;
    }
    buf += word;
    avail -= static_cast<long>(word.size());
    lineStart = false;
  }
  // An empty description leaves only the prefix, so it yields no lines.
  if (static_cast<long>(buf.size()) > margin) lines.push_back(buf);
  return lines;
}

}  // namespace

std::uint32_t NewPage(Page& p) {
  // The page is copied before being cleared, so the caller keeps filling the same Page object.
  State().Pages.push_back(p);
  p.Number += 1;
  p.Entries.clear();
  return 0;
}

std::uint32_t NewTitle(Page& p, const std::string& Title, std::uint32_t Number) {
  Entry entry;
  entry.Title = true;
  if (Sorn::Types::IsSpecial(Number)) {
    entry.Line = Title;
  } else {
    char number[16];
    std::snprintf(number, sizeof number, "%x. ", static_cast<unsigned>(Number));
    entry.Line = number + Title;
  }
  p.Entries.push_back(std::move(entry));
  return 1;
}

std::uint32_t NewItem(Page& p, const std::vector<std::string>& Lines) {
  for (const std::string& line : Lines) p.Entries.push_back(Entry{line, false});
  return static_cast<std::uint32_t>(Lines.size());
}

std::uint32_t NewItem(Page& p, const std::string& Item) { return NewItem(p, std::vector<std::string>{Item}); }

void CalculatePages() {
  ConsoleState& s = State();
  s.Pages.clear();
  s.CommandsByOption.clear();
  LoadCatalogue();
  // The precondition of at least RESERVED_LINES rows keeps this unsigned subtraction from
  // wrapping.
  const std::uint32_t limit = s.Height - RESERVED_LINES;

  Page page;
  page.Number = 1;
  std::uint32_t lines = 1;
  std::uint32_t nOption = 1;
  bool firstTime = true;
  for (const auto& [group, commands] : s.CommandsByGroup) {
    // A title needs room for itself and one option line.
    if (lines + 2 >= limit) lines = NewPage(page);
    // Each group starts at the next multiple of 16, so nOption / 16 is its number and its options'
    // high hex digit: a first group of 20 commands takes 01..14, and the next starts at 0x20 under
    // title 2.
    const std::uint32_t menuOption = nOption / 16;
    lines += NewTitle(page, group, menuOption);
    for (const Vexa::Test::Command& command : commands) {
      // Skipped commands take no number.
      if (!OfferedOnEngine(command.Versions)) continue;
      const std::uint32_t currentOption = nOption++;
      const std::vector<std::string> newLines = WrapOption(currentOption, command.Description);
      // An option is never split between pages.
      if (lines + newLines.size() >= limit) {
        NewPage(page);
        // The group's title again, with the number it first showed.
        lines = NewTitle(page, group, menuOption);
      }
      lines += NewItem(page, newLines);
      s.CommandsByOption[currentOption] = command;
    }
    // The blank line drawn before the next title.
    if (!firstTime) lines += 1;
    firstTime = false;
    nOption = (nOption / 16 + 1) * 16;
  }

  const auto options = InternalOptions();
  if (!options.empty()) {
    const char* title = "Comandos internos";
    if (lines + 2 >= limit) lines = NewPage(page);
    lines += NewTitle(page, title, NO_NUMBER);
    for (const InternalOption& option : options) {
      if (lines + 1 >= limit) {
        NewPage(page);
        lines = NewTitle(page, title, NO_NUMBER);
      }
      lines += NewItem(page, std::string(TAB) + option.Option + " - " + option.Name);
    }
  }
  if (!page.Entries.empty()) s.Pages.push_back(page);
}

void ShowCurrentPage() {
  ConsoleState& s = State();
  Sorn::Console::ClearScreen();
  if (s.Pages.empty()) return;
  // An index left from a larger layout falls back to the first page.
  if (s.CurrentPage >= s.Pages.size()) s.CurrentPage = 0;

  char pageNumber[64];
  std::snprintf(pageNumber, sizeof pageNumber, "Página %u/%u"_cp437, static_cast<unsigned>(s.CurrentPage + 1),
                static_cast<unsigned>(s.Pages.size()));
  const std::string& model = s.CurrentPrinterVersion.Model;
  // On 80 columns with a 10-character target, an 8-character model and 10 characters of page text,
  // 52 blanks remain, split 26 and 26.
  long totalWidth = static_cast<long>(s.Width) - static_cast<long>(s.Target.size()) - static_cast<long>(model.size());
  const long pageLength = static_cast<long>(std::strlen(pageNumber));
  if (totalWidth >= pageLength + 3) {
    // Exactly Width columns: the terminal's own wrap starts the next line.
    totalWidth -= pageLength;
    const int padding1 = static_cast<int>(totalWidth / 2);
    const int padding2 = static_cast<int>(totalWidth - padding1);
    Sorn::Console::Print("%s%*s%s%*s%s", s.Target.c_str(), padding1, "", model.c_str(), padding2, "", pageNumber);
  } else {
    // Too narrow for the page text; narrower than target and model, no padding at all.
    const std::string padding(static_cast<std::size_t>(std::max(totalWidth, 0L)), ' ');
    Sorn::Console::PrintLine(s.Target + padding + model);
  }
  // Lines of exactly Width columns: on a console that wraps at once, a line end would add a row.
  Sorn::Console::PrintLine(std::string(s.Width, '-'));

  std::uint32_t nLines = 0;
  bool firstTitle = true;
  for (const Entry& entry : s.Pages[s.CurrentPage].Entries) {
    if (entry.Title) {
      if (!firstTitle) {
        Sorn::Console::Print(std::string("\n"));
        ++nLines;
      }
      firstTitle = false;
    }
    Sorn::Console::PrintLine(entry.Line);
    ++nLines;
  }
  // Blank rows put the prompt on the same row whatever the page holds.
  const std::uint32_t rows = s.Height > RESERVED_LINES ? s.Height - RESERVED_LINES : 0;
  if (nLines < rows) Sorn::Console::Print(std::string(rows - nLines, '\n'));
}

}  // namespace VexaTest
