// The line editor: one line edited in place after a prompt, on the console's keys and ANSI output.
#include <sorn/console.h>

namespace Sorn::Console {

namespace {

// Editing state of one call. The cursor counts from 1; line.size() + 1 is after the last character.
struct Editor {
  std::string& line;
  std::string promptLine;  // the prompt's last line, redrawn at every key
  std::size_t cursor = 1;
  bool insert = true;

  void Redraw() const {
    GotoCol(1);
    Print(promptLine + line);
    ClearEOL();
    GotoCol(static_cast<unsigned>(cursor + promptLine.size()));
  }

  // The editor's own handling of a key; true when the edit ends, with accepted set.
  bool Process(KeyClass key, char c, bool& accepted) {
    const std::size_t at = cursor - 1;
    switch (key) {
      case REGULAR_KEY:
        if (insert || at >= line.size())
          line.insert(at, 1, c);
        else
          line[at] = c;
        ++cursor;
        return false;
      case ENTER:
        accepted = true;
        return true;
      case ESCAPE:
      case BREAK:
        accepted = false;
        return true;
      case DELETE:
        if (at < line.size()) line.erase(at, 1);
        return false;
      case BACKSPACE:
        if (cursor > 1) {
          line.erase(at - 1, 1);
          --cursor;
        }
        return false;
      case ARROW_LEFT:
        if (cursor > 1) --cursor;
        return false;
      case ARROW_RIGHT:
        if (cursor <= line.size()) ++cursor;
        return false;
      case HOME:
        cursor = 1;
        return false;
      case END:
        cursor = line.size() + 1;
        return false;
      case INSERT:
        insert = !insert;
        return false;
      default:  // TAB, arrows up and down, pages: for the handler
        return false;
    }
  }
};

}  // namespace

bool ReadLine(std::string& line, const std::string& prompt, SpecialKeyHandler handler) {
  Editor e{line, prompt};
  const std::size_t lastBreak = prompt.rfind('\n');
  if (lastBreak != std::string::npos) {
    // Every line before the last is printed once; only the last is redrawn.
    std::size_t start = 0;
    while (start <= lastBreak) {
      const std::size_t end = prompt.find('\n', start);
      Print(prompt.substr(start, end - start) + "\n");
      start = end + 1;
    }
    e.promptLine = prompt.substr(lastBreak + 1);
  }

  bool accepted = false;
  for (bool done = false; !done;) {
    e.Redraw();
    char c = '\0';
    const KeyClass key = GetKey(c);
    if (key == FOREIGN_CHARACTER) {
      // Refused in every field: nothing typed turns into another character.
      Print("\a");
      continue;
    }
    if (handler != nullptr) {
      switch (handler(key, c, prompt, line)) {
        case Changed:
          e.cursor = line.size() + 1;
          continue;
        case Abort:
          accepted = false;
          done = true;
          continue;
        case Success:
          accepted = true;
          done = true;
          continue;
        case Discard:
          continue;
        default:
          break;
      }
    }
    // A handler may have shortened the line without saying so.
    if (e.cursor > line.size() + 1) e.cursor = line.size() + 1;
    done = e.Process(key, c, accepted);
  }
  Print("\n");

  const std::size_t keep = line.find_last_not_of(' ');
  line.erase(keep == std::string::npos ? 0 : keep + 1);
  return accepted;
}

}  // namespace Sorn::Console
