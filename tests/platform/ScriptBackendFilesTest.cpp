// The script steps that hand a window's contents to another program: a grid view saved to a
// file, the message boxes listed in a file, and a quiet run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "Application.h"
#include "Dialogs.h"
#include "forms/Form.h"
#include "forms/Grid.h"
#include "forms/ScriptBackend.h"
#include "support/OpenForms.h"
#include "support/ScopedFormatSettings.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {

using rtl::String;

// One text edit, a grid view with a text column and a float-typed Amount column, and a bar button
// whose OnClick is bound by the name Clicked.
const char kDefinition[] = R"(
object F: TScriptedForm
  object Edit: TTextEdit
  end
  object Grid: TGrid
    object View: TGridTableView
      object Name: TGridColumn
        Caption = 'Name'
      end
      object Amount: TGridColumn
        Caption = 'Amount'
        DataBinding.ValueType = Float
      end
    end
  end
  object Manager: TBarManager
    object Warn: TBarButton
      OnClick = Clicked
    end
  end
end
)";

// A hidden form with two grid records; the script plays when it is shown.
class TScriptedForm : public rtl::TForm {
 public:
  TScriptedForm() : rtl::TForm(&rtl::Application()) {}
  const char* ClassName() const override { return "TScriptedForm"; }

  // Set by a test; when empty, a click does nothing.
  std::function<void()> onClick;

 protected:
  void LoadWindow(rtl::TWindowReader& reader) override {
    reader.AddDefinition(rtl::Utf8ToString(kDefinition));
    // The handler is registered under "Clicked", the name the definition's OnClick uses, and calls
    // onClick at click time, so a test may set it after the form is created.
    reader.AddHandler(u"Clicked", rtl::TNotifyEvent([this](rtl::TComponent*) {
                        if (onClick) onClick();
                      }));
  }
};

class ScriptBackendFiles : public testing::Test {
 protected:
  // Record 0 holds a tab, a backslash, CR LF and the amount 1.5; record 1 holds characters outside
  // ASCII, a surrogate pair, a lone high surrogate and no amount.
  void SetUp() override {
    form_ = rtl::CreateForm<TScriptedForm>();
    auto& view = *form_->FindComponentAs<rtl::TGridTableView>(u"View");
    const rtl::TGridColumn& name = *view.ColumnByName(u"Name");
    const rtl::TGridColumn& amount = *view.ColumnByName(u"Amount");
    view.SetValue(view.AppendRecord(), name, u"tab\there, back\\slash\r\nnext line");
    view.SetValue(0, amount, u"1.5");
    // A pair of surrogates beside an escape, and one without its pair.
    view.SetValue(view.AppendRecord(), name, u"\u010Ca\u010D\u00E1k\t\U0001F600\xD800x");
  }
  void TearDown() override { testsupport::FreeOpenForms(); }

  // Shows the form with the script attached; answers what the script printed.
  std::string Play(const std::string& script) {
    std::FILE* output = std::tmpfile();
    // The backend gets the script and writes what it prints into the temporary file.
    rtl::TScriptBackend backend(rtl::Utf8ToString(script), output);
    rtl::TFormsBackend* previous = rtl::SetFormsBackend(&backend);
    // Restore puts the previous backend back even when Show throws, which the error cases rely on.
    struct Restore {
      rtl::TFormsBackend* previous;
      ~Restore() { rtl::SetFormsBackend(previous); }
    } restore{previous};
    // Showing the form plays the script.
    form_->Show();
    // The file is read from its start, after the backend has written to it.
    std::rewind(output);
    std::string printed;
    for (int c; (c = std::fgetc(output)) != EOF;) printed += static_cast<char>(c);
    std::fclose(output);
    return printed;
  }

  std::string PathOf(const char* name) const { return temp_.NativePath(name).string(); }

  testsupport::TempDir temp_;
  // With '.' as the decimal separator, 1.5 is written as "1.5".
  rtl::ScopedFormatSettings settings_{rtl::Settings(u'.', u"yyyy-mm-dd", u'-')};
  TScriptedForm* form_ = nullptr;
};

TEST_F(ScriptBackendFiles, QuietScriptSavesTheGridAndListsTheBoxesItCausedAndPassedOn) {
  testsupport::ScriptedDialogs dialogs;
  // The click raises an error box through rtl::MessageDlg.
  form_->onClick = [] { rtl::MessageDlg(u"Failed:\nline 2", rtl::MsgDlgType::Error, rtl::mbOK); };

  // save-boxes comes before the click, so the list covers boxes that come later in the script.
  const std::string printed = Play("quiet\nsave-boxes " + PathOf("boxes.txt") +
                                   "\nclick Warn\nsave-grid View " + PathOf("the grid.txt"));

  EXPECT_EQ(printed, "");
  // Tab, backslash, CR and LF become escapes, the empty amount leaves a trailing tab, and the lone
  // surrogate is saved as U+FFFD in UTF-8.
  EXPECT_EQ(temp_.ReadBytes("the grid.txt"),
            "Name\tAmount\n"
            "tab\\there, back\\\\slash\\r\\nnext line\t1.5\n"
            "\xC4\x8C"
            "a\xC4\x8D\xC3\xA1k\\t\xF0\x9F\x98\x80\xEF\xBF\xBDx\t\n");
  // One line per box: its type, a tab, and its text with the line break escaped.
  EXPECT_EQ(temp_.ReadBytes("boxes.txt"), "Error\tFailed:\\nline 2\n");
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  // The box was also passed on to the dialogs in place before the script, with its text unescaped.
  EXPECT_EQ(dialogs.boxes[0].text, u"Failed:\nline 2");
  // After the script the dialogs in place are the test's again.
  EXPECT_EQ(&rtl::Dialogs(), &dialogs) << "the list ends with the script";
}

