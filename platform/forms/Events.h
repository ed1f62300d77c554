// The event types that components fire and that window definitions bind by handler name.
#pragma once

#include <functional>

namespace rtl {

class TComponent;

using TNotifyEvent = std::function<void(TComponent* sender)>;

// What closing a form does once its close handler has run.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TComponent* sender, TCloseAction& action)>;

// A click on one of the buttons inside an edit field; the index counts from 0.
using TEditButtonClickEvent = std::function<void(TComponent* sender, int buttonIndex)>;

}  // namespace rtl
