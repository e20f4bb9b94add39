// The run of a sequence file: a plain file of command lines and directives, or an XML or JSON
// request converted into one first.
#pragma once

#include <string>

namespace VexaTest {

// Runs the sequence file unattended; with WithAnswer its answers are kept in the answers file (and
// for a request, converted into its answers document). True when it ran to its last line.
bool ReadMacro(const std::string& Filename, bool WithAnswer);

}  // namespace VexaTest
