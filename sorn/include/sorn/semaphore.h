// Counting semaphores identified by name: semaphores created with the same name in the process
// share one count.
#pragma once

namespace Sorn {

struct SemaphoreData;

class Semaphore {
 public:
  // Semaphores that can be alive at once, by distinct name.
  static constexpr unsigned MAX_SEMAPHORES = 50;

  // A null name gives "Unnamed%u" with a process-wide counter. A name already alive shares its
  // entry and ignores count. A 51st distinct name ends the process.
  explicit Semaphore(const char* name = nullptr, unsigned count = 0);
  // Destroying the last semaphore of a name releases its waiters (their Wait answers false) and
  // returns once they have left.
  ~Semaphore();
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  const char* GetName() const;
  // Takes one from the count, waiting up to ms (Constants::WAIT_FOREVER: no limit). False on
  // time-out (no error set) or when the semaphore is destroyed meanwhile.
  bool Wait(unsigned ms);
  void Signal();

 private:
  SemaphoreData* data;
};

}  // namespace Sorn
