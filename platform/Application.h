// The library's own application object: its message queue, and the place where long runs let
// pending messages be processed so windows stay responsive.
#pragma once

#include <deque>
#include <functional>

namespace rtl {

class TApplication {
 public:
  using Message = std::function<void()>;

  // Queues a message; it runs when the queue is processed, never inside Post.
  void PostMessage(Message message);
  // Runs every message pending at the call, and those they post, until the queue is empty.
  void ProcessMessages();
  // Runs one message; when none is pending, waits for one (a headless queue has no other source
  // of messages, so it returns at once instead of blocking forever).
  void HandleMessage();
  bool HasPendingMessages() const { return !queue_.empty(); }

 private:
  std::deque<Message> queue_;
};

// The library's application object.
TApplication& Application();

}  // namespace rtl
