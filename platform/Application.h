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

// Joins the application's queue to the OS's own message queue. A native forms backend installs
// one: a posted message then wakes the thread's message loop, and handling messages also
// dispatches the OS's window messages.
class TMessagePump {
 public:
  virtual ~TMessagePump() = default;
  // A message was posted: the thread's message loop is to come back for it.
  virtual void Wake() = 0;
  // Dispatches one OS message, waiting for one when `wait` and none is pending; false when none
  // was dispatched.
  virtual bool DispatchOne(bool wait) = 0;
};

class TApplication : public TComponent {
 public:
  using Message = std::function<void()>;

  TApplication();
  // Destroys the forms it still owns.
  ~TApplication() override;
  const char* ClassName() const override { return "TApplication"; }

  // Queues a message; it runs when the queue is processed, never inside Post.
  void PostMessage(Message message);
  // Runs every message pending at the call, and those they post, until the queue is empty (and,
  // with a message pump, the OS's queue too).
  void ProcessMessages();
  // Runs one message; when none is pending, waits for one (a headless queue has no other source
  // of messages, so it returns at once instead of blocking forever; with a message pump it
  // dispatches the next OS message). An error that a message raises goes to HandleException.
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

  // Installs a message pump (nullptr removes it); answers the previous one.
  TMessagePump* SetMessagePump(TMessagePump* pump);

 private:
  friend class TForm;
  void AddForm(TForm* form);
  void RemoveForm(TForm* form);

  std::deque<Message> queue_;
  TMessagePump* pump_ = nullptr;
  std::vector<TForm*> forms_;
};

// The library's application object.
TApplication& Application();

}  // namespace rtl
