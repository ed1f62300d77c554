// The export-set editor driven as a user drives it: fields typed, buttons and actions clicked,
// dialogs answered by a script; and its lifetime against its plug-in and its own runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "Application.h"
#include "Form_Export_Detail_1HarbelText.h"
#include "Registry.h"
#include "SysUtils.h"
#include "Unit_LibraryForms.h"
#include "Unit_PluginExport1HarbelText.h"
#include "Unit_Registry.h"
#include "Unit_Skin.h"
#include "Unit_TxsUtils.h"
#include "forms/Editors.h"
#include "forms/Grid.h"
#include "forms/Layout.h"
#include "forms/Pages.h"
#include "forms/Ribbon.h"
#include "forms/Settings.h"
#include "forms/UserInput.h"
#include "support/OpenForms.h"
#include "support/ReadingRows.h"
#include "support/ScopedUserFolders.h"
#include "support/ScriptedDialogs.h"
#include "support/TestExportDesc.h"

namespace {

using harbel::TFormExportDetail1HarbelText;
using rtl::String;
using rtl::Variant;
using testsupport::Cell;
using testsupport::Reading;

// The host's description, also recording Save, SaveAsNew and Delete.
class EditorDesc : public testsupport::TestExportDesc {
 public:
  int saves = 0, savesAsNew = 0, deletes = 0;
  const char* saveError = nullptr;

  void Save() override {
    ++saves;
    if (saveError) throw std::runtime_error(saveError);
  }
  void SaveAsNew() override {
    ++savesAsNew;
    values["Name"] = Variant::FromString(u"New set");
  }
  void Delete() override { ++deletes; }
};

class ExportEditor : public testing::Test {
 protected:
  void SetUp() override {
    harbel::CreateRegCurrentUser();
    desc_.dataSet = data_.get();
    plugin_ = std::make_unique<harbel::TPluginExport1HarbelText>();
    plugin_->SetExportDesc(&desc_);
    plugin_->SetOnEditorClosed({&EditorClosed, this});
    plugin_->SetOnExportStarted({&ExportStarted, this});
  }
  void TearDown() override {
    testsupport::FreeOpenForms();
    harbel::SetCurrentSkinName(u"");
    harbel::DestroyRegCurrentUser();
  }

  TFormExportDetail1HarbelText* Open() {
    editor_ = TFormExportDetail1HarbelText::Open(*plugin_);
    return editor_;
  }
  template <class T>
  T& C(const char16_t* name) {
    T* component = editor_->FindComponentAs<T>(name);
    if (!component) throw std::logic_error("no such component");
    return *component;
  }
  void Type(const char16_t* name, const String& text) {
    rtl::UserSetValue(C<rtl::TComponent>(name), text);
  }
  void Click(const char16_t* name) { rtl::UserClick(C<rtl::TComponent>(name)); }
  // A set ready to export into the test's folder.
  void FillValidSet() {
    Type(u"cxTextEditName", u"Meters");
    Type(u"cxShellPath", user_.Temp().Path() + u"/");
    Type(u"cxTextEditFileName", u"export.txt");
  }
  rtl::TGridTableView& Preview() { return C<rtl::TGridTableView>(u"cxViewPreview"); }
  String Cell(int record, const char16_t* column) {
    return Preview().DisplayText(record, *Preview().ColumnByName(column));
  }

  static void EditorClosed(void* self, TPlugin* sender) {
    static_cast<ExportEditor*>(self)->closedSenders_.push_back(sender);
  }
  static void ExportStarted(void* self, TPlugin*) { ++static_cast<ExportEditor*>(self)->runs_; }

