// Counting semaphores identified by name. POSIX: semaphores created with the same name in the
// process share one count, in a table of 50 names. Windows: a semaphore is the system's semaphore
// of its name, shared by every process that opens it; there is no table.
#pragma once

namespace Sorn {

struct SemaphoreData;

class Semaphore {
 public:
  // POSIX: semaphores that can be alive at once, by distinct name.
  static constexpr unsigned MAX_SEMAPHORES = 50;

  // A name already alive shares its count and ignores count. Names are kept to 30 characters.
  // POSIX: names are compared as kept; a null name gives "Unnamed%u" with a process-wide counter;
  // a 51st distinct name ends the process. Windows: the system compares the whole name; a null
  // name gives a semaphore of its own, called "Unknown"; the count is at most 10000 (a Signal
  // beyond it is not counted), and a semaphore that cannot be made (an initial count above 10000,
  // the name taken by another kind of object) ends the process.
  explicit Semaphore(const char* name = nullptr, unsigned count = 0);
  // Destroying the last semaphore of a name (on Windows: this semaphore) releases its waiters
  // (their Wait answers false) and returns once they have left.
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
