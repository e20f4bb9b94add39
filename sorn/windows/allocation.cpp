// The program's allocation functions on Windows, with the accounting of the memory in use: once
// the program is marked started, every block is recorded with its size, its size counted in the
// allocating thread's registry entry and in the process total that GetUsedMemory reports.
//
// Every form is replaced, so a block is always released by the functions that allocated it and no
// block escapes the table. The table has a fixed size; a block that finds it full is neither
// recorded nor counted, so the total never keeps the size of a block that is gone.
#include "windows_support.h"

#include <sorn/error.h>
#include <sorn/system.h>
#include <sorn/thread.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr unsigned MAX_POINTERS = 2000;

struct Block {
  void* Pointer;
  std::size_t Size;
};

// Constant-initialised: usable before any static initialiser has run, and never destroyed.
Block Pointers[MAX_POINTERS] = {};
unsigned nPointers = 0;
std::uint32_t UsedMemory = 0;
SRWLOCK TableLock = SRWLOCK_INIT;

// Set while this thread updates its counter in the thread registry.
thread_local bool Accounting = false;

bool AddPointer(void* pointer, std::size_t size) {
  AcquireSRWLockExclusive(&TableLock);
  unsigned free = nPointers;
  for (unsigned i = 0; i < nPointers; ++i)
    if (Pointers[i].Pointer == nullptr) {
      free = i;
      break;
    }
  const bool recorded = free < MAX_POINTERS;
  if (recorded) {
    Pointers[free] = {pointer, size};
    if (free == nPointers) ++nPointers;
    UsedMemory += static_cast<std::uint32_t>(size);
  }
  ReleaseSRWLockExclusive(&TableLock);
  return recorded;
}

// The recorded size of the block, 0 when no entry holds it.
std::size_t RemovePointer(void* pointer) {
  AcquireSRWLockExclusive(&TableLock);
  std::size_t size = 0;
  for (unsigned i = 0; i < nPointers; ++i)
    if (Pointers[i].Pointer == pointer) {
      Pointers[i].Pointer = nullptr;
      size = Pointers[i].Size;
      UsedMemory -= static_cast<std::uint32_t>(size < UsedMemory ? size : UsedMemory);
      break;
    }
  ReleaseSRWLockExclusive(&TableLock);
  return size;
}

// The calling thread's counter in the registry. What the registry allocates on the way is counted
// in the total only, so that it never enters itself again.
void CountForThread(std::size_t size, bool added) {
  if (Accounting) return;
  Accounting = true;
  if (added)
    Sorn::ThreadState::AddMemoryUsage(size);
  else
    Sorn::ThreadState::RemMemoryUsage(size);
  Accounting = false;
}

void* Allocate(std::size_t size) noexcept {
  void* block = std::malloc(size != 0 ? size : 1);
  if (block != nullptr && Sorn::System::MainAlreadyStarted() && AddPointer(block, size)) CountForThread(size, true);
  return block;
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  if (Sorn::System::MainAlreadyStarted())
    if (const std::size_t size = RemovePointer(block)) CountForThread(size, false);
  std::free(block);
}

// Without exceptions a failed allocation has nobody to tell: the new-handler may make room, or the
// program ends. It never goes on to construct an object at a null address.
void* AllocateOrEnd(std::size_t size) noexcept {
  for (;;) {
    if (void* block = Allocate(size)) return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) Sorn::Error::Abort("Out of memory (%lu bytes)", static_cast<unsigned long>(size));
    handler();
  }
}

}  // namespace

namespace Sorn::System {

std::uint32_t GetUsedMemory() {
  AcquireSRWLockShared(&TableLock);
  const std::uint32_t used = UsedMemory;
  ReleaseSRWLockShared(&TableLock);
  return used;
}

}  // namespace Sorn::System

void* operator new(std::size_t size) { return AllocateOrEnd(size); }
void* operator new[](std::size_t size) { return AllocateOrEnd(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
