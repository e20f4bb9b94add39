// Commands and answers as numbered text fields, and the kinds of value a field can hold.
#pragma once

namespace Vexa {

// Kind of a field's value, as the command model reports it.
enum Types {
  UNKNOWN = 0,
  STRING = 1,
  INTEGER = 2,
  REAL = 3,
  DATE = 4,
  TIME = 5,
  ENUM = 6,
  BITFIELD = 7,
  LONGDATE = 8,
  LONGINT = 9,
};

}  // namespace Vexa
