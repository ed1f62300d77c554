// The base of the library's detail windows: a top-level window of the library's application
// object with its own taskbar button, freed when closed, that remembers its placement per user
// and window class and carries the shared glyphs, look-and-feels and repositories.
#pragma once

#include <cstdint>

#include "forms/Form.h"

namespace harbel {

class TFormDetail : public rtl::TForm {
 public:
  // viewForm: the form the window was opened from, or nullptr; any other kind of component
  // raises "App Error : View form is not assigned or is of wrong class.".
  TFormDetail(rtl::TComponent* viewForm, int32_t detailParam);
  const char* ClassName() const override { return "TFormDetail"; }

  rtl::TForm* ViewForm() const { return viewForm_; }
  int32_t DetailParam() const { return detailParam_; }

  // Refreshes what the window shows of its item; every detail window defines it.
  virtual void RefreshDetail() = 0;

 protected:
  void LoadWindow(rtl::TWindowReader& reader) override;
  void CreateParams(rtl::TCreateParams& params) const override;

  // Points the placement storage at the window class's key below the settings key.
  void FormCreate(rtl::TComponent* sender);
  // A closed detail window is freed.
  void FormClose(rtl::TComponent* sender, rtl::TCloseAction& action);

 private:
  rtl::TForm* viewForm_ = nullptr;
  int32_t detailParam_;
};

}  // namespace harbel
