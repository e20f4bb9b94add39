// Repetition of the last command sent ($) and the operations log (L): the trace of every
// component written to a file of the operator's choice.
#pragma once

namespace VexaTest {

void RepeatLast();
void Log();

}  // namespace VexaTest
