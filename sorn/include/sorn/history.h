// The line editor's standard key handler: per-prompt history recalled with the arrows, completion
// of the last word on TAB, and the history of every prompt kept in one JSON file.
//
// The file is a root object of arrays of strings, one array per prompt named by the prompt text,
// newest entry first: {"Archivo: ": ["b.txt"], "Opcion: ": ["3", "1"]}. It is rewritten whole
// through a temporary file in the same folder, so a failed write leaves the old file as it was.
// Neither is ever waited on: a history or a temporary file that is no regular file (a named pipe, a
// device) is left alone, and the entries are kept for the run only.
//
// One thread edits lines: the settings and the histories are not locked.
#pragma once

#include <sorn/console.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Sorn::Console::History {

struct Parameters {
  // Candidates for the last of the words of the line; the handler keeps those that begin with it.
  using ArgumentCompletionFunction = std::list<std::string> (*)(const Parameters& parameters,
                                                                const std::vector<std::string>& words);

  Parameters();

  ArgumentCompletionFunction ArgumentCompletion;  // null: TAB completes nothing
  bool CaseInsensitive;
  // Several matches are listed and their common beginning completed; off: each TAB puts the
  // next match in place.
  bool PrintPartialMatches;
  bool AddSeparatorAfterMatch;
  bool SaveHistoryOnFile;
  std::uint32_t MaxHistoryLinesOnFile;  // per prompt
  std::string HistoryFilename;          // on the PRIMARY file system
  std::string FilenameWildcard;
  std::string Separator;

  // The entries of the last word's directory ("." when it names none) other than "." and "..":
  // directories always, with the path separator after them, other files when they match
  // FilenameWildcard; each as the word's directory part followed by the entry's name.
  static std::list<std::string> AutocompleteFiles(const Parameters& parameters,
                                                  const std::vector<std::string>& words);
};

// The settings the handler applies from its next key on.
void SetParameters(const Parameters& parameters);
Parameters GetParameters();

// The SpecialKeyHandler for ReadLine.
RetValues KeyHandler(KeyClass key, char c, const std::string& prompt, std::string& line);

}  // namespace Sorn::Console::History
