// The forms layer: reading window definitions, the release of closed forms, re-entry while a
// handler processes messages, toggle groups, shortcuts, layout enabling, the grid, user input
// errors and what a backend is told.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Application.h"
#include "SysUtils.h"
#include "forms/Backend.h"
#include "forms/Editors.h"
#include "forms/Form.h"
#include "forms/Grid.h"
#include "forms/Layout.h"
#include "forms/Ribbon.h"
#include "forms/ScriptBackend.h"
#include "forms/UserInput.h"
#include "support/OpenForms.h"
#include "support/ScriptedDialogs.h"

namespace {

using rtl::String;

// A form whose definition a test writes; "@Name" texts read as "<Name>".
class TTestForm : public rtl::TForm {
 public:
  // The form is owned by Application(). The definition text is kept until LoadWindow reads it
  // during CreateForm.
  explicit TTestForm(std::string definition)
      : rtl::TForm(&rtl::Application()), definition_(std::move(definition)) {}
  const char* ClassName() const override { return "TTestForm"; }

  // These are the Name values of each sender passed to the "Clicked" handler, in the order the
  // calls arrived.
  std::vector<std::string> clicks;
  // This runs inside the "Clicked" handler, so a test can pump messages while a click is still
  // being handled.
  std::function<void()> whileClicked;

 protected:
  // The resolver turns "@Title" into "<Title>". The two named handlers are the only names a
  // definition can bind: "Clicked" to notify events and "FreeOnClose" to close events.
  void LoadWindow(rtl::TWindowReader& reader) override {
    reader.SetTextResolver([](const String& name) { return u"<" + name + u">"; });
    reader.AddDefinition(rtl::Utf8ToString(definition_));
    reader.AddHandler(u"Clicked", rtl::TNotifyEvent([this](rtl::TComponent* sender) {
                        clicks.push_back(rtl::StringToUtf8(sender->Name()));
                        if (whileClicked) whileClicked();
                      }));
    // FreeOnClose is a close event that asks for the form to be freed. Bound to OnCreate, a notify
    // slot, it is rejected as an invalid property value in the error table.
    reader.AddHandler(u"FreeOnClose",
                      rtl::TCloseEvent([](rtl::TComponent*, rtl::TCloseAction& action) {
                        action = rtl::TCloseAction::caFree;
                      }));
  }

 private:
  std::string definition_;
};

// Forms made here are never deleted by the test itself; they are released by closing or by the
// fixture's TearDown.
TTestForm* MakeForm(const std::string& definition) {
  return rtl::CreateForm<TTestForm>(definition);
}

// Destroys whatever a test left open.
class FormsLayer : public testing::Test {
 protected:
  // Freeing every form left open keeps one test's forms out of Application().Forms() in the next
  // test.
  void TearDown() override { testsupport::FreeOpenForms(); }
  // The message boxes raised during a test are collected in boxes rather than shown.
  testsupport::ScriptedDialogs dialogs_;
};

// Settings and Preview share GroupIndex 1, with Settings down at the start. Run calls Clicked
// directly. SaveButton acts through the Save action. Off carries Ctrl+D but is disabled.
const char kButtonForm[] = R"(
object F: TTestForm
  Caption = @Title
  Visible = True
  OnClose = FreeOnClose
  object Manager: TBarManager
    object Settings: TBarLargeButton
      ButtonStyle = bsChecked
      GroupIndex = 1
      Down = True
      OnClick = Clicked
    end
    object Preview: TBarLargeButton
      ButtonStyle = bsChecked
      GroupIndex = 1
      OnClick = Clicked
    end
    object Run: TBarButton
      OnClick = Clicked
    end
    object SaveButton: TBarButton
      Action = Save
    end
  end
  object Actions: TActionList
    object Save: TAction
      Caption = 'Save'
      ShortCut = 'Ctrl+S'
      OnExecute = Clicked
    end
    object Off: TAction
      ShortCut = 'Ctrl+D'
      Enabled = False
      OnExecute = Clicked
    end
  end
end
)";

