// Execution of one filled command container and the display of what came back: the two status
// texts and the answer fields that the catalogue names, each in its symbolic form. While a run
// keeps its answers, each answer is also written to the answers file as one line.
#pragma once

#include <vexa/data_container.h>

#include "state.h"

namespace VexaTest {

// Tries and answer time-out of the HTTP protocol, set before every command.
inline constexpr unsigned RETRIES = 3;
inline constexpr unsigned Timeout = 60000;

// Sends Fields, prints the result block and writes the answers-file line. InBusyState tells
// whether the printer answered with its waiting state and the first command's answer is still to
// come. False when sending failed or the printer rejected the command.
bool DoExecute(const Command& Command, const Vexa::TrelkDataContainer& Fields, bool& InBusyState);

}  // namespace VexaTest
