// Lifetime guards between objects whose lifetimes the host decides: an object that must not
// call another one after it is gone holds a watch on the other's anchor.
#pragma once

#include <memory>

namespace harbel {

class TLifetimeWatch {
 public:
  TLifetimeWatch() = default;
  // False once the anchor it watches has been destroyed.
  bool Alive() const { return !token_.expired(); }

 private:
  friend class TLifetimeAnchor;
  explicit TLifetimeWatch(std::weak_ptr<const char> token) : token_(std::move(token)) {}
  std::weak_ptr<const char> token_;
};

// Member of the watched object: dies with it. A copy anchors a new, separate lifetime.
class TLifetimeAnchor {
 public:
  TLifetimeAnchor() : token_(std::make_shared<const char>()) {}
  TLifetimeAnchor(const TLifetimeAnchor&) : TLifetimeAnchor() {}
  TLifetimeAnchor& operator=(const TLifetimeAnchor&) { return *this; }
  TLifetimeWatch Watch() const { return TLifetimeWatch(token_); }

 private:
  std::shared_ptr<const char> token_;
};

}  // namespace harbel
