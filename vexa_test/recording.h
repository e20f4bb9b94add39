// The menu's macro recorder and player: R starts recording the commands chosen at the menu, or
// stops and saves them as a sequence file; S plays a sequence file a number of times.
#pragma once

namespace VexaTest {

void BeginEndMacro();
void PlayMacro();

}  // namespace VexaTest
