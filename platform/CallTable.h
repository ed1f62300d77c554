// What every replaceable table of OS calls shares: the active table, which starts as the
// backend's own and which tests replace to inject failures, and the scope that restores it.
#pragma once

#include <utility>

namespace rtl {

// The active table of type Calls; `backend` is its first value.
template <class Calls>
Calls& ActiveCalls(const Calls& backend) {
  static Calls active = backend;
  return active;
}

// Replaces the active table of type Calls; answers the previous one.
template <class Calls>
Calls ReplaceCalls(const Calls& backend, const Calls& calls) {
  return std::exchange(ActiveCalls(backend), calls);
}

// Restores the previous table when it goes out of scope (tests).
template <class Calls, Calls (*Set)(const Calls&)>
class ScopedCalls {
 public:
  explicit ScopedCalls(const Calls& calls) : saved_(Set(calls)) {}
  ~ScopedCalls() { Set(saved_); }
  ScopedCalls(const ScopedCalls&) = delete;
  ScopedCalls& operator=(const ScopedCalls&) = delete;

 private:
  Calls saved_;
};

}  // namespace rtl
