// The file that an "include" line of a sequence file runs.
#pragma once

#include <string>

namespace VexaTest {

// A name that starts at a root runs as it stands: one beginning with the path separator or "/",
// and on Windows (backslash paths) also one with a drive letter ("C:\dir\file", "C:file"); a UNC
// name (\\server\share\...) begins with the separator. Any other name is taken in the folder of
// the including file, whose name is as it was run.
std::string IncludePath(const std::string& including, const std::string& name);

}  // namespace VexaTest