// Each bad definition must raise an EReadError whose message names the component, the property and
// the reason, or the line for lexical errors. The failure must also leave Application's form list
// as it was.
TEST_F(FormsLayer, DefinitionErrorsNameWhatAndWhere) {
  struct Case {
    const char* definition;
    const char* message;
  };
  const Case cases[] = {
      {"object F: TTestForm\n  Bogus = 1\nend",
       "Error reading F.Bogus: Property Bogus does not exist"},
      {"object F: TTestForm\n  object X: TNoSuch\n  end\nend", "Class TNoSuch not found"},
      {"object F: TTestForm\n  object X: TTextEdit\n  end\n  object X: TMemo\n  end\nend",
       "A component named X already exists"},
      {"object F: TTestForm\n  object A: TActionList\n    Images = Missing\n  end\nend",
       "Error reading A.Images: Component Missing not found"},
      {"object F: TTestForm\n  object L: TActionList\n    object A: TAction\n"
       "      OnExecute = NoSuchHandler\n    end\n  end\nend",
       "Error reading A.OnExecute: Invalid property value"},
      {"object F: TTestForm\n  OnCreate = FreeOnClose\nend",
       "Error reading F.OnCreate: Invalid property value"},
      {"object F: TTestForm\n  ClientWidth = 'wide'\nend",
       "Error reading F.ClientWidth: Invalid property value"},
      {"object F: TTestForm\n  Caption = 'open\nend", "Line 2: Unterminated string"},
      {"object F: TTestForm\n  object T: TTabSheet\n  end\nend", "T cannot be placed in F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    // The count is taken before each attempt, so the check below proves that a failed creation
    // removes its partly built form.
    size_t forms = rtl::Application().Forms().size();
    try {
      MakeForm(c.definition);
      // Getting here means the definition loaded. ADD_FAILURE records that and lets the loop go on
      // to the remaining cases.
      ADD_FAILURE() << "no error";
    } catch (const rtl::EReadError& error) {
      EXPECT_EQ(rtl::StringToUtf8(error.Message()), c.message);
    }
    EXPECT_EQ(rtl::Application().Forms().size(), forms) << "a failed form stays listed";
  }
}

// Closing a form whose OnClose asks for caFree only hides it and queues its release. The form is
// destroyed when ProcessMessages handles that release, and the second Close queues nothing more,
// so OnDestroy runs exactly once.
TEST_F(FormsLayer, ClosedFormIsDestroyedByItsReleaseOnceAndLeavesTheFormList) {
  TTestForm* form = MakeForm(kButtonForm);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->Caption(), u"<Title>");
  int destroyed = 0;
  form->OnDestroy = [&](rtl::TComponent*) { ++destroyed; };

  form->Close();
  form->Close();  // already closed: ignored
  EXPECT_EQ(destroyed, 0) << "destroyed before its release message was handled";
  EXPECT_FALSE(form->Visible());
  rtl::Application().ProcessMessages();
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(rtl::Application().Forms().empty());
}

// The Close is posted from inside the form's own click handler, and the handler then pumps
// messages twice. The release must wait until UserClick has returned. Only the ProcessMessages
// after that destroys the form.
TEST_F(FormsLayer, FormClosedWhileItsHandlerProcessesMessagesLivesUntilTheHandlerReturns) {
  TTestForm* form = MakeForm(kButtonForm);
  int destroyed = 0;
  form->OnDestroy = [&](rtl::TComponent*) { ++destroyed; };
  auto* run = form->FindComponentAs<rtl::TBarButton>(u"Run");
  form->whileClicked = [&] {
    rtl::Application().PostMessage([form] { form->Close(); });
    rtl::Application().ProcessMessages();  // as a long run does after every record
    rtl::Application().ProcessMessages();
    EXPECT_EQ(destroyed, 0);
    // Touching the form here would use freed memory if the release had already run.
    form->SetCaption(u"still here");  // the sanitizer build catches a use after free
  };
  rtl::UserClick(*run);
  EXPECT_EQ(destroyed, 0);
  rtl::Application().ProcessMessages();
  EXPECT_EQ(destroyed, 1);
}

