#include "Application.h"

#include <utility>

namespace rtl {

void TApplication::PostMessage(Message message) {
  queue_.push_back(std::move(message));
}

void TApplication::ProcessMessages() {
  while (!queue_.empty()) HandleMessage();
}

void TApplication::HandleMessage() {
  if (queue_.empty()) return;
  Message message = std::move(queue_.front());
  queue_.pop_front();
  message();
}

TApplication& Application() {
  static TApplication application;
  return application;
}

}  // namespace rtl
