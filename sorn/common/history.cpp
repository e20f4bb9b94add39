// The line editor's history and completion handler, with the history file of every prompt.
#include <sorn/history.h>

#include <sorn/ascii.h>
#include <sorn/error.h>
#include <sorn/file_driver.h>
#include <sorn/file_system.h>
#include <sorn/json.h>
#include <sorn/ssplit.h>

#include <algorithm>
#include <map>
#include <memory>

namespace Sorn::Console::History {

namespace {

// The state of one prompt.
struct Context {
  Parameters Settings;
  std::vector<std::string> Entries;  // newest first
  bool Browsing = false;
  std::size_t BrowsePos = 0;
  std::vector<std::string> Matches;  // held while cycling through them
  std::size_t MatchPos = 0;
  std::size_t CycledWord = 0;  // index of the word being cycled
};

using Histories = std::map<std::string, std::vector<std::string>>;

Parameters& Current() {
  static Parameters p;
  return p;
}

std::map<std::string, Context>& Contexts() {
  static std::map<std::string, Context> contexts;
  return contexts;
}

// Reads the history file: the entries of prompt, or of every prompt when all is set (prompt is
// then not used). Every save rewrites the file from what was read, so a part the file should not
// hold (a pair, an object, a nested array, a name longer than the reader takes, a syntax error
// inside an entry) is passed over whole and the entries after it are kept. False when the name
// reaches a file that is not a regular one (a FIFO, a device, a folder): it is no history, and
// nothing may take its place.
bool Load(const std::string& fileName, bool all, const std::string& prompt, Histories& into) {
  Driver::EncodedFileReader file(fileName.c_str());
  if (!file.OK()) return true;
  if (!file.Regular()) return false;
  JSON::Reader reader(&file);
  auto token = std::make_unique<JSON::Reader::Token>();
  bool root = false;
  bool take = false;      // the elements read go to current
  bool skipping = false;  // passing over a bad part, up to its last token,
  unsigned skipTo = 0;    // which leaves this depth
  bool reported = false;
  auto skip = [&](unsigned depth) {
    skipping = true;
    skipTo = depth;
  };
  auto malformed = [&] {
    if (!reported) ErrorPrint("Malformed history file.\n");
    reported = true;
  };
  std::string current;
  for (;;) {
    if (!reader.GetToken(*token)) {
      // The end of the input (what was read is kept), or a fault before the root: nothing to keep.
      if (Error::GetLastError().Error != Error::JSON_SYNTAX_ERROR || !root) return true;
      // The reader goes on after the fault, which is passed over with the rest of its entry.
      skip(1);
      take = false;
      continue;
    }
    const unsigned depth = reader.GetDepth();
    if (skipping) {
      if (token->Type == JSON::Reader::OPEN_OBJECT || token->Type == JSON::Reader::OPEN_ARRAY || depth > skipTo)
        continue;
      skipping = false;
      if (depth == 0) return true;  // the root closed
      continue;
    }
    switch (token->Type) {
      case JSON::Reader::OPEN_OBJECT:
        if (root) {
          malformed();
          skip(depth - 1);
        }
        root = true;
        break;
      case JSON::Reader::OPEN_ARRAY:
        if (depth == 2) {
          current = token->Name;
          take = all || current == prompt;
          break;
        }
        // A top-level array is no history, an array inside an entry no entry.
        if (root) malformed();
        skip(depth - 1);
        break;
      case JSON::Reader::ELEMENT:
        if (take) into[current].push_back(token->Value);
        break;
      case JSON::Reader::CLOSE_ARRAY:
        if (!all && take) return true;
        take = false;
        break;
      case JSON::Reader::CLOSE_OBJECT:
        return true;
      case JSON::Reader::PAIR:
        malformed();
        break;
    }
  }
}

// Writes every prompt's entries, at most max of each, newest first, to a temporary file beside
// the history file and puts it in the old one's place only once it is whole.
void Save(const std::string& fileName, const Histories& histories, std::uint32_t max) {
  const std::string temporary = fileName + ".tmp";
  bool ok;
  {
    Driver::EncodedFileWriter file(temporary.c_str());
    // A FIFO or a device there is not ours: it is left as it is, and never takes the history's place.
    if (!file.OK() || !file.Regular()) return;
    JSON::Writer writer(&file);
    ok = writer.OpenObject();
    for (const auto& [prompt, entries] : histories) {
      if (!ok) break;
      // A name the reader refuses would cost every prompt after it at the next load: such a
      // prompt keeps its entries for the run only.
      if (prompt.size() > JSON::Reader::MAX_NAME) continue;
      ok = writer.OpenArray(prompt.c_str());  // the writer escapes names
      const std::size_t n = std::min<std::size_t>(entries.size(), max);
      for (std::size_t i = 0; ok && i < n; ++i) ok = writer.Element(entries[i].c_str());
      ok = ok && writer.CloseArray();
    }
    ok = ok && writer.CloseObject();  // flushes
  }
  if (ok) {
    // Open for writing: some systems flush only a file they may write.
    File written;
    ok = written.open_without_waiting(FileSystem::PRIMARY, temporary.c_str(), O_WRONLY) && written.sync();
  }
  if (!ok || FileSystem::rename(temporary.c_str(), fileName.c_str(), FileSystem::PRIMARY) != 0)
    FileSystem::remove(temporary.c_str(), FileSystem::PRIMARY);
}

Context& Find(const std::string& prompt) {
  auto& contexts = Contexts();
  auto found = contexts.find(prompt);
  if (found == contexts.end()) {
    found = contexts.emplace(prompt, Context()).first;
    const Parameters& p = Current();
    if (p.SaveHistoryOnFile) {
      Histories loaded;
      Load(p.HistoryFilename, false, prompt, loaded);
      found->second.Entries = std::move(loaded[prompt]);
    }
  }
  found->second.Settings = Current();
  return found->second;
}

void Record(const std::string& prompt, Context& c, const std::string& line) {
  if (line.empty() || (!c.Entries.empty() && c.Entries.front() == line)) return;
  c.Entries.insert(c.Entries.begin(), line);
  c.Browsing = false;
  if (!c.Settings.SaveHistoryOnFile) return;
  Histories all;
  // A history that is no regular file is left alone: the entries stay for the run.
  if (!Load(c.Settings.HistoryFilename, true, std::string(), all)) return;
  all[prompt] = c.Entries;
  Save(c.Settings.HistoryFilename, all, c.Settings.MaxHistoryLinesOnFile);
}

std::string Upper(std::string text) {
  ASCII::ToUpper(text.data());
  return text;
}

// The last occurrence of word in the line and everything after it become text.
void PutInPlace(std::string& line, const std::string& word, const std::string& text) {
  const std::size_t at = line.rfind(word);
  line.replace(at == std::string::npos ? line.size() : at, std::string::npos, text);
}

// Lists the matches below the line, in columns as wide as the widest.
void List(const std::vector<std::string>& matches) {
  std::size_t column = 0;
  std::size_t total = 0;
  for (const std::string& m : matches) {
    column = std::max(column, m.size() + 1);
    total += m.size() + 1;
  }
  unsigned width = 0;
  unsigned height = 0;
  // A terminal that cannot say or says 0 is taken as 80 columns.
  if (!GetConsoleSize(width, height) || width == 0) width = 80;
  // A name as wide as the screen still gets a row of its own.
  const std::size_t perRow = std::max<std::size_t>(width / column, 1);
  const bool breakRows = width % column != 0;

  Print("\n\n");
  const bool oneRow = total < width;
  std::size_t inRow = 0;
  for (const std::string& m : matches) {
    if (oneRow) {
      Print(m + " ");
      continue;
    }
    Print(m + std::string(column - m.size(), ' '));
    if (++inRow == perRow) {
      inRow = 0;
      if (breakRows) Print("\n");
    }
  }
  if (oneRow || inRow != 0) Print("\n");
  Print("\n");
}

RetValues Complete(Context& c, std::string& line) {
  const Parameters& p = c.Settings;
  if (p.ArgumentCompletion == nullptr) return Unchanged;
  std::vector<std::string> words = ssplit(line, p.Separator);
  if (words.empty() || (!p.Separator.empty() && !line.empty() && line.back() == p.Separator[0]))
    words.emplace_back();
  const std::string separator = p.AddSeparatorAfterMatch ? p.Separator : std::string();

  if (!p.PrintPartialMatches && !c.Matches.empty() && c.CycledWord < words.size()) {
    c.MatchPos = (c.MatchPos + 1) % c.Matches.size();
    PutInPlace(line, words[c.CycledWord], c.Matches[c.MatchPos] + separator);
    return Changed;
  }

  const std::string& last = words.back();
  const std::string key = p.CaseInsensitive ? Upper(last) : last;
  std::vector<std::string> matches;
  for (const std::string& candidate : p.ArgumentCompletion(p, words)) {
    if (candidate.size() < last.size()) continue;
    const std::string begin = candidate.substr(0, last.size());
    if ((p.CaseInsensitive ? Upper(begin) : begin) == key) matches.push_back(candidate);
  }
  c.Matches.clear();
  if (matches.empty()) return Unchanged;

  if (matches.size() == 1) {
    PutInPlace(line, last, matches.front() + separator);
    return Changed;
  }
  if (!p.PrintPartialMatches) {
    c.CycledWord = words.size() - 1;
    c.MatchPos = 0;
    c.Matches = std::move(matches);
    PutInPlace(line, last, c.Matches.front() + separator);
    return Changed;
  }

  List(matches);
  std::size_t common = matches.front().size();
  for (const std::string& m : matches) {
    std::size_t i = 0;
    while (i < common && i < m.size() && m[i] == matches.front()[i]) ++i;
    common = i;
  }
  const std::string prefix = matches.front().substr(0, common);
  if (prefix == line) return Unchanged;
  PutInPlace(line, last, prefix);
  return Changed;
}

}  // namespace

Parameters::Parameters()
    : ArgumentCompletion(AutocompleteFiles),
      CaseInsensitive(true),
      PrintPartialMatches(true),
      AddSeparatorAfterMatch(true),
      SaveHistoryOnFile(false),
      MaxHistoryLinesOnFile(100),
      HistoryFilename("history"),
      FilenameWildcard(FileSystem::match_all_files()),
      Separator(" ") {}

std::list<std::string> Parameters::AutocompleteFiles(const Parameters& parameters,
                                                     const std::vector<std::string>& words) {
  std::list<std::string> candidates;
  const std::string word = words.empty() ? std::string() : words.back();
  const std::string directory = word.substr(0, FileSystem::basename(word.c_str()) - word.c_str());
  const std::string searched = directory.empty() ? std::string(".") : directory;
  Error::OK();
  const char* name = FileSystem::get_first_file(searched.c_str(), FileSystem::PRIMARY);
  // A folder that two folders answer to is none to list: the bell says so, as the editor's does for
  // a key it refuses; the name entered gets the message.
  if (name == nullptr && Error::GetLastError().Error == Error::IO_AMBIGUOUS_NAME) Print("\a");
  for (; name != nullptr; name = FileSystem::get_next_file()) {
    const std::string entry = name;
    if (entry == "." || entry == "..") continue;
    const std::string path = directory + entry;
    if (FileSystem::isdir(path.c_str(), FileSystem::PRIMARY))
      candidates.push_back(path + FileSystem::slash());
    else if (FileSystem::match_filename(entry.c_str(), parameters.FilenameWildcard.c_str(),
                                        parameters.CaseInsensitive))
      candidates.push_back(path);
  }
  return candidates;
}

void SetParameters(const Parameters& parameters) { Current() = parameters; }

Parameters GetParameters() { return Current(); }

RetValues KeyHandler(KeyClass key, char, const std::string& prompt, std::string& line) {
  Context& c = Find(prompt);
  switch (key) {
    case ENTER:
      Record(prompt, c, line);
      c.Matches.clear();
      c.Browsing = false;
      return Success;
    case ESCAPE:
    case BREAK:
      c.Matches.clear();
      c.Browsing = false;
      return Abort;
    case ARROW_UP:
      if (c.Entries.empty()) return Unchanged;
      if (!c.Browsing) {
        c.Browsing = true;
        c.BrowsePos = 0;
      } else if (c.BrowsePos + 1 < c.Entries.size()) {
        ++c.BrowsePos;
      }
      line = c.Entries[c.BrowsePos];
      c.Matches.clear();
      return Changed;
    case ARROW_DOWN:
      if (c.Entries.empty() || !c.Browsing) return Unchanged;
      c.Matches.clear();
      if (c.BrowsePos == 0) {
        c.Browsing = false;
        line.clear();
        return Changed;
      }
      --c.BrowsePos;
      line = c.Entries[c.BrowsePos];
      return Changed;
    case TAB:
      return Complete(c, line);
    default:
      c.Matches.clear();
      return Unchanged;
  }
}

}  // namespace Sorn::Console::History