// Clicking a button that is already down leaves it down but still calls the handler. Clicking the
// other button of the group raises the first one.
TEST_F(FormsLayer, ToggleGroupKeepsExactlyOneButtonDownAndAlwaysRunsTheHandler) {
  TTestForm* form = MakeForm(kButtonForm);
  auto* settings = form->FindComponentAs<rtl::TBarButton>(u"Settings");
  auto* preview = form->FindComponentAs<rtl::TBarButton>(u"Preview");

  rtl::UserClick(*preview);
  EXPECT_TRUE(preview->Down());
  EXPECT_FALSE(settings->Down());
  rtl::UserClick(*preview);  // already down: stays down, handler runs again
  EXPECT_TRUE(preview->Down());
  rtl::UserClick(*settings);
  EXPECT_TRUE(settings->Down());
  EXPECT_FALSE(preview->Down());
  EXPECT_EQ(form->clicks, (std::vector<std::string>{"Preview", "Preview", "Settings"}));
}

// Ctrl+S runs Save. Ctrl+D is bound to the disabled Off action and Ctrl+X to nothing, so neither
// records a click. Clicking SaveButton runs Save once more.
TEST_F(FormsLayer, ShortcutsAndLinkedButtonsRunEnabledActions) {
  TTestForm* form = MakeForm(kButtonForm);
  auto* saveButton = form->FindComponentAs<rtl::TBarButton>(u"SaveButton");
  EXPECT_EQ(saveButton->Caption(), u"Save") << "a linked button shows its action's caption";

  rtl::UserPressShortCut(*form, rtl::TextToShortCut(u"Ctrl+S"));
  rtl::UserPressShortCut(*form, rtl::TextToShortCut(u"Ctrl+D"));  // disabled action
  rtl::UserPressShortCut(*form, rtl::TextToShortCut(u"Ctrl+X"));  // bound to nothing
  rtl::UserClick(*saveButton);
  // Both entries read "Save", not "SaveButton": the handler's sender is the action even when the
  // linked button was clicked.
  EXPECT_EQ(form->clicks, (std::vector<std::string>{"Save", "Save"}));
}

// Start sits in Range, which sits inside Root. Hidden's layout item is invisible, so the Hidden
// edit starts hidden.
const char kLayoutForm[] = R"(
object F: TTestForm
  Visible = True
  object Layout: TLayoutControl
    object Start: TDateEdit
    end
    object Hidden: TTextEdit
    end
    object Root: TLayoutGroup
      object Range: TLayoutGroup
        object StartItem: TLayoutItem
          Control = Start
        end
      end
      object HiddenItem: TLayoutItem
        Visible = False
        Control = Hidden
      end
    end
  end
end
)";

TEST_F(FormsLayer, LayoutGroupsAndItemsGiveTheirStateToTheirControls) {
  TTestForm* form = MakeForm(kLayoutForm);
  auto* start = form->FindComponentAs<rtl::TDateEdit>(u"Start");
  auto* hidden = form->FindComponentAs<rtl::TTextEdit>(u"Hidden");
  auto* range = form->FindComponentAs<rtl::TLayoutGroup>(u"Range");
  EXPECT_FALSE(hidden->Visible());
  EXPECT_TRUE(start->Enabled());

  range->SetEnabled(false);
  EXPECT_FALSE(start->Enabled());
  form->FindComponentAs<rtl::TLayoutGroup>(u"Root")->SetEnabled(false);
  range->SetEnabled(true);
  // A control is enabled only if every group around it is enabled. Re-enabling Range is not enough
  // while Root stays disabled.
  EXPECT_FALSE(start->Enabled()) << "an enabled group inside a disabled one";
  form->FindComponentAs<rtl::TLayoutGroup>(u"Root")->SetEnabled(true);
  EXPECT_TRUE(start->Enabled());

  // The user cannot type into what the layout hides or disables; the error reaches the
  // default error handling.
  rtl::UserSetValue(*hidden, u"typed");
  range->SetEnabled(false);
  // With Range disabled, typing into Start fails just as typing into Hidden did. Neither value is
  // stored, and each failure shows one Error message box.
  rtl::UserSetValue(*start, u"1/2/2020");
  EXPECT_EQ(hidden->Text(), u"");
  EXPECT_EQ(start->Date(), rtl::kNullDate);
  // ASSERT stops the test before boxes[0] is read if fewer boxes arrived.
  ASSERT_EQ(dialogs_.boxes.size(), 2u);
  EXPECT_EQ(dialogs_.boxes[0].text, u"Cannot focus a disabled or invisible window");
  EXPECT_EQ(dialogs_.boxes[0].type, rtl::MsgDlgType::Error);
}

