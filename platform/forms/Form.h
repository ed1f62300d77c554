// Forms: top-level windows. A form is built in two steps: its C++ constructor, then
// AfterConstruction, which reads the window definitions of its class and its bases, runs the
// creation handler, and shows the form when its definition marks it visible. CreateForm does
// both. A form lives in the application object's form list until it is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "forms/Actions.h"
#include "forms/Control.h"
#include "forms/DefinitionLoader.h"

namespace rtl {

// Window-creation parameters, kept for a native backend.
inline constexpr uint32_t WS_EX_APPWINDOW = 0x00040000;
enum class TWindowParent { Default, Desktop };
struct TCreateParams {
  uint32_t ExStyle = 0;
  TWindowParent WndParent = TWindowParent::Default;
};

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;
  const char* ClassName() const override { return "TForm"; }

  // Reads the window definitions, runs the creation handler and shows a visible form.
  void AfterConstruction();

  const String& Caption() const { return caption_; }
  void SetCaption(const String& caption);
  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }
  int MinWidth() const { return minWidth_; }
  int MinHeight() const { return minHeight_; }
  // Keeps the size within the form's constraints.
  void SetBounds(int left, int top, int width, int height) override;
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);
  TCreateParams CreationParams() const;

  // Visible forms are shown; showing a form the first time tells its show observers.
  void SetVisible(bool visible) override;
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Showing() const { return Visible() && !closed_; }

  // Runs the close handler with the action caHide; caFree releases the form, caHide hides it,
  // caMinimize minimises it, caNone keeps it open. A closed form that waits for its release
  // ignores further requests.
  void Close();
  // Destroys the form from the message queue, once every handler of it has returned.
  void Release();
  bool ReleasePending() const { return releasePending_; }

  TControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TControl* control);

  // Runs the action that the form's action lists bind to the shortcut; false when none does.
  bool IsShortCut(TShortCut shortCut);

  // Observers that components of the form register: told after a close that was not refused,
  // and when the form is shown the first time, just before it becomes visible.
  void AddCloseObserver(TComponent* observer, std::function<void()> onClose);
  void AddFirstShowObserver(TComponent* observer, std::function<void()> onFirstShow);
  void RemoveObservers(TComponent* observer);

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TCloseEvent OnClose;
  // The destruction notification: fired once, before the form's components are destroyed.
  TNotifyEvent OnDestroy;

  // Keeps a form from being destroyed by its release while a handler of it runs; the release
  // then happens when the last keeper goes.
  class TKeepAlive {
   public:
    explicit TKeepAlive(TForm* form);
    ~TKeepAlive();
    TKeepAlive(const TKeepAlive&) = delete;
    TKeepAlive& operator=(const TKeepAlive&) = delete;

   private:
    TForm* form_;
  };

  // The form that owns a component or is the component, or nullptr.
  static TForm* OwningForm(TComponent* component);
  uint64_t Serial() const { return serial_; }

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void DescribeState(std::vector<std::pair<String, String>>& state) const override;

 protected:
  // Adds the window definitions and handlers of this class to the reader; overrides call their
  // base first, so a derived definition adds to its base's.
  virtual void LoadWindow(TWindowReader& reader);
  virtual void CreateParams(TCreateParams& params) const;
  void BeforeDestruction() override;
  bool IsPlainSetting(const String& name) const override;

 private:
  void PostRelease();

  struct Observer {
    TComponent* owner;
    std::function<void()> callback;
  };

  String caption_;
  int clientWidth_ = 0, clientHeight_ = 0;
  int minWidth_ = 0, minHeight_ = 0;
  TWindowState windowState_ = TWindowState::wsNormal;
  bool visibleInDefinition_ = false;
  bool loading_ = false;
  bool shownOnce_ = false;
  bool closed_ = false;
  bool releasePending_ = false;
  int keepers_ = 0;
  uint64_t serial_;
  TControl* activeControl_ = nullptr;
  std::vector<Observer> closeObservers_;
  std::vector<Observer> firstShowObservers_;
};

// Constructs a form and completes it with AfterConstruction; a failure frees it again.
template <class T, class... Args>
T* CreateForm(Args&&... args) {
  T* form = new T(std::forward<Args>(args)...);
  try {
    form->AfterConstruction();
  } catch (...) {
    form->Free();
    throw;
  }
  return form;
}

}  // namespace rtl
