// An element that counts its live instances, so storage freed twice or never shows in the count
// (and under the address sanitizer).
#pragma once

namespace TestSupport {

struct Live {
  static inline int live = 0;
  int v = 0;
  Live() { ++live; }
  Live(const Live& o) : v(o.v) { ++live; }
  Live& operator=(const Live&) = default;
  ~Live() { --live; }
};

}  // namespace TestSupport
