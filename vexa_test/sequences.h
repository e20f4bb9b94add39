// Sequences as the rest of the console uses them: the text line of a command container, and the
// run of a sequence file.
#pragma once

#include <string>

#include <vexa/data_container.h>

namespace VexaTest {

// The command line of a container: its code byte, then FS and each field's text.
std::string ToString(const Vexa::TrelkDataContainer& Fields);

// Runs the sequence file unattended; with WithAnswer its answers are kept in the answers file.
// True when it ran to its last line.
bool ReadMacro(const std::string& Filename, bool WithAnswer);

}  // namespace VexaTest
