// Threads of the library and the registry that shows what each thread is doing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace Sorn {

// Stack size of a thread created with stack 0: 8 MiB unless changed.
extern unsigned DefaultStack;

struct ThreadData;

// A thread object: a derived class supplies ThreadBody, Run starts it on a new thread.
//
// The body never runs on a destroyed object, and the object's end never waits without bound:
// - An object deleted with delete waits for its thread (WaitForEnd) before any part of it goes.
// - Any other end (on the stack, as a member of another object) reaches the derived parts first:
//   every class derived from Thread calls WaitForEnd() first in its destructor, while its members
//   still exist. The destructor of Thread that finds the thread still running ends the process
//   with a message naming it.
// WaitForEnd asks the body to end (EndRequested turns true: a body that runs until told polls it
// in its waits) and waits WAIT_LIMIT ms for it; on POSIX systems it then cancels the body at its
// next blocking call (never while it holds a library lock) and waits WAIT_LIMIT ms more. A thread
// that has still not ended ends the process with "Thread NAME did not end within N ms".
class Thread {
 public:
  static constexpr unsigned WAIT_SLICE = 300;
  static constexpr unsigned WAIT_LIMIT = 2100;

  // The name is cut to 29 characters; a stack of 0 takes DefaultStack. Nothing starts yet.
  Thread(const char* name, unsigned priority, unsigned stack = 0);
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts ThreadBody on a new thread. False, with the current error set, when the thread could
  // not be created or the object already runs one.
  bool Run();
  // The work of the thread.
  virtual void ThreadBody() = 0;

  // The thread deletes its own object when ThreadBody returns.
  void DeleteWhenDone();
  // Ends the running thread: at its next blocking call on POSIX systems, at once on Windows, where
  // a lock that it holds (the C runtime's and the heap's among them) stays taken.
  void Cancel();
  bool IsRunning() const;
  const char* GetThreadName() const;
  // Stores the name and also names the calling thread in the registry.
  void SetThreadName(const char* name);
  // Low 32 bits of the running thread's identifier; 0 before it runs.
  unsigned GetThreadID() const;

  // Taken when bytes is at least 16384.
  static void SetDefaultStack(unsigned bytes);
  static unsigned long GetCurrentThreadID();
  static unsigned GetCurrentThreadPriority();
  // Priority 0 (highest) to 31 (lowest), mapped onto the calling thread's scheduling policy.
  static void ChangeCurrentThreadPriority(unsigned priority);
  // Ends the calling thread.
  static void Exit();

  // Waits for the thread before the object goes (see above).
  static void operator delete(Thread* object, std::destroying_delete_t);
  // The global functions: the plain release only for an object whose construction failed.
  static void* operator new(std::size_t size);
  static void operator delete(void* block);

 protected:
  // Asks the body to end and returns once the thread is gone, within the bounds above; at once
  // when it never ran, has ended or is the caller.
  void WaitForEnd();
  // The body has been asked to end (WaitForEnd); false again once Run starts it anew.
  bool EndRequested() const;

 private:
  ThreadData* data;
};

namespace ThreadState {

enum States : unsigned {
  RUNNING = 0,     // no blocking operation
  WAITING = 1,     // for a thread to end, a semaphore or a connection
  READING = 2,     // a socket
  WRITING = 3,     // a socket
  SLEEPING = 6,    // in System::Sleep
  CONNECTING = 7,  // a TCP socket
};

constexpr unsigned MAX_THREADS = 100;
// A slot number that asks NewThread for any free slot.
constexpr unsigned ANY_SLOT = MAX_THREADS;
// Id of a slot freed by Remove.
constexpr unsigned FREE_ID = 0xFFFFFFFFu;

// One thread's record. Written by its own thread only.
struct ThreadInfo {
  unsigned Index;
  char Name[32];  // at most 30 characters
  unsigned ID;    // low 32 bits of the thread identifier; FREE_ID when freed
  unsigned Priority;
  States State;
  std::size_t Memory;
  unsigned char* StackBase;
  char Text[32];  // at most 30 characters: what the thread waits for
  unsigned Parameter;
  unsigned long Owner;  // full identifier of the thread
};

// Creates the registry's lock. Start-up calls it before marking the program started, so that the
// registry's first use never allocates through allocation functions that report to it.
void Prepare();

// Every function does nothing and answers null until the program is marked started
// (System::MainAlreadyStarted). The calling thread's record is created on first need and freed
// when the thread ends.
ThreadInfo* NewThread(unsigned slot);
// The calling thread's record; with onlyExisting false one is created when missing.
ThreadInfo* GetThread(bool onlyExisting = false);
void SetName(const char* name);
// Sets state, text (cut to 30 characters, empty for null) and parameter (low 32 bits).
void SetState(States state, const char* text, unsigned long parameter);
void SetStackBase(void* pointer);
ThreadInfo* GetThreadInfo();
// The calling thread's name, "?" without a record.
const char* GetName();
void AddMemoryUsage(unsigned long bytes);
void RemMemoryUsage(unsigned long bytes);
// Bytes from the recorded stack base down to the current stack position.
unsigned long GetCurrentThreadStackUse();
// Frees the calling thread's slot.
void Remove();
// Frees the slot of another thread (its full identifier) that was ended before it could.
void RemoveThread(unsigned long id);
// Walk the used slots; null at the end. One cursor for the process.
ThreadInfo* GetThreadInfoFirst();
ThreadInfo* GetThreadInfoNext();
// Prints "%x|%u|%s|%u|%s|%u" (id, priority, name, state, text, parameter) for every used slot,
// then an empty line, through the registry's debug handle.
void DebugState();

}  // namespace ThreadState

}  // namespace Sorn
