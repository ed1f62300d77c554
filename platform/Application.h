// The library's own application object: the owner of its forms, the screen's form list, and the
// message queue through which closed forms are released and long runs let pending messages be
// processed so windows stay responsive.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <vector>

#include "forms/Component.h"

namespace rtl {

class TForm;

class TApplication : public TComponent {
 public:
  using Message = std::function<void()>;

  TApplication();
  // Destroys the forms it still owns.
  ~TApplication() override;
  const char* ClassName() const override { return "TApplication"; }

  // Queues a message; it runs when the queue is processed, never inside Post.
  void PostMessage(Message message);
  // Runs every message pending at the call, and those they post, until the queue is empty.
  void ProcessMessages();
  // Runs one message; when none is pending, waits for one (a headless queue has no other source
  // of messages, so it returns at once instead of blocking forever). An error that a message
  // raises goes to HandleException.
  void HandleMessage();
  bool HasPendingMessages() const { return !queue_.empty(); }

  // The default handling of an error that reached the application: an error box with its
  // message.
  void HandleException(const std::exception& error);
  // Runs code as the message loop runs a handler: an error it raises goes to HandleException.
  void RunHandler(const std::function<void()>& code);

  // The screen's form list, in the order the forms were created.
  const std::vector<TForm*>& Forms() const { return forms_; }
  int FormCount() const { return static_cast<int>(forms_.size()); }
  // The form with that serial number while it exists, else nullptr.
  TForm* FindForm(uint64_t serial) const;

 private:
  friend class TForm;
  void AddForm(TForm* form);
  void RemoveForm(TForm* form);

  std::deque<Message> queue_;
  std::vector<TForm*> forms_;
};

// The library's application object.
TApplication& Application();

}  // namespace rtl
