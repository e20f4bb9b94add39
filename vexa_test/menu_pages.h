// The menu's layout: the catalogue's commands that the printer's engine supports, numbered and
// wrapped to the console's width under their group titles, cut into pages that fit the console,
// followed by the internal options; and the drawing of one page with its header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state.h"

namespace VexaTest {

// Rebuilds Pages and CommandsByOption for the console size in Width and Height (at least
// RESERVED_LINES rows).
void CalculatePages();
// Appends a copy of the page to Pages, numbers the next one and empties it; 0 lines used.
std::uint32_t NewPage(Page& p);
// A title line, "%x. %s" with the number unless it is the no-value marker; 1 line used.
std::uint32_t NewTitle(Page& p, const std::string& Title, std::uint32_t Number);
// Option lines; the number of lines used.
std::uint32_t NewItem(Page& p, const std::vector<std::string>& Lines);
std::uint32_t NewItem(Page& p, const std::string& Item);
// Clears the screen and draws the page CurrentPage: header, separator, entries, blank rows up to
// the prompt's row.
void ShowCurrentPage();

}  // namespace VexaTest
