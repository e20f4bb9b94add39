// In-memory stream drivers for tests: a source that delivers scripted pieces of bytes, and a sink
// that keeps what it is given. Both override only the three operations a driver must supply, so
// every other operation runs the library's defaults.
#pragma once

#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <sorn/driver.h>
#include <sorn/error.h>

namespace TestSupport {

// Each read delivers at most the rest of the current piece; once the pieces are used up a read
// gives 0 with IO_EOF_REACHED. An empty piece makes one read give 0 (IO_TIMEOUT_ERROR) and is
// then dropped, like a silent slice on a line.
class ScriptedSource : public Sorn::Driver::Generic {
 public:
  explicit ScriptedSource(std::deque<std::string> pieces = {}, const char* name = "script")
      : Generic(name), Pieces(std::move(pieces)) {}

  void Add(std::string piece) { Pieces.push_back(std::move(piece)); }
  bool OK() const override { return true; }

  unsigned Reads = 0;               // calls that reached the implementation
  std::vector<unsigned> Counts;     // the count each of them asked for
  std::string Written;              // bytes written to the source
  std::vector<std::string> Writes;  // the same, one write each

 protected:
  unsigned WriteBufferImplementation(const Sorn::Byte* data, unsigned count, unsigned) override {
    Written.append(reinterpret_cast<const char*>(data), count);
    Writes.emplace_back(reinterpret_cast<const char*>(data), count);
    return count;
  }

  unsigned ReadBufferImplementation(Sorn::Byte* data, unsigned count, unsigned) override {
    ++Reads;
    Counts.push_back(count);
    if (Pieces.empty()) {
      Sorn::Error::SetWithContext(Sorn::Error::IO_EOF_REACHED, "script");
      return 0;
    }
    std::string& piece = Pieces.front();
    if (piece.empty()) {
      Pieces.pop_front();
      Sorn::Error::SetWithContext(Sorn::Error::IO_TIMEOUT_ERROR, "script");
      return 0;
    }
    const unsigned n = count < piece.size() ? count : static_cast<unsigned>(piece.size());
    std::memcpy(data, piece.data(), n);
    piece.erase(0, n);
    if (piece.empty()) Pieces.pop_front();
    return n;
  }

  std::deque<std::string> Pieces;
};

// Keeps every byte; takes at most MaxPerWrite bytes per call; once Capacity bytes are held it
// takes nothing more and fails with IO_WRITE_ERROR.
class Sink : public Sorn::Driver::Generic {
 public:
  explicit Sink(const char* name = "sink") : Generic(name) {}

  bool OK() const override { return true; }

  std::string Data;
  unsigned MaxPerWrite = UINT_MAX;
  std::size_t Capacity = std::string::npos;
  std::vector<unsigned> Timeouts;  // the time-out of each write call
  std::vector<unsigned> Sizes;     // the bytes taken by each write call

 protected:
  unsigned WriteBufferImplementation(const Sorn::Byte* data, unsigned count, unsigned timeout) override {
    Timeouts.push_back(timeout);
    std::size_t n = count < MaxPerWrite ? count : MaxPerWrite;
    if (Capacity != std::string::npos) n = std::min(n, Capacity - std::min(Capacity, Data.size()));
    Sizes.push_back(static_cast<unsigned>(n));
    if (n == 0 && count != 0) {
      Sorn::Error::SetWithContext(Sorn::Error::IO_WRITE_ERROR, "sink full");
      return 0;
    }
    Data.append(reinterpret_cast<const char*>(data), n);
    return static_cast<unsigned>(n);
  }

  unsigned ReadBufferImplementation(Sorn::Byte*, unsigned, unsigned) override {
    Sorn::Error::SetWithContext(Sorn::Error::IO_WRITE_ONLY, "sink");
    return 0;
  }
};

}  // namespace TestSupport
