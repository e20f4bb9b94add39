// Key handlers for the line editor that let only the characters of one value form through: a
// refused key is dropped, Escape leaves the line, every other special key is the editor's own.
#pragma once

#include <string>

#include <sorn/console.h>

namespace VexaTest {

// Digits only.
Sorn::Console::RetValues IntegerKeyHandler(Sorn::Console::KeyClass Class, char Key, const std::string& Prompt,
                                           std::string& Line);
// Digits; "-" first; one "." or "," while the line holds no ".".
Sorn::Console::RetValues DoubleKeyHandler(Sorn::Console::KeyClass Class, char Key, const std::string& Prompt,
                                          std::string& Line);
// AAMMDD, a valid date once complete.
Sorn::Console::RetValues DateKeyHandler(Sorn::Console::KeyClass Class, char Key, const std::string& Prompt,
                                        std::string& Line);
// AAAAMMDD, a valid date once complete.
Sorn::Console::RetValues LongDateKeyHandler(Sorn::Console::KeyClass Class, char Key, const std::string& Prompt,
                                            std::string& Line);
// HHMMSS, a valid time once complete.
Sorn::Console::RetValues TimeKeyHandler(Sorn::Console::KeyClass Class, char Key, const std::string& Prompt,
                                        std::string& Line);

}  // namespace VexaTest
