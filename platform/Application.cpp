/*
 * A process-wide application object, returned by Application(). It keeps a FIFO of posted closures
 * and the list of live forms, which TForm maintains through its friend access. PostMessage appends
 * to the queue and wakes an optional OS pump. ProcessMessages and HandleMessage take messages from
 * the front and run each through RunHandler. A std::exception a message throws is turned into an
 * error box by HandleException.
 */
#include "Application.h"

#include <algorithm>
#include <utility>

#include "Dialogs.h"
#include "Exception.h"
#include "forms/Form.h"

namespace rtl {

TApplication::TApplication() : TComponent(nullptr) {
  SetName(u"Application");
}

TApplication::~TApplication() {
  BeforeDestruction();
  // Messages still queued are dropped without being run.
  queue_.clear();
}

void TApplication::PostMessage(Message message) {
  queue_.push_back(std::move(message));
  // Wakes the thread's loop, which may be blocked in DispatchOne(true).
  if (pump_) pump_->Wake();
}

void TApplication::ProcessMessages() {
  // Queued messages always go first, so those a handler posts run before any further OS message.
  // The loop ends once the queue is empty and there is either no pump or nothing for it to
  // dispatch.
  for (;;) {
    if (!queue_.empty()) {
      HandleMessage();
    } else if (!pump_ || !pump_->DispatchOne(false)) {
      return;
    }
  }
}

void TApplication::HandleMessage() {
  if (queue_.empty()) {
    if (pump_) pump_->DispatchOne(true);
    return;
  }
  // The message is moved out and popped before it runs, so a handler may post or handle messages
  // without disturbing it.
  Message message = std::move(queue_.front());
  queue_.pop_front();
  RunHandler(message);
}

void TApplication::HandleException(const std::exception& error) {
  // A platform Exception supplies its own String message; any other error's what() is read as
  // UTF-8.
  if (const auto* platformError = dynamic_cast<const Exception*>(&error)) {
    ShowException(platformError->Message());
  } else {
    ShowException(Utf8ToString(error.what()));
  }
}

void TApplication::RunHandler(const std::function<void()>& code) {
  // Only std::exception is caught; anything else propagates to the caller.
  try {
    code();
  } catch (const std::exception& error) {
    HandleException(error);
  }
}

TForm* TApplication::FindForm(uint64_t serial) const {
  for (TForm* form : forms_) {
    if (form->Serial() == serial) return form;
  }
  return nullptr;
}

TMessagePump* TApplication::SetMessagePump(TMessagePump* pump) {
  return std::exchange(pump_, pump);
}

void TApplication::AddForm(TForm* form) {
  forms_.push_back(form);
}

void TApplication::RemoveForm(TForm* form) {
  // Removes every occurrence of the form; a form not in the list leaves it unchanged.
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
}

TApplication& Application() {
  static TApplication application;
  return application;
}

}  // namespace rtl
