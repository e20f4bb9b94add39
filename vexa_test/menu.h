// The menu loop: each pass draws the current page, reads an option at the prompt "Opción: " and
// runs it: a search of the menu lines ("/" and the text), an internal option (its exact code), or
// the hexadecimal code of a command, whose fields are then asked for and which is then sent (or
// recorded while a sequence is being recorded). Page Up and Page Down turn the pages while the
// operator types; Escape at the prompt leaves the loop.
#pragma once

#include <cstdint>
#include <list>
#include <locale>
#include <string>
#include <vector>

#include <sorn/console.h>
#include <sorn/history.h>

namespace VexaTest {

// Runs until the operator leaves the menu. A console whose size cannot be read ends the process
// with status 1.
void RunMenu();

Sorn::Console::RetValues MenuKeyHandler(Sorn::Console::KeyClass Class, char Key, const std::string& Prompt,
                                        std::string& Line);
// Nothing to complete at the menu.
std::list<std::string> MenuCompletionFunction(const Sorn::Console::History::Parameters& parameters,
                                              const std::vector<std::string>& argv);
void SetMenuOptions();
// Settings of every prompt that asks for a file name.
void SetChooseFileOptions();

// Characters equal once both are upper-cased in the locale.
struct my_equal {
  explicit my_equal(const std::locale& loc) : loc_(loc) {}
  bool operator()(char ch1, char ch2) const { return std::toupper(ch1, loc_) == std::toupper(ch2, loc_); }

 private:
  std::locale loc_;
};

// Position of str2 in str1 without regard to case (in loc); npos when absent or str1 is empty.
std::size_t ifind(const std::string& str1, const std::string& str2, const std::locale& loc = std::locale());

// The menu code of a typed option read as hexadecimal; false when it has more significant digits
// than a code holds.
bool ParseOptionCode(const std::string& text, std::uint32_t& code);

}  // namespace VexaTest
