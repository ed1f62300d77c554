// The POSIX dialog backend: a terminal stands in for message boxes and the save dialog.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Dialogs.h"

namespace rtl {

namespace {

// Custom falls through to the generic caption.
const char* Caption(MsgDlgType type) {
  switch (type) {
    case MsgDlgType::Warning:
      return "Warning";
    case MsgDlgType::Error:
      return "Error";
    case MsgDlgType::Information:
      return "Information";
    case MsgDlgType::Confirmation:
      return "Confirm";
    case MsgDlgType::Custom:
      break;
  }
  return "Message";
}

// Lower-cases ASCII letters, so "YES" and "Yes" match. Text that names no answer gives None, which
// callers treat as unanswered.
ModalResult ParseAnswer(std::string answer) {
  for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (answer == "y" || answer == "yes") return ModalResult::Yes;
  if (answer == "n" || answer == "no") return ModalResult::No;
  if (answer == "ok") return ModalResult::OK;
  if (answer == "cancel") return ModalResult::Cancel;
  return ModalResult::None;
}

// The answer used when the user cannot or does not choose: No when that button is offered, else
// Cancel, else OK.
ModalResult Refusal(unsigned buttons) {
  if (buttons & mbNo) return ModalResult::No;
  if (buttons & mbCancel) return ModalResult::Cancel;
  return ModalResult::OK;
}

class TerminalDialogs : public DialogService {
 public:
  ModalResult MessageBox(const String& text, MsgDlgType type, unsigned buttons) override {
    std::string line = std::string(Caption(type)) + ": " + StringToUtf8(text);
    // Only boxes with Yes, No or Cancel wait for an answer; the others are printed and
    // acknowledged as OK.
    bool question = (buttons & (mbYes | mbNo | mbCancel)) != 0;
    if (!question) {
      std::fprintf(stderr, "%s\n", line.c_str());
      return ModalResult::OK;
    }
    // A scripted answer from the environment skips the terminal. A scripted text that names no
    // answer counts as a refusal.
    if (const char* scripted = std::getenv("LHARBEL_MESSAGEBOX_ANSWER")) {
      ModalResult answer = ParseAnswer(scripted);
      std::fprintf(stderr, "%s %s\n", line.c_str(), scripted);
      return answer == ModalResult::None ? Refusal(buttons) : answer;
    }
    if (!isatty(STDIN_FILENO)) {
      std::fprintf(stderr, "%s (no terminal: answered No)\n", line.c_str());
      return Refusal(buttons);
    }
    // Asks again until an answer parses; end of input refuses.
    for (;;) {
      std::fprintf(stderr, "%s [%s] ", line.c_str(), (buttons & mbYes) ? "y/n" : "ok/cancel");
      std::fflush(stderr);
      std::string answer;
      if (!std::getline(std::cin, answer)) return Refusal(buttons);
      ModalResult result = ParseAnswer(answer);
      if (result != ModalResult::None) return result;
    }
  }

  // Only the title of the options is used. Without a terminal, or with an empty line, the dialog
  // counts as cancelled and fileName is left unchanged.
  bool SaveDialog(const SaveDialogOptions& options, String& fileName) override {
    if (!isatty(STDIN_FILENO)) return false;
    std::fprintf(stderr, "%s (file name, empty to cancel): ", StringToUtf8(options.Title).c_str());
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer) || answer.empty()) return false;
    fileName = Utf8ToString(answer);
    return true;
  }
};

}  // namespace

// One terminal service for the whole process, built on first use.
DialogService& NativeDialogService() {
  static TerminalDialogs service;
  return service;
}

}  // namespace rtl