// BestFitMaxRecordCount = 2 limits best fit to the first two records. Amount holds floating-point
// values.
const char kGridForm[] = R"(
object F: TTestForm
  object Grid: TGrid
    object View: TGridTableView
      OptionsBehavior.BestFitMaxRecordCount = 2
      object Name: TGridColumn
        Caption = 'N'
      end
      object Amount: TGridColumn
        Caption = 'Amount'
        DataBinding.ValueType = Float
      end
    end
  end
end
)";

TEST_F(FormsLayer, GridKeepsColumnTypesAndFitsOverTheFirstRecordsOnly) {
  // The decimal separator is set to '.' so that "1.5" converts the same way on every machine.
  rtl::TFormatSettings settings = rtl::FormatSettings();
  settings.DecimalSeparator = u'.';
  rtl::SetFormatSettings(settings);
  TTestForm* form = MakeForm(kGridForm);
  auto* view = form->FindComponentAs<rtl::TGridTableView>(u"View");
  const auto& name = *view->ColumnByName(u"Name");
  const auto& amount = *view->ColumnByName(u"Amount");

  for (const char16_t* text : {u"ab", u"abcd", u"a much longer name"}) {
    int record = view->AppendRecord();
    view->SetValue(record, name, text);
    // Empty text on the Float column stores null, which record 1 checks below.
    view->SetValue(record, amount, u"");
  }
  view->SetValue(0, amount, u"1.5");
  EXPECT_EQ(view->Value(0, amount).type(), rtl::Variant::Type::Double);
  EXPECT_TRUE(view->Value(1, amount).IsNull());
  EXPECT_THROW(view->SetValue(2, amount, u"x"), rtl::EConvertError);

  // After the first two names, "ab" and "abcd", the width fits "abcd". Shrinking record 1 to "ab"
  // narrows the column even though record 2 holds the longest name. That shows only records 0 and
  // 1 count.
  view->ApplyBestFit();
  int fourChars = name.Width();
  view->SetValue(1, name, u"ab");
  view->ApplyBestFit();
  EXPECT_LT(name.Width(), fourChars) << "the third record must not count";
  // Amount holds only "1.5" and nulls, but its caption "Amount" is wider than the "ab" names and
  // the caption "N".
  EXPECT_GT(amount.Width(), name.Width()) << "the caption counts";

  // Characters count, not the bytes a text is kept in.
  view->SetValue(0, name, rtl::String(20, u'\u00e9'));
  // Twenty "é" and twenty "x" must fit to the same width, which is wider than four characters.
  view->ApplyBestFit();
  const int accented = name.Width();
  view->SetValue(0, name, rtl::String(20, u'x'));
  view->ApplyBestFit();
  EXPECT_EQ(name.Width(), accented);
  EXPECT_GT(accented, fourChars);
}

