#include "menu.h"

#include <algorithm>
#include <cstdlib>

#include <sorn/ascii.h>
#include <sorn/cp437.h>
#include <sorn/file_system.h>

#include <vexa_test/line_format.h>

#include "field_entry.h"
#include "menu_pages.h"
#include "state.h"
#include "waiting.h"

namespace VexaTest {

namespace {

using Sorn::Console::KeyClass;
using Sorn::Console::RetValues;
using Sorn::ASCII::IsHexDigit;

Sorn::Console::History::Parameters PromptParameters() {
  Sorn::Console::History::Parameters p;
  p.CaseInsensitive = true;
  p.PrintPartialMatches = false;
  p.AddSeparatorAfterMatch = false;
  p.SaveHistoryOnFile = true;
  p.HistoryFilename = VEXA_TEST_HISTORY;
  p.Separator = " ";
  return p;
}

// Every menu line that holds the key, titles excepted, each printed by itself.
void Search(const std::string& key) {
  const std::locale loc;
  for (const Page& page : State().Pages)
    for (const Entry& entry : page.Entries)
      if (!entry.Title && ifind(entry.Line, key, loc) != std::string::npos) Sorn::Console::PrintLine(entry.Line);
}

// Runs the typed option; false when field entry was left, so that the menu returns at once.
bool RunOption(const std::string& option) {
  ConsoleState& s = State();
  for (const InternalOption& internal : InternalOptions()) {
    if (option == internal.Option) {
      internal.Function();
      return true;
    }
  }
  std::uint32_t code = 0;
  const auto found = ParseOptionCode(option, code) ? s.CommandsByOption.find(code) : s.CommandsByOption.end();
  if (found == s.CommandsByOption.end()) {
    Sorn::Console::Print("Opción no reconocida\n"_cp437);
    return true;
  }
  const Command& command = found->second;
  Vexa::TrelkDataContainer fields(0);
  if (!DoCommandFields(command, fields, true)) return false;
  if (s.InMacro) {
    s.MacroCommands.push_back(ToString(fields));
  } else {
    s.LastCommand = CommandAndFields{command, fields};
    Execute(command, fields, 0);
  }
  return true;
}

}  // namespace

bool ParseOptionCode(const std::string& text, std::uint32_t& code) {
  // Read as the hexadecimal reader reads it: blanks, a sign, a 0x prefix, then digits up to the
  // first other character. Leading zeros hold nothing; more than eight digits hold too much.
  std::size_t i = 0;
  while (i < text.size() && std::string_view(" \t\n\v\f\r").find(text[i]) != std::string_view::npos) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && IsHexDigit(text[i + 2]))
    i += 2;
  while (i < text.size() && text[i] == '0') ++i;
  std::size_t digits = 0;
  while (i + digits < text.size() && IsHexDigit(text[i + digits])) ++digits;
  if (digits > 8) return false;
  code = static_cast<std::uint32_t>(Sorn::ASCII::FromHex(text.c_str()) & 0xFFFFFFFFul);
  return true;
}

std::size_t ifind(const std::string& str1, const std::string& str2, const std::locale& loc) {
  if (str1.empty()) return std::string::npos;
  const auto found = std::search(str1.begin(), str1.end(), str2.begin(), str2.end(), my_equal(loc));
  return found == str1.end() ? std::string::npos : static_cast<std::size_t>(found - str1.begin());
}

std::list<std::string> MenuCompletionFunction(const Sorn::Console::History::Parameters&,
                                              const std::vector<std::string>&) {
  return {};
}

void SetMenuOptions() {
  auto p = PromptParameters();
  p.ArgumentCompletion = MenuCompletionFunction;
  Sorn::Console::History::SetParameters(p);
}

void SetChooseFileOptions() {
  auto p = PromptParameters();
  p.ArgumentCompletion = Sorn::Console::History::Parameters::AutocompleteFiles;
  p.FilenameWildcard = Sorn::FileSystem::match_all_files();
  Sorn::Console::History::SetParameters(p);
}

RetValues MenuKeyHandler(KeyClass Class, char Key, const std::string& Prompt, std::string& Line) {
  ConsoleState& s = State();
  const auto pages = static_cast<std::uint32_t>(s.Pages.size());
  switch (Class) {
    case Sorn::Console::PAGE_UP:
      if (pages != 0) s.CurrentPage = s.CurrentPage == 0 ? pages - 1 : s.CurrentPage - 1;
      ShowCurrentPage();
      return Sorn::Console::Unchanged;
    case Sorn::Console::PAGE_DOWN:
      if (pages != 0) s.CurrentPage = s.CurrentPage + 1 >= pages ? 0 : s.CurrentPage + 1;
      ShowCurrentPage();
      return Sorn::Console::Unchanged;
    case Sorn::Console::ESCAPE: return Sorn::Console::Abort;
    default: return Sorn::Console::History::KeyHandler(Class, Key, Prompt, Line);
  }
}

void RunMenu() {
  ConsoleState& s = State();
  unsigned width = 0;
  unsigned height = 0;
  if (!Sorn::Console::GetConsoleSize(width, height)) {
    Sorn::Console::ErrorPrint("Error de consola\n");
    std::exit(1);
  }
  // A terminal that knows no size, or one without room for the header, the separator and the
  // prompt. Down to that the pages follow the rows: on a very short console a page may hold a title
  // alone, and a title with an option that need more rows than a page has scroll.
  if (width == 0 || height < RESERVED_LINES) {
    width = 80;
    height = 24;
  }
  s.Width = width;
  s.Height = height;
  CalculatePages();
  s.CurrentPage = 0;

  for (;;) {
    ShowCurrentPage();
    SetMenuOptions();
    std::string option;
    if (!Sorn::Console::ReadLine(option, "Opción: "_cp437, MenuKeyHandler)) break;
    if (!option.empty() && option[0] == '/') {
      Search(option.substr(1));
      Sorn::Console::WaitAnyKey();
      continue;
    }
    if (!RunOption(option)) continue;
    if (!s.InMacro) {
      Sorn::Console::Print("\nPresione una tecla para volver al menú de opciones.\n"_cp437);
      Sorn::Console::WaitAnyKey();
    }
  }
}

}  // namespace VexaTest
