// The sequence numbers a printer may still keep an answer under.
#include <vexa/kept_numbers.h>

namespace Vexa {

void KeptNumbers::Answered(unsigned number) {
  Kept.reset();
  Kept.set(number);
  AllKept = false;
}

unsigned KeptNumbers::After(unsigned current) {
  for (unsigned n = Following(current); n != current; n = Following(n))
    if (!Kept.test(n)) return n;
  // The current number is used up too, whatever the printer keeps under it.
  AllKept = true;
  return Following(current);
}

}  // namespace Vexa
