// The program's entry and everything before the menu or a sequence takes over: registration of
// both libraries, the command line, the information queries, the connection, the protocol and the
// printer interface, the three start-up commands, the "force" override and the engine check.
#pragma once

#include <cstdint>
#include <string>

namespace VexaTest {

// The steps of the program; returns its exit code.
int Main(int argc, char** argv);

// The usage text on standard error; ends the process with status 1.
[[noreturn]] void Usage(const char* program);

// The highest protocol level of any field of the catalogue.
std::uint32_t GetTestVersion();

// Whether some catalogue command or option names the engine version.
bool IsVersionSupported(const std::string& engine);

}  // namespace VexaTest
