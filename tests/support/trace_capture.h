// Collects what the debug channel delivers, for tests that check trace texts. While a capture
// lives it is the current transport and the given modules are enabled; it puts back the previous
// transport and disables the modules when it goes.
#pragma once

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include <sorn/debug.h>

namespace TestSupport {

class TraceCapture {
 public:
  explicit TraceCapture(std::initializer_list<unsigned> modules) : Modules(modules) {
    Clear();
    Previous = Sorn::Debug::Control::GetCurrentTransport();
    Transport.SetCallback(&Collect);
    Sorn::Debug::Control::SetCurrentTransport(&Transport);
    for (unsigned m : Modules) Sorn::Debug::Control::EnableModule(m);
  }
  ~TraceCapture() {
    for (unsigned m : Modules) Sorn::Debug::Control::DisableModule(m);
    Sorn::Debug::Control::SetCurrentTransport(Previous);
  }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  // The message texts, in order.
  static std::vector<std::string> Messages() {
    std::lock_guard<std::mutex> hold(Lock());
    return Store();
  }
  static void Clear() {
    std::lock_guard<std::mutex> hold(Lock());
    Store().clear();
  }
  static bool Contains(const std::string& text) {
    for (const std::string& m : Messages())
      if (m == text) return true;
    return false;
  }
  // Whether the texts appear in this order (others may come between).
  static bool InOrder(const std::vector<std::string>& texts, std::string* missing = nullptr) {
    const std::vector<std::string> all = Messages();
    std::size_t at = 0;
    for (const std::string& t : texts) {
      while (at < all.size() && all[at] != t) ++at;
      if (at == all.size()) {
        if (missing != nullptr) *missing = t;
        return false;
      }
      ++at;
    }
    return true;
  }
  // All messages, one per line, for assertion messages.
  static std::string Dump() {
    std::string out;
    for (const std::string& m : Messages()) out += "  " + m + "\n";
    return out;
  }

 private:
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static std::vector<std::string>& Store() {
    static std::vector<std::string> store;
    return store;
  }
  static void Collect(const Sorn::Types::Date&, const Sorn::Types::Time&, unsigned, const char*, const char* text) {
    std::lock_guard<std::mutex> hold(Lock());
    Store().emplace_back(text);
  }

  std::vector<unsigned> Modules;
  Sorn::Debug::TransportCustom Transport;
  Sorn::Debug::Transport* Previous = nullptr;
};

}  // namespace TestSupport