// Many records, a text longer than the grid stores together, replaced values and a column
// freed while records exist: each cell reads back what was put there last.
TEST_F(FormsLayer, GridKeepsEveryValueAcrossManyRecordsAndColumnChanges) {
  TTestForm* form = MakeForm(kGridForm);
  auto* view = form->FindComponentAs<rtl::TGridTableView>(u"View");
  const auto& name = *view->ColumnByName(u"Name");
  const auto& amount = *view->ColumnByName(u"Amount");
  // Every name carries an "é", so each stored text holds a non-ASCII character.
  const auto nameOf = [](int record) { return u"site " + rtl::IntToStr(record) + u" \u00e9"; };
  const int records = 20000;
  for (int record = 0; record < records; ++record) {
    // AppendRecord returns the new record's index, which equals the record count before the
    // append.
    ASSERT_EQ(view->AppendRecord(), record);
    view->SetValue(record, name, nameOf(record));
    view->SetValue(record, amount, rtl::IntToStr(record));
  }
  const rtl::String longText(100000, u'x');
  view->SetValue(7, name, longText);
  // Empty text stores null on a text column too.
  view->SetValue(8, name, u"");
  EXPECT_EQ(view->DisplayText(7, name), longText);
  EXPECT_TRUE(view->Value(8, name).IsNull());
  EXPECT_EQ(view->DisplayText(records - 1, name), nameOf(records - 1));
  EXPECT_EQ(view->DisplayText(records - 1, amount), rtl::IntToStr(records - 1));
  // Reading one record past the last throws std::out_of_range.
  EXPECT_THROW(view->DisplayText(records, name), std::out_of_range);

  // Freeing the Name column leaves one column. Amount's index drops from 1 to 0, and every record
  // and value is kept.
  form->FindComponent(u"Name")->Free();
  EXPECT_EQ(view->Columns().size(), 1u);
  EXPECT_EQ(amount.Index(), 0);
  EXPECT_EQ(view->RecordCount(), records);
  EXPECT_EQ(view->Value(12345, amount).AsDouble(), 12345);
  // Shrinking to one record and then growing to three gives new records 1 and 2, which read as
  // null.
  view->SetRecordCount(1);
  EXPECT_EQ(view->DisplayText(0, amount), u"0");
  view->SetRecordCount(3);
  EXPECT_TRUE(view->Value(2, amount).IsNull()) << "records added again start empty";
}

// Each kind of value the grid keeps reads back as it was put: whole numbers at the ends of their
// range, fractions, texts of every width (a surrogate pair, a text longer than the grid keeps
// together), also when written over and after the records were cleared.
TEST_F(FormsLayer, GridKeepsEveryKindOfValueAsItWasPut) {
  TTestForm* form = MakeForm(R"(
object F: TTestForm
  object Grid: TGrid
    object View: TGridTableView
      object Count: TGridColumn
        DataBinding.ValueType = Integer
      end
      object Amount: TGridColumn
        DataBinding.ValueType = Float
      end
      object Name: TGridColumn
      end
    end
  end
end
)");
  auto* view = form->FindComponentAs<rtl::TGridTableView>(u"View");
  const auto& count = *view->ColumnByName(u"Count");
  const auto& amount = *view->ColumnByName(u"Amount");
  const auto& name = *view->ColumnByName(u"Name");
  // These are the ends of the int32 range, -0.5, 1e300, a surrogate-pair emoji, a 200000-character
  // text, and "ß" with a backslash.
  const struct {
    int32_t count;
    double amount;
    rtl::String name;
  } records[] = {{-2147483647 - 1, -0.5, u"\U0001F600 smile"},
                 {2147483647, 1e300, rtl::String(200000, u'\u00e9')},
                 {-1, 558195, u"Stra\u00dfe \\ 7"},
                 {0, 0, u"x"}};
  // The second round refills the view after SetRecordCount(0). Each name is first written as
  // "first" and then overwritten, so both reuse after clearing and replacement are covered.
  for (int round = 0; round < 2; ++round) {
    view->SetRecordCount(0);
    for (const auto& record : records) {
      const int at = view->AppendRecord();
      view->SetValue(at, name, u"first");
      view->SetValue(at, count, rtl::IntToStr(record.count));
      view->SetValue(at, amount, rtl::FloatToStr(record.amount));
      view->SetValue(at, name, record.name);
    }
    for (int at = 0; at < view->RecordCount(); ++at) {
      EXPECT_EQ(view->Value(at, count).AsInteger(), records[at].count) << at;
      // Doubles are compared exactly, so the text from FloatToStr must read back to the very same
      // value.
      EXPECT_EQ(view->Value(at, amount).AsDouble(), records[at].amount) << at;
      EXPECT_EQ(view->DisplayText(at, name), records[at].name) << at;
      EXPECT_EQ(view->Value(at, name).AsString(), records[at].name) << at;
    }
  }
}