TEST_F(ScriptBackendFiles, BoxListIsEmptyWhenNoBoxCameAndTheStateIsPrintedWithoutQuiet) {
  // Without quiet the script prints the window's state, which includes the fields of record 1.
  const std::string printed = Play("save-boxes " + PathOf("boxes.txt"));
  EXPECT_EQ(temp_.ReadBytes("boxes.txt"), "");
  EXPECT_NE(printed.find("View[1]: Name="), std::string::npos) << printed;
}

// Texts of every kind, with what needs an escape or more than one byte before, at and after
// the places where the grid starts to look at each character: each is saved as its UTF-8 with
// its escapes and still shows as it was put.
TEST_F(ScriptBackendFiles, EveryTextIsSavedAsItsUtf8AndShowsAsItWasPut) {
  const struct {
    String text;
    std::string saved;
  } cases[] = {
      {u"abcdefgh", "abcdefgh"},
      {u"abcdefgh\\", "abcdefgh\\\\"},
      {u"abcd\tefg\r\n", "abcd\\tefg\\r\\n"},
      {u"abcdefg\u00e9xyz", "abcdefg\xC3\xA9xyz"},
      {u"abcd\u20AC", "abcd\xE2\x82\xAC"},
      {u"abcdefgh\U0001F600", "abcdefgh\xF0\x9F\x98\x80"},
      {u"0123456789abcdef\tg\u00e9", "0123456789abcdef\\tg\xC3\xA9"},
      {u"abcdefgh\uFF21bc",
       "abcdefgh\xEF\xBC\xA1"
       "bc"},
      {u"\x01\x7F ok", "\x01\x7F ok"},
      {u"", ""},
  };
  // Numbers as FloatToStr writes them, whole ones among them.
  const struct {
    String text;
    std::string saved;
  } amounts[] = {{u"558195", "558195"}, {u"-3", "-3"}, {u"-0", "0"},      {u"0.25", "0.25"},
                 {u"1E20", "1E20"},     {u"007", "7"}, {u"-2.5", "-2.5"}, {u"", ""}};
  // The view is emptied first, so the saved file holds only these cases.
  auto& view = *form_->FindComponentAs<rtl::TGridTableView>(u"View");
  const rtl::TGridColumn& name = *view.ColumnByName(u"Name");
  const rtl::TGridColumn& amount = *view.ColumnByName(u"Amount");
  view.SetRecordCount(0);
  std::string expected = "Name\tAmount\n";
  for (size_t i = 0; i < std::size(cases); ++i) {
    const int record = view.AppendRecord();
    view.SetValue(record, name, cases[i].text);
    // The amounts are reused in turn; with 10 texts and 8 amounts, text 8 takes "558195" and text
    // 9 takes "-3".
    const auto& number = amounts[i % std::size(amounts)];
    view.SetValue(record, amount, number.text);
    // The display text of each amount is checked right after it is set, so "-0" shows as "0" and
    // "007" shows as "7".
    EXPECT_EQ(rtl::StringToUtf8(view.DisplayText(record, amount)), number.saved) << record;
    expected += cases[i].saved + "\t" + number.saved + "\n";
  }

  Play("quiet\nsave-grid View " + PathOf("grid.txt"));

  EXPECT_EQ(temp_.ReadBytes("grid.txt"), expected);
  // Saving changes nothing the view shows.
  for (int record = 0; record < view.RecordCount(); ++record)
    EXPECT_EQ(view.DisplayText(record, name), cases[record].text) << record;
}

TEST_F(ScriptBackendFiles, BadStepsAndUnwritableFilesRaise) {
  const std::string missingFolder = PathOf("no-such-folder/grid.txt");
  const struct {
    std::string step;
    std::string message;
  } cases[] = {
      {"save-grid View", "save-grid needs VIEW PATH: save-grid View"},
      {"save-grid Edit " + PathOf("grid.txt"), "Edit is not a grid view"},
      {"save-grid Nothing " + PathOf("grid.txt"), "The window has no component Nothing"},
      {"save-boxes", "save-boxes needs PATH: save-boxes"},
      {"save-grid View " + missingFolder, "Cannot create file \"" + missingFolder + "\". "},
      {"save-boxes " + missingFolder, "Cannot create file \"" + missingFolder + "\". "},
  };
  for (const auto& test : cases) {
    // Hidden again so the next Show plays the next step.
    form_->Hide();
    try {
      Play(test.step);
      ADD_FAILURE() << test.step << ": no error";
    } catch (const rtl::Exception& error) {
      // Only the start of the message is compared; for the missing folder the system's reason
      // follows.
      EXPECT_EQ(std::string(error.what()).substr(0, test.message.size()), test.message)
          << test.step;
    }
  }
  // No failing step leaves a grid file behind, not even the steps that name a component that is
  // missing or not a grid.
  EXPECT_FALSE(std::filesystem::exists(temp_.NativePath("grid.txt")));
}

}  // namespace
