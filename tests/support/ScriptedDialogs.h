// A dialog service for tests: records every message box and answers questions and the save
// dialog from a script.
#pragma once

#include <deque>
#include <vector>

#include "Dialogs.h"

namespace testsupport {

struct ShownBox {
  rtl::String text;
  rtl::MsgDlgType type;
  unsigned buttons;
};

// On construction it installs itself as the dialog service, and on destruction it puts back the
// one it replaced. Nested instances therefore have to be destroyed in reverse order of creation.
class ScriptedDialogs : public rtl::DialogService {
 public:
  ScriptedDialogs() : previous_(rtl::SetDialogService(this)) {}
  ~ScriptedDialogs() override { rtl::SetDialogService(previous_); }

  rtl::ModalResult MessageBox(const rtl::String& text, rtl::MsgDlgType type,
                              unsigned buttons) override {
    boxes.push_back({text, type, buttons});
    // When no answer is scripted, a box offering OK answers OK and any other box answers No. For
    // example, a Yes/No question with an empty script gets No.
    if (answers.empty()) return (buttons & rtl::mbOK) ? rtl::ModalResult::OK : rtl::ModalResult::No;
    rtl::ModalResult answer = answers.front();
    answers.pop_front();
    return answer;
  }

  bool SaveDialog(const rtl::SaveDialogOptions& options, rtl::String& fileName) override {
    saveDialogs.push_back(options);
    // An empty script cancels the dialog. A scripted empty name also cancels it, but uses up that
    // entry.
    if (saveAnswers.empty()) return false;
    fileName = saveAnswers.front();
    saveAnswers.pop_front();
    return !fileName.empty();
  }

  std::vector<rtl::String> Texts() const {
    std::vector<rtl::String> texts;
    for (const ShownBox& box : boxes) texts.push_back(box.text);
    return texts;
  }

  // Every box shown is recorded in order, including those answered from the script.
  std::vector<ShownBox> boxes;
  std::deque<rtl::ModalResult> answers;
  std::vector<rtl::SaveDialogOptions> saveDialogs;
  std::deque<rtl::String> saveAnswers;  // an empty name cancels

 private:
  rtl::DialogService* previous_;
};

}  // namespace testsupport
