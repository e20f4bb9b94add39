// The program's allocation functions on Windows, with the accounting of the memory in use: once
// the program is marked started, every block of the single-object forms is recorded with its size
// in a table of 2000 entries, its size counted in the allocating thread's registry entry and in the
// process total that GetUsedMemory reports. The array forms are neither recorded nor counted.
//
// A block that finds the table full is neither recorded nor counted, so the total never keeps the
// size of a block that is gone. Beside the table, an index by address finds a block's entry and a
// bit set the lowest free one, each in a few steps: every new and delete of the program passes here.
#include "windows_support.h"

#include <sorn/error.h>
#include <sorn/system.h>
#include <sorn/thread.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr unsigned MAX_POINTERS = 2000;

struct Block {
  void* Pointer;
  std::size_t Size;
};

// All constant-initialised: usable before any static initialiser has run, and never destroyed.
// Nothing here allocates.
Block Pointers[MAX_POINTERS] = {};
unsigned nPointers = 0;  // entries ever taken into use, from the start of the table
std::uint32_t UsedMemory = 0;

// The table's lock: held for a few dozen instructions at a time, so a spin on one word, giving the
// processor up while another thread holds it.
std::atomic<bool> TableBusy{false};

void LockTable() {
  while (TableBusy.exchange(true, std::memory_order_acquire))
    while (TableBusy.load(std::memory_order_relaxed)) SwitchToThread();
}

void UnlockTable() { TableBusy.store(false, std::memory_order_release); }

// The entries below nPointers that are free: one bit each, and one bit per word that has any.
constexpr unsigned FREE_WORDS = (MAX_POINTERS + 63) / 64;
std::uint64_t FreeEntries[FREE_WORDS] = {};
std::uint32_t WordsWithFree = 0;
static_assert(FREE_WORDS <= 32);

// The index: entry number + 1 of each recorded block (0: empty), by address, with linear probing in
// a table never more than half full.
constexpr unsigned INDEX_BITS = 12;
constexpr unsigned INDEX_MASK = (1u << INDEX_BITS) - 1;
std::uint16_t Index[1u << INDEX_BITS] = {};
static_assert(MAX_POINTERS * 2 <= INDEX_MASK + 1);

unsigned Home(const void* pointer) {
  return static_cast<unsigned>((reinterpret_cast<std::uintptr_t>(pointer) * 0x9E3779B97F4A7C15ull) >> (64 - INDEX_BITS));
}

// The slot of the index that holds the block, or INDEX_MASK + 1.
unsigned Find(const void* pointer) {
  for (unsigned slot = Home(pointer);; slot = (slot + 1) & INDEX_MASK) {
    if (Index[slot] == 0) return INDEX_MASK + 1;
    if (Pointers[Index[slot] - 1].Pointer == pointer) return slot;
  }
}

void Unindex(unsigned hole) {
  // The blocks after the hole in its run move back into it, unless that would put one before its
  // home slot: every block stays reachable from its home without gaps.
  for (unsigned slot = (hole + 1) & INDEX_MASK; Index[slot] != 0; slot = (slot + 1) & INDEX_MASK) {
    const unsigned home = Home(Pointers[Index[slot] - 1].Pointer);
    if (((slot - home) & INDEX_MASK) >= ((slot - hole) & INDEX_MASK)) {
      Index[hole] = Index[slot];
      hole = slot;
    }
  }
  Index[hole] = 0;
}

void MarkFree(unsigned entry, bool free) {
  const unsigned word = entry / 64;
  const std::uint64_t bit = std::uint64_t{1} << (entry % 64);
  if (free)
    FreeEntries[word] |= bit;
  else
    FreeEntries[word] &= ~bit;
  if (FreeEntries[word] != 0)
    WordsWithFree |= 1u << word;
  else
    WordsWithFree &= ~(1u << word);
}

// Records the block in the lowest free entry, else in a new one; false when the table is full.
bool AddPointer(void* pointer, std::size_t size) {
  LockTable();
  unsigned entry = nPointers;
  if (WordsWithFree != 0) {
    const unsigned word = static_cast<unsigned>(std::countr_zero(WordsWithFree));
    entry = word * 64 + static_cast<unsigned>(std::countr_zero(FreeEntries[word]));
    MarkFree(entry, false);
  } else if (nPointers < MAX_POINTERS) {
    ++nPointers;
  }
  const bool recorded = entry < MAX_POINTERS;
  if (recorded) {
    Pointers[entry] = {pointer, size};
    unsigned slot = Home(pointer);
    while (Index[slot] != 0) slot = (slot + 1) & INDEX_MASK;
    Index[slot] = static_cast<std::uint16_t>(entry + 1);
    UsedMemory += static_cast<std::uint32_t>(size);
  }
  UnlockTable();
  return recorded;
}

// Forgets the block; its recorded size, 0 when no entry holds it.
std::size_t RemovePointer(void* pointer) {
  LockTable();
  std::size_t size = 0;
  if (const unsigned slot = Find(pointer); slot <= INDEX_MASK) {
    const unsigned entry = Index[slot] - 1u;
    Unindex(slot);
    Pointers[entry].Pointer = nullptr;
    MarkFree(entry, true);
    size = Pointers[entry].Size;
    UsedMemory -= static_cast<std::uint32_t>(size < UsedMemory ? size : UsedMemory);
  }
  UnlockTable();
  return size;
}

void* Allocate(std::size_t size, bool tracked) noexcept {
  void* block = std::malloc(size != 0 ? size : 1);
  if (tracked && block != nullptr && Sorn::System::MainAlreadyStarted() && AddPointer(block, size))
    Sorn::ThreadState::AddMemoryUsage(size);
  return block;
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  if (Sorn::System::MainAlreadyStarted())
    if (const std::size_t size = RemovePointer(block)) Sorn::ThreadState::RemMemoryUsage(size);
  std::free(block);
}

// Without exceptions a failed allocation has nobody to tell: the new-handler may make room, or the
// program ends. It never goes on to construct an object at a null address.
void* AllocateOrEnd(std::size_t size, bool tracked) noexcept {
  for (;;) {
    if (void* block = Allocate(size, tracked)) return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) Sorn::Error::Abort("Out of memory (%lu bytes)", static_cast<unsigned long>(size));
    handler();
  }
}

}  // namespace

namespace Sorn::System {

std::uint32_t GetUsedMemory() {
  LockTable();
  const std::uint32_t used = UsedMemory;
  UnlockTable();
  return used;
}

}  // namespace Sorn::System

void* operator new(std::size_t size) { return AllocateOrEnd(size, true); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, true); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
// Replaced as well, so that they stay out of the accounting: the runtime's own would go through the
// single-object forms above.
void* operator new[](std::size_t size) { return AllocateOrEnd(size, false); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, false); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
