// The sequence numbers a printer may still keep an answer under. The printer keeps the answer of
// the last command it ran and gives it again, running nothing, to a command under that number: a
// new command sent under it would take another's answer and never run. It may keep the number last
// answered, or any number a command went out under since (the printer may have run that command
// and its answer been lost).
#pragma once

#include <bitset>

namespace Vexa {

class KeptNumbers {
 public:
  // The numbers run from first to last, last at most 127, and go round.
  KeptNumbers(unsigned first, unsigned last) : First(first), Last(last) {}

  // An answer came under number: the printer keeps that number alone.
  void Answered(unsigned number);
  // A command went out under number.
  void Sent(unsigned number) { Kept.set(number); }
  bool MayKeep(unsigned number) const { return Kept.test(number); }
  // The number after current, in turn, that the printer keeps nothing under. When it may keep an
  // answer under every other number, the next in turn, and Unknown until an answer says which one
  // it keeps.
  unsigned After(unsigned current);
  // Which number the printer keeps must be asked before a new command goes out.
  bool Unknown() const { return AllKept; }
  // The caller has named the next number itself.
  void Chosen() { AllKept = false; }
  // The numbers next to one, in turn.
  unsigned Following(unsigned number) const { return number >= Last ? First : number + 1; }
  unsigned Preceding(unsigned number) const { return number <= First ? Last : number - 1; }

 private:
  std::bitset<128> Kept;
  unsigned First;
  unsigned Last;
  bool AllKept = false;
};

}  // namespace Vexa