// The backend installs itself on construction and puts the earlier one back on destruction. It
// logs each call as "created X", "changed X.Property" or "destroying X".
class RecordingBackend : public rtl::TFormsBackend {
 public:
  RecordingBackend() : previous_(rtl::SetFormsBackend(this)) {}
  ~RecordingBackend() override { rtl::SetFormsBackend(previous_); }
  void ComponentCreated(rtl::TComponent& c) override { Log("created", c, ""); }
  void ComponentChanged(rtl::TComponent& c, const char* property) override {
    Log("changed", c, property);
  }
  void ComponentDestroying(rtl::TComponent& c) override { Log("destroying", c, ""); }
  std::vector<std::string> log;

 private:
  void Log(const char* what, rtl::TComponent& c, const char* property) {
    std::string line = std::string(what) + " " + rtl::StringToUtf8(c.Name());
    // Created and destroying calls pass an empty property, so no suffix is added.
    if (*property) line += std::string(".") + property;
    log.push_back(line);
  }
  rtl::TFormsBackend* previous_;
};

// Components are reported only once complete: loading Text = 'loaded' logs no change. A typed
// value logs a change. Release reports the form before its child.
TEST_F(FormsLayer, BackendSeesCompleteComponentsTheirChangesAndTheirEnd) {
  RecordingBackend backend;
  TTestForm* form = MakeForm(
      "object F: TTestForm\n  OnClose = FreeOnClose\n"
      "  object Edit: TTextEdit\n    Text = 'loaded'\n  end\nend");
  EXPECT_EQ(backend.log, (std::vector<std::string>{"created F", "created Edit"}));
  backend.log.clear();

  rtl::UserSetValue(*form->FindComponent(u"Edit"), u"typed");
  form->Close();
  rtl::Application().ProcessMessages();
  EXPECT_EQ(backend.log,
            (std::vector<std::string>{"changed Edit.Text", "destroying F", "destroying Edit"}));
}

}  // namespace

namespace {

TEST_F(FormsLayer, ScriptPlaysUserInputOnTheShownFormAndPrintsItsState) {
  std::FILE* output = std::tmpfile();
  // The script sets Edit, clicks Run and closes the form, all during MakeForm. The output file
  // receives each component's state.
  rtl::TScriptBackend script(u"set Edit=typed\nclick Run\n\nclose", output);
  rtl::TFormsBackend* previous = rtl::SetFormsBackend(&script);
  TTestForm* form = MakeForm(
      "object F: TTestForm\n  Caption = 'Scripted'\n  Visible = True\n  OnClose = FreeOnClose\n"
      "  object Edit: TTextEdit\n  end\n  object Manager: TBarManager\n"
      "    object Run: TBarButton\n      OnClick = Clicked\n    end\n  end\nend");
  // The previous backend is restored right after creation. The clicks check therefore shows that
  // the script already ran inside MakeForm.
  rtl::SetFormsBackend(previous);
  EXPECT_EQ(form->clicks, std::vector<std::string>{"Run"});
  // The scripted close requests caFree, but destruction waits for message processing. The form is
  // still pending release here, and TearDown frees it.
  EXPECT_TRUE(form->ReleasePending());

  std::rewind(output);
  // The zeroed buffer and the read capped one byte short keep the buffer terminated. The string is
  // built from the byte count actually read.
  char buffer[512] = {};
  size_t read = std::fread(buffer, 1, sizeof buffer - 1, output);
  std::fclose(output);
  // Visible reads False because the script closed the form before its state was printed.
  EXPECT_EQ(std::string(buffer, read),
            "F: Caption=Scripted, Visible=False\nEdit: Text=typed, Enabled=True\n");
}

}  // namespace
