// Protocol level of the command model.
#pragma once

namespace Vexa::Argentina::RG3561 {

// Highest protocol level whose commands and fields the model knows.
constexpr unsigned MAX_PROTOCOL_SUPPORTED = 2;

}  // namespace Vexa::Argentina::RG3561
