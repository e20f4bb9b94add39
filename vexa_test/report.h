// Messages that several parts of the program print alike.
#pragma once

#include <string>

namespace VexaTest {

// The calling thread's current error as "text: context" and a line end, its control characters
// shown as \xNN.
void Error();
// Whether the current error is a name that two files answer to, which is no missing file.
bool AmbiguousName();

// The end of a sequence run: its success, total or partial (ThereWereErrors), or its failure.
void SequenceOutcome(const std::string& Filename, bool ok);

}  // namespace VexaTest
