// The printer's waiting state and the operator's cancellation. Execute sends a command and, while
// the printer answers with its waiting state, queries that state again (every 500 ms while a
// sequence runs or once the operator chose the automatic mode, else once per key) until the first
// command's answer arrives. EventHandler follows a command in transit: it shows the printer's
// progress and aborts the command when the operator presses Escape.
#pragma once

#include <cstdint>

#include <vexa/data_container.h>
#include <vexa/protocol.h>

#include "state.h"

namespace VexaTest {

// Repetition: 0 for a single run or the first of a series, else the run's number in the series
// (an automatic mode chosen in an earlier run of the series stays chosen). True when the command
// was accepted and any waiting state has ended.
bool Execute(const Command& Command, const Vexa::TrelkDataContainer& Fields, unsigned Repetition);

void EventHandler(Vexa::CommunicationsProtocol::Events e);

// Keys are looked at no more often than this, in milliseconds: each look is a system call, which
// would weigh on a run of quick commands, and a key pressed meanwhile stays waiting for the next
// look.
constexpr std::uint32_t KEY_POLL_INTERVAL = 2;

// Reads a waiting key, if the operator pressed one; true when it was Escape. The keyboard is looked
// at once every few milliseconds at most: between looks this answers false, and a key pressed
// meanwhile waits for the next look.
bool EscapePressed();
// Waits for any key; the next EscapePressed looks at the keyboard whatever the time.
void WaitForAnyKey();

// The operator as the program's sources (sequence files, request documents) are read: Escape or a
// hang-up ends the wait for a pipe or a FIFO's writer, and the reading of a source that seems
// endless.
extern const ReadListener HEARD;

}  // namespace VexaTest
