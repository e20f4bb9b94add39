// Request and answers documents, converted without touching a file: the commands and directives of
// an XML or JSON request become sequence lines, and the lines of an answers file become the
// answers document. Opening, writing and removing the files is the program's business.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <sorn/generic_data_format.h>
#include <vexa_test/line_format.h>

namespace VexaTest {

// Keeps one sequence line (given without its line end); false, with the current error set, when
// it could not.
using LineSink = std::function<bool(std::string_view line)>;

// Reads the whole request and gives write each member of its lists, in document order: a command
// object as its command line, a plain element as ".." and its text. RootTag gets the name of the
// root object. False, with the current error set, for a document that is broken or cut short, a
// command that is none, a value holding a line end or FS, a line longer than MAX_LINE (the error
// names Request, the request's name, and the field), or a line that write refused; the lines
// given before stay given.
bool RequestToLines(Sorn::GenericDataFormat::Reader& r, const char* Request, std::string& RootTag,
                    const LineSink& write);

// The answers document: BeginAnswers opens the root object RootTag and its list "Respuestas",
// WriteAnswer adds the object of one answers line (cut at its first CR), EndAnswers closes both.
// Begin and End are false, with the writer's error, when a write fails.
bool BeginAnswers(Sorn::GenericDataFormat::Writer& w, const std::string& RootTag);
bool EndAnswers(Sorn::GenericDataFormat::Writer& w);

enum AnswerResults {
  ANSWER_WRITTEN,
  ANSWER_INCOMPLETE,       // no code byte, or not both status words: nothing written
  ANSWER_UNKNOWN_COMMAND,  // a code that names no command: nothing written
  ANSWER_NOT_WRITTEN,      // the writer failed, its error current
};
AnswerResults WriteAnswer(Sorn::GenericDataFormat::Writer& w, std::string_view line);

}  // namespace VexaTest