  testsupport::ScopedUserFolders user_;
  testsupport::ScriptedDialogs dialogs_;
  // The typical reading, one whose value fell since the last reading, and one with no date.
  std::unique_ptr<MemoryDataSet> data_ = testsupport::ReadingsDataSet({
      Reading({{u"DT_RDT_DATE", Cell::Str(u"7/7/2010")}}),
      Reading({{u"SITE", Cell::Str(u"SITE2")},
               {u"SERIALNO", Cell::Str(u"222")},
               {u"SBH_VALF", Cell::Num(50)},
               {u"VALF", Cell::Num(40)},
               {u"DT_RDT_DATE", Cell::Str(u"7/8/2010")}}),
      Reading({{u"SITE", Cell::Str(u"SITE3")},
               {u"SERIALNO", Cell::Str(u"333")},
               {u"SBH_VALF", Cell::Num(0)},
               {u"VALF", Cell::Num(7)},
               {u"DT_RDT_DATE", Cell::Str(u"")}}),
  });
  EditorDesc desc_;
  std::unique_ptr<harbel::TPluginExport1HarbelText> plugin_;
  TFormExportDetail1HarbelText* editor_ = nullptr;
  std::vector<TPlugin*> closedSenders_;
  int runs_ = 0;
};

TEST_F(ExportEditor, OpensAFreshSetWithDefaultsAndTheCurrentSkin) {
  harbel::SetCurrentSkinName(u"Blue");
  Open();
  EXPECT_TRUE(editor_->Visible());
  EXPECT_EQ(editor_->Caption(), u"Export Set");
  EXPECT_EQ(C<rtl::TTextEdit>(u"cxTextEditName").Text(), u"");
  EXPECT_EQ(C<rtl::TButtonEdit>(u"cxTextEditFileName").Text(), u"");
  EXPECT_EQ(C<rtl::TFolderComboBox>(u"cxShellPath").Path(), harbel::PersonalPath());
  EXPECT_EQ(C<rtl::TComboBox>(u"cxComboBoxTimeRange").Text(), u"Up-to-date");
  EXPECT_EQ(C<rtl::TDateEdit>(u"cxDateEditStart").Date(), rtl::Date() - 1);
  EXPECT_EQ(C<rtl::TDateEdit>(u"cxDateEditEnd").Date(), rtl::Date());
  EXPECT_FALSE(C<rtl::TDateEdit>(u"cxDateEditStart").Enabled());
  EXPECT_FALSE(C<rtl::TDateEdit>(u"cxDateEditEnd").Enabled());
  EXPECT_EQ(C<rtl::TdxSkinController>(u"dxSkinController").SkinName(), u"Blue");
  EXPECT_EQ(C<rtl::TdxRibbon>(u"xRibbon").ColorSchemeName(), u"Blue");
  EXPECT_EQ(C<rtl::TPageControl>(u"xPageControlMain").ActivePage()->Name(), u"xTabSheetSettings");
  EXPECT_FALSE(C<rtl::TPageControl>(u"xPageControlMain").TabsVisible());
  EXPECT_TRUE(C<rtl::TBarButton>(u"dxBarLargeButtonSettings").Down());
  EXPECT_FALSE(C<rtl::TFolderComboBox>(u"cxShellComboBoxCopyToFolder").Visible());
}

TEST_F(ExportEditor, TimeRangeCodesSelectTheirItemAndStoreBack) {
  struct Case {
    Variant code;
    const char16_t* item;
    bool datesEnabled;
    int stored;
  };
  const Case cases[] = {
      {Variant::FromInt(255), u"Custom", true, 255},
      {Variant::FromInt(20), u"This Month", false, 20},
      {Variant::FromInt(30), u"Up-to-date", false, 1},
      {Variant::FromInt(256 + 11), u"Yesterday", false, 11},  // the low eight bits count
      {Variant(), u"Up-to-date", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rtl::StringToUtf8(c.item));
    desc_.values["TimeRange"] = c.code;
    Open();
    EXPECT_EQ(C<rtl::TComboBox>(u"cxComboBoxTimeRange").Text(), c.item);
    EXPECT_EQ(C<rtl::TDateEdit>(u"cxDateEditStart").Enabled(), c.datesEnabled);
    FillValidSet();
    Click(u"ActionSave");
    EXPECT_EQ(desc_.Get("TimeRange").type(), Variant::Type::Byte);
    EXPECT_EQ(desc_.Get("TimeRange").AsInteger(), c.stored);
    editor_->Free();
  }
}

TEST_F(ExportEditor, SaveChecksNameThenFileNameAndWritesTrimmedValues) {
  Open();
  QorVariant hostFolder = testsupport::ToQorVariant(Variant::FromString(u"/out"));
  desc_.params.SetValue(u"CopyToFolder", &hostFolder);
  QorVariantClear(&hostFolder);

  Type(u"cxTextEditFileName", u"export.txt");
  Click(u"ActionSave");
  EXPECT_EQ(dialogs_.Texts(), std::vector<String>{u"Name of export set cannot be empty"});
  EXPECT_EQ(dialogs_.boxes.back().type, rtl::MsgDlgType::Error);
  EXPECT_TRUE(C<rtl::TTextEdit>(u"cxTextEditName").Focused());

  Type(u"cxTextEditName", u"  Meters ");
  Type(u"cxTextEditFileName", u" \t");
  Click(u"ActionSave");
  EXPECT_EQ(dialogs_.boxes.back().text, u"File name cannot be empty");
  EXPECT_TRUE(C<rtl::TButtonEdit>(u"cxTextEditFileName").Focused());
  EXPECT_EQ(desc_.saves, 0);
  EXPECT_FALSE(desc_.values.count("Name")) << "nothing is written when a check fails";

  Type(u"cxTextEditFileName", u" export.txt ");
  rtl::UserPressShortCut(*editor_, rtl::TextToShortCut(u"Ctrl+S"));
  EXPECT_EQ(desc_.saves, 1);
  EXPECT_EQ(editor_->Caption(), u"  Meters  - Export Set");
  EXPECT_EQ(desc_.Get("Name").AsString(), u"Meters");
  EXPECT_EQ(desc_.Get("FileName").AsString(), u"export.txt");
  EXPECT_EQ(desc_.Get("PluginId").AsInteger(), 108);
  EXPECT_EQ(desc_.Get("DateFrom").type(), Variant::Type::Double);
  QorVariant copyTo;
  QorVariantInit(&copyTo);
  desc_.params.GetValue(u"CopyToFolder", &copyTo);
  EXPECT_EQ(harbel::ToVariant(copyTo).AsString(), u"") << "every store clears the output folder";
  QorVariantClear(&copyTo);
}

// A field on the page that is not shown counts as hidden: a failed check from the preview page
// leaves the focus in the grid.
TEST_F(ExportEditor, FailedCheckOnThePreviewPageKeepsTheFocusOffTheHiddenSettings) {
  Open();
  Click(u"dxBarLargeButtonDataPreview");
  auto& grid = C<rtl::TGrid>(u"cxGridPreview");
  grid.SetFocus();
  rtl::UserPressShortCut(*editor_, rtl::TextToShortCut(u"Ctrl+S"));
  EXPECT_EQ(dialogs_.boxes.back().text, u"Name of export set cannot be empty");
  EXPECT_TRUE(grid.Focused());

  Click(u"dxBarLargeButtonSettings");
  Type(u"cxTextEditName", u"Meters");
  Click(u"dxBarLargeButtonDataPreview");
  grid.SetFocus();
  rtl::UserPressShortCut(*editor_, rtl::TextToShortCut(u"Ctrl+S"));
  EXPECT_EQ(dialogs_.boxes.back().text, u"File name cannot be empty");
  EXPECT_TRUE(grid.Focused());
  EXPECT_FALSE(C<rtl::TTextEdit>(u"cxTextEditName").CanFocus());

  Click(u"dxBarLargeButtonSettings");
  rtl::UserPressShortCut(*editor_, rtl::TextToShortCut(u"Ctrl+S"));
  EXPECT_TRUE(C<rtl::TButtonEdit>(u"cxTextEditFileName").Focused());
}

TEST_F(ExportEditor, FailedChecksAndFailedSavesAreReportedAndTheActionsGoOnAsSpecified) {
  Open();
  Click(u"ActionSaveExport");  // empty name: reported by the save and by the export
  EXPECT_EQ(dialogs_.boxes.size(), 2u);
  EXPECT_EQ(desc_.saves, 0);
  EXPECT_EQ(runs_, 0);

  Type(u"cxMemoDesc", u"kept");
  Click(u"ActionSaveNew");  // empty name: one message, and still a new set
  EXPECT_EQ(dialogs_.boxes.size(), 3u);
  EXPECT_EQ(desc_.savesAsNew, 1);
  EXPECT_EQ(C<rtl::TTextEdit>(u"cxTextEditName").Text(), u"New set");
  EXPECT_EQ(editor_->Caption(), u"New set - Export Set");
  EXPECT_EQ(C<rtl::TMemo>(u"cxMemoDesc").Text(), u"kept");

  FillValidSet();
  desc_.saveError = "disk on fire";
  Click(u"ActionSaveExport");  // the failed save is shown, and the export still runs
  EXPECT_EQ(dialogs_.boxes.back().text, u"disk on fire");
  EXPECT_EQ(dialogs_.boxes.back().type, rtl::MsgDlgType::Error);
  EXPECT_EQ(runs_, 1);
  EXPECT_TRUE(std::filesystem::exists(user_.Temp().NativePath("export.txt")));
  EXPECT_TRUE(editor_->Visible());
}

TEST_F(ExportEditor, CtrlDDeletesWithoutAQuestionAndTheClosedWindowFiresEditorClosedOnce) {
  Open();
  rtl::UserPressShortCut(*editor_, rtl::TextToShortCut(u"Ctrl+D"));
  EXPECT_EQ(desc_.deletes, 1);
  EXPECT_TRUE(dialogs_.boxes.empty());
  rtl::Application().ProcessMessages();
  EXPECT_TRUE(rtl::Application().Forms().empty());
  EXPECT_EQ(closedSenders_, std::vector<TPlugin*>{plugin_.get()});
}

TEST_F(ExportEditor, PreviewShowsOneRowPerRecordAndWritesTheFieldsWithoutSaving) {
  Open();
  FillValidSet();
  Click(u"dxBarLargeButtonDataPreview");
  EXPECT_EQ(C<rtl::TPageControl>(u"xPageControlMain").ActivePage()->Name(), u"xTabSheetPreview");
  ASSERT_EQ(Preview().RecordCount(), 3);
  EXPECT_EQ(Cell(0, u"cxPreviewColumnSite"), u"ABCDEFGHIJKL");
  EXPECT_EQ(Cell(0, u"cxPreviewColumnSerialNo"), u"12345678");
  EXPECT_EQ(Cell(0, u"cxPreviewColumnExValue"), u"100");
  EXPECT_EQ(Cell(0, u"cxPreviewColumnConsumption"), u"23");
  EXPECT_EQ(Cell(0, u"cxPreviewColumnDate"), u"7/7/2010");
  EXPECT_EQ(Cell(1, u"cxPreviewColumnConsumption"), u"0");
  EXPECT_EQ(Cell(2, u"cxPreviewColumnSite"), u"SITE3");
  EXPECT_EQ(Cell(2, u"cxPreviewColumnDate"), u"");
  EXPECT_EQ(desc_.Get("Name").AsString(), u"Meters");
  EXPECT_EQ(desc_.saves, 0);
  EXPECT_FALSE(std::filesystem::exists(user_.Temp().NativePath("export.txt")));

  Click(u"dxBarLargeButtonDataPreview");  // runs afresh
  EXPECT_EQ(Preview().RecordCount(), 3);
  Click(u"dxBarLargeButtonSettings");
  EXPECT_EQ(C<rtl::TPageControl>(u"xPageControlMain").ActivePage()->Name(), u"xTabSheetSettings");
}

TEST_F(ExportEditor, PreviewThatFailsItsCheckLeavesTheGridEmpty) {
  Open();
  FillValidSet();
  Click(u"dxBarLargeButtonDataPreview");
  ASSERT_EQ(Preview().RecordCount(), 3);

  Click(u"dxBarLargeButtonSettings");  // the fields are on the settings page
  Type(u"cxTextEditFileName", u"");
  Click(u"dxBarLargeButtonDataPreview");
  EXPECT_EQ(Preview().RecordCount(), 0);
  EXPECT_EQ(dialogs_.boxes.back().text,
            u"App Error : File name cannot be empty. Please enter the valid file name.");

  user_.Temp().WriteBytes("export.txt", "previous");
  Click(u"dxBarLargeButtonSettings");
  Type(u"cxTextEditFileName", u"export.txt");
  dialogs_.answers = {rtl::ModalResult::No};
  Click(u"dxBarLargeButtonDataPreview");
  EXPECT_EQ(Preview().RecordCount(), 0);
  dialogs_.answers = {rtl::ModalResult::Yes};
  Click(u"dxBarLargeButtonDataPreview");
  EXPECT_EQ(Preview().RecordCount(), 3);
  EXPECT_EQ(user_.Temp().ReadBytes("export.txt"), "previous");
}

TEST_F(ExportEditor, ChosenFileSetsFolderAndNameAndRemembersTheFolder) {
  Open();
  Type(u"cxShellPath", u"/start/");
  dialogs_.saveAnswers = {u""};  // cancelled
  Click(u"cxTextEditFileName");
  EXPECT_EQ(C<rtl::TFolderComboBox>(u"cxShellPath").Path(), u"/start/");
  const rtl::SaveDialogOptions& options = dialogs_.saveDialogs.at(0);
  EXPECT_EQ(options.Title, u"Save As...");
  EXPECT_EQ(options.DefaultExt, u"qorexp");
  EXPECT_EQ(options.InitialDir, u"/start/");
  EXPECT_TRUE(options.HideReadOnly && options.PathMustExist && options.EnableSizing);

  dialogs_.saveAnswers = {u"/data/Billing/export.txt"};
  Click(u"cxTextEditFileName");
  EXPECT_EQ(C<rtl::TFolderComboBox>(u"cxShellPath").Path(), u"/data/Billing/");
  EXPECT_EQ(C<rtl::TButtonEdit>(u"cxTextEditFileName").Text(), u"export.txt");
  EXPECT_EQ(harbel::RegCurrentUser()->ReadString(u"Import TXT", u"MRU Folder", u""),
            u"/data/Billing/");
  EXPECT_EQ(harbel::RegCurrentUser()->ReadString(u"Export 1. Harbel", u"MRU Folder", u""), u"");
}

TEST_F(ExportEditor, PreviousAndNextItemAreUnderConstruction) {
  Open();
  size_t setterCalls = desc_.setterCalls.size();
  Click(u"dxBarButtonPrevious");
  Click(u"dxBarButtonNext");
  EXPECT_EQ(dialogs_.Texts(),
            (std::vector<String>{u"Under construction...", u"Under construction..."}));
  EXPECT_EQ(desc_.setterCalls.size(), setterCalls);
}

TEST_F(ExportEditor, WindowOutlivingItsPluginNeverCallsIt) {
  Open();
  FillValidSet();
  plugin_.reset();
  Click(u"ActionSave");
  EXPECT_EQ(dialogs_.boxes.back().text,
            u"App Error : The export plug-in of this window no longer exists.");
  rtl::UserClose(*editor_);
  rtl::Application().ProcessMessages();
  EXPECT_TRUE(rtl::Application().Forms().empty());
  EXPECT_TRUE(closedSenders_.empty());
}

// A host may detach the description and destroy it while an editor is open: the editor reaches
// it only through the plug-in, and its actions then report that none is attached.
TEST_F(ExportEditor, WindowOfADetachedDescriptionNeverCallsIt) {
  Open();
  FillValidSet();
  const size_t setterCalls = desc_.setterCalls.size();
  plugin_->SetExportDesc(nullptr);
  Click(u"ActionSave");
  EXPECT_EQ(dialogs_.boxes.back().text,
            u"App Error : No export set is attached to the export plug-in.");
  EXPECT_EQ(desc_.setterCalls.size(), setterCalls);
}

TEST_F(ExportEditor, WindowClosedOrDeletedDuringItsOwnRunLivesUntilTheRunReturns) {
  struct Case {
    const char* name;
    std::function<void(TFormExportDetail1HarbelText&)> meanwhile;
  };
  const Case cases[] = {
      {"closed", [](TFormExportDetail1HarbelText& e) { rtl::UserClose(e); }},
      {"deleted", [this](TFormExportDetail1HarbelText&) { Click(u"ActionDelete"); }},
      {"run again",
       [this](TFormExportDetail1HarbelText&) { Click(u"dxBarLargeButtonDataPreview"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    closedSenders_.clear();
    Open();
    FillValidSet();
    TFormExportDetail1HarbelText* editor = editor_;
    bool acted = false;
    data_->onNext = [&](size_t) {
      if (acted) return;
      acted = true;
      rtl::Application().PostMessage([&] { c.meanwhile(*editor); });
    };
    Click(u"dxBarLargeButtonDataPreview");
    data_->onNext = nullptr;
    EXPECT_TRUE(acted);
    EXPECT_GE(Preview().RecordCount(), 1);  // the grid is still there after the run
    rtl::Application().ProcessMessages();
    if (std::string(c.name) == "run again") {
      EXPECT_EQ(rtl::Application().Forms().size(), 1u);
      editor_->Free();
    } else {
      EXPECT_TRUE(rtl::Application().Forms().empty());
      EXPECT_EQ(closedSenders_.size(), 1u);
    }
  }
}

}  // namespace

namespace {

// A form of another kind, with a ribbon nested below its direct children.
class TOtherForm : public rtl::TForm {
 public:
  TOtherForm() : rtl::TForm(&rtl::Application()) {}

 protected:
  void LoadWindow(rtl::TWindowReader& reader) override {
    reader.AddDefinition(
        u"object Other: TOtherForm\n  OnClose = FreeOnClose\n"
        u"  object Panel: TPageControl\n    object Page: TTabSheet\n"
        u"      object Nested: TdxRibbon\n      end\n    end\n  end\n"
        u"  object Skin: TdxSkinController\n  end\nend");
    reader.AddHandler(u"FreeOnClose",
                      rtl::TCloseEvent([](rtl::TComponent*, rtl::TCloseAction& action) {
                        action = rtl::TCloseAction::caFree;
                      }));
  }
};

TEST_F(ExportEditor, ClosingTheEditorsLeavesOtherFormsOpen) {
  Open();
  auto* other = rtl::CreateForm<TOtherForm>();
  Open();
  harbel::CloseExportEditorWindows();
  EXPECT_EQ(rtl::Application().Forms(), std::vector<rtl::TForm*>{other});
  EXPECT_EQ(closedSenders_.size(), 2u) << "each release is handled right after its close";
  harbel::CloseExportEditorWindows();
  EXPECT_EQ(closedSenders_.size(), 2u);
}

TEST_F(ExportEditor, SkinReachesDirectRibbonsAndOwnedSkinControllersOnly) {
  Open();
  auto* other = rtl::CreateForm<TOtherForm>();
  harbel::ApplySkinToLibraryForms(u"Silver");
  EXPECT_EQ(C<rtl::TdxRibbon>(u"xRibbon").ColorSchemeName(), u"Silver");
  EXPECT_EQ(C<rtl::TdxSkinController>(u"dxSkinController").SkinName(), u"Silver");
  EXPECT_EQ(other->FindComponentAs<rtl::TdxSkinController>(u"Skin")->SkinName(), u"Silver");
  EXPECT_EQ(other->FindComponentAs<rtl::TdxRibbon>(u"Nested")->ColorSchemeName(), u"");
}

}  // namespace
