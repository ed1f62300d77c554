/*
 * The editor window for one export description. It builds its window from an embedded definition
 * and binds the named handlers, then moves values between its controls and the description that
 * the export plug-in holds. FormCreate loads the description into the controls. The save, export
 * and preview actions first write the controls back through StoreToExportDesc. The plug-in is
 * reached only through ExportPlugin, which raises once the plug-in's lifetime watch reports it
 * gone. Controls are looked up by name on every use. A preview runs the plug-in's export with a
 * row callback that appends each record to the grid, using the column order kept in
 * previewColumns_.
 */
#include "Form_Export_Detail_1HarbelText.h"

#include <algorithm>
#include <array>

#include "Application.h"
#include "Dialogs.h"
#include "FileUtils.h"
#include "SysUtils.h"
#include "Unit_Billing_Columns.h"
#include "Unit_ExportDescValues.h"
#include "Unit_PluginExport1HarbelText.h"
#include "Unit_Registry.h"
#include "Unit_Skin.h"
#include "Unit_StringTable.h"
#include "Unit_TxsUtils.h"
#include "forms/Editors.h"
#include "forms/Grid.h"
#include "forms/Layout.h"
#include "forms/Pages.h"
#include "forms/Ribbon.h"
#include "forms/SaveDialog.h"
#include "forms/Settings.h"

namespace harbel {

namespace {

// Window definition text compiled in from the include file; LoadWindow converts it from UTF-8
// before handing it to the reader.
const char kDefinition[] =
#include "Form_Export_Detail_1HarbelText.window.inc"
    ;

// Codes of the time-range list, by item index.
constexpr std::array<uint8_t, 8> kTimeRangeCodes = {1, 10, 11, 20, 21, 40, 41, 255};
// The code that enables the custom date range; it is the last entry of kTimeRangeCodes, at item
// index 7.
constexpr uint8_t kCustomTimeRange = 255;

// Grid columns of the preview and the values-list columns they show (the consumption is
// normalised first).
struct PreviewColumn {
  const char16_t* name;
  int valuesColumn;
};
// The position of an entry here is also its position in previewColumns_, so RunPreview and
// AddPreviewRow pair grid columns with value columns by index.
constexpr PreviewColumn kPreviewColumns[] = {
    {u"cxPreviewColumnSite", colSite},
    {u"cxPreviewColumnSerialNo", colSerialNo},
    {u"cxPreviewColumnStreet", colStreet},
    {u"cxPreviewColumnStreetNo1", colStreetNo1},
    {u"cxPreviewColumnStreetNo2", colStreetNo2},
    {u"cxPreviewColumnCustommer", colCustomerName},
    {u"cxPreviewColumnLocation", colLocation},
    {u"cxPreviewColumnADC", colAdcValue},
    {u"cxPreviewColumnExValue", colPreviousReading},
    {u"cxPreviewColumnValue", colNewReading},
    {u"cxPreviewColumnConsumption", colConsumption},
    {u"cxPreviewColumnDate", colReadingDate},
};

// Whether IntToStr writes the number that StrToInt reads from text as that very text.
bool IsWrittenAsInteger(rtl::StringView text) {
  const size_t first = text.starts_with(u'-') ? 1 : 0;
  const size_t digits = text.size() - first;
  // At most nine digits, so any accepted text lies within the 32-bit range. Text with a leading
  // zero is rejected, as are "-0" and a lone "-". For example, "007" gives false and is rewritten
  // as "7", while "12" and "-5" give true.
  if (digits == 0 || digits > 9 || (text[first] == u'0' && (digits > 1 || first == 1)))
    return false;
  return std::all_of(text.begin() + first, text.end(),
                     [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// Wraps a member handler for the window reader. A handler with only the sender becomes a
// TNotifyEvent, and one with extra arguments becomes a std::function of the same shape. Both
// capture the raw owner pointer.
template <class Owner, class... Args>
rtl::THandler Bind(Owner* owner, void (Owner::*handler)(rtl::TComponent*, Args...)) {
  if constexpr (sizeof...(Args) == 0) {
    return rtl::TNotifyEvent([owner, handler](rtl::TComponent* s) { (owner->*handler)(s); });
  } else {
    return std::function<void(rtl::TComponent*, Args...)>(
        [owner, handler](rtl::TComponent* s, Args... args) { (owner->*handler)(s, args...); });
  }
}

}  // namespace

// The plug-in must be non-null, because its lifetime watch is taken here.
TFormExportDetail1HarbelText::TFormExportDetail1HarbelText(rtl::TComponent* viewForm,
                                                           int32_t detailParam,
                                                           TPluginExport1HarbelText* plugin)
    : TFormDetail(viewForm, detailParam),
      exportPlugin_(plugin),
      pluginAlive_(plugin->Lifetime().Watch()) {}

TFormExportDetail1HarbelText* TFormExportDetail1HarbelText::Open(TPluginExport1HarbelText& plugin) {
  auto* editor = rtl::CreateForm<TFormExportDetail1HarbelText>(nullptr, 0, &plugin);
  // The closure holds its own watch on the plug-in, so destroying the window after the plug-in is
  // gone skips DoEditorClosed instead of calling into it.
  editor->OnDestroy = [&plugin, alive = plugin.Lifetime().Watch()](rtl::TComponent*) {
    if (alive.Alive()) plugin.DoEditorClosed();
  };
  return editor;
}

void TFormExportDetail1HarbelText::LoadWindow(rtl::TWindowReader& reader) {
  TFormDetail::LoadWindow(reader);
  // The base definition is read first; the handler names added below must match the event names
  // used in this definition.
  reader.AddDefinition(rtl::Utf8ToString(kDefinition));
  using Self = TFormExportDetail1HarbelText;
  reader.AddHandler(u"FormCreate", Bind(this, &Self::FormCreate));
  reader.AddHandler(u"FormClose", Bind(this, &Self::FormClose));
  reader.AddHandler(u"ActionSaveExecute", Bind(this, &Self::ActionSaveExecute));
  reader.AddHandler(u"ActionSaveExportExecute", Bind(this, &Self::ActionSaveExportExecute));
  reader.AddHandler(u"ActionExportExecute", Bind(this, &Self::ActionExportExecute));
  reader.AddHandler(u"ActionSaveNewExecute", Bind(this, &Self::ActionSaveNewExecute));
  reader.AddHandler(u"ActionDeleteExecute", Bind(this, &Self::ActionDeleteExecute));
  reader.AddHandler(u"dxBarLargeButtonShowClick", Bind(this, &Self::dxBarLargeButtonShowClick));
  reader.AddHandler(u"cxTextEditNamePropertiesChange",
                    Bind(this, &Self::cxTextEditNamePropertiesChange));
  reader.AddHandler(u"cxComboBoxTimeRangePropertiesChange",
                    Bind(this, &Self::cxComboBoxTimeRangePropertiesChange));
  reader.AddHandler(u"cxCheckBoxCopyBeforeClick", Bind(this, &Self::cxCheckBoxCopyBeforeClick));
  reader.AddHandler(u"cxTextEditFileNamePropertiesButtonClick",
                    Bind(this, &Self::cxTextEditFileNamePropertiesButtonClick));
  reader.AddHandler(u"dxBarButtonPreviousClick", Bind(this, &Self::dxBarButtonPreviousClick));
  reader.AddHandler(u"dxBarButtonNextClick", Bind(this, &Self::dxBarButtonNextClick));
}

uint8_t TFormExportDetail1HarbelText::TimeRangeIndexToCode(int32_t index) {
  // An index outside the list, such as -1 when nothing is selected or 8, gives code 1; index 7
  // gives 255.
  if (index < 0 || index >= static_cast<int32_t>(kTimeRangeCodes.size())) return 1;
  return kTimeRangeCodes[static_cast<size_t>(index)];
}

int32_t TFormExportDetail1HarbelText::TimeRangeCodeToIndex(uint8_t code) {
  for (size_t i = 0; i < kTimeRangeCodes.size(); ++i) {
    if (kTimeRangeCodes[i] == code) return static_cast<int32_t>(i);
  }
  // A code not in the list, such as 2, gives index 0, which maps back to code 1.
  return 0;
}

template <class T>
T& TFormExportDetail1HarbelText::Control(const char16_t* name) const {
  T* component = FindComponentAs<T>(name);
  // A component missing from the definition raises an internal error that names it, so no caller
  // receives a null reference.
  if (!component) RaiseInternalError(u"Component " + rtl::String(name) + u" is missing");
  return *component;
}

TPluginExport1HarbelText& TFormExportDetail1HarbelText::ExportPlugin() const {
  // Checked on every call, so any handler that runs after the plug-in is gone raises instead of
  // using a dangling pointer.
  if (!pluginAlive_.Alive()) RaiseInternalError(LoadStr(Str::EditorPluginGone));
  return *exportPlugin_;
}

TExportDesc& TFormExportDetail1HarbelText::ExportDesc() const {
  TExportDesc* desc = ExportPlugin().GetExportDesc();
  // The plug-in may hold no description; every load, store, save or delete goes through here and
  // raises in that case.
  if (!desc) RaiseInternalError(LoadStr(Str::EditorNoExportSet));
  return *desc;
}

void TFormExportDetail1HarbelText::FormCreate(rtl::TComponent* sender) {
  TFormDetail::FormCreate(sender);
  auto& pages = Control<rtl::TPageControl>(u"xPageControlMain");
  pages.SetTabsVisible(false);
  pages.SetAlign(rtl::TAlign::alClient);
  pages.SetActivePage(&Control<rtl::TTabSheet>(u"xTabSheetSettings"));
  Control<rtl::TdxSkinController>(u"dxSkinController").SetSkinName(CurrentSkinName());
  Control<rtl::TdxRibbon>(u"xRibbon").SetColorSchemeName(CurrentSkinName());
  // Loading comes last, after the pages and skin are set up.
  LoadFromExportDesc();
}

void TFormExportDetail1HarbelText::FormClose(rtl::TComponent* sender, rtl::TCloseAction& action) {
  TFormDetail::FormClose(sender, action);
  // caFree makes closing destroy the window, which fires the OnDestroy closure set in Open.
  action = rtl::TCloseAction::caFree;
}

void TFormExportDetail1HarbelText::LoadFromExportDesc() {
  TExportDesc& desc = ExportDesc();
  Control<rtl::TTextEdit>(u"cxTextEditName").SetText(ReadDescName(desc));
  Control<rtl::TMemo>(u"cxMemoDesc")
      .SetText(rtl::VarToStr(ReadDescValue(desc, &TExportDesc::GetDescription)));

  rtl::Variant folder = ReadDescValue(desc, &TExportDesc::GetFolder);
  Control<rtl::TFolderComboBox>(u"cxShellPath")
      .SetPath(folder.IsNull() ? PersonalPath() : rtl::VarToStr(folder));
  Control<rtl::TButtonEdit>(u"cxTextEditFileName")
      .SetText(rtl::VarToStr(ReadDescValue(desc, &TExportDesc::GetFileName)));

  rtl::Variant timeRange = ReadDescValue(desc, &TExportDesc::GetTimeRange);
  Control<rtl::TComboBox>(u"cxComboBoxTimeRange")
      .SetItemIndex(timeRange.IsNullOrEmpty()
                        ? 0
                        : TimeRangeCodeToIndex(static_cast<uint8_t>(timeRange.AsInteger())));

  rtl::TDateTime today = rtl::Date();
  rtl::Variant dateFrom = ReadDescValue(desc, &TExportDesc::GetDateFrom);
  Control<rtl::TDateEdit>(u"cxDateEditStart")
      .SetDate(dateFrom.IsNullOrEmpty() ? today - 1 : dateFrom.AsDate());
  rtl::Variant dateTo = ReadDescValue(desc, &TExportDesc::GetDateTo);
  Control<rtl::TDateEdit>(u"cxDateEditEnd")
      .SetDate(dateTo.IsNullOrEmpty() ? today : dateTo.AsDate());

  // Called with a null sender so that the custom-range group's enabled state matches the item just
  // loaded.
  cxComboBoxTimeRangePropertiesChange(nullptr);
}

bool TFormExportDetail1HarbelText::StoreToExportDesc(bool skipChecks) {
  auto& nameEdit = Control<rtl::TTextEdit>(u"cxTextEditName");
  auto& fileNameEdit = Control<rtl::TButtonEdit>(u"cxTextEditFileName");
  rtl::String name = rtl::Trim(nameEdit.Text());
  rtl::String fileName = rtl::Trim(fileNameEdit.Text());
  // When checking, an empty trimmed name or file name shows a message, focuses the field if it
  // can, and returns false before anything is written.
  if (!skipChecks) {
    if (name.empty()) {
      rtl::MessageDlg(LoadStr(Str::NameCannotBeEmpty), rtl::MsgDlgType::Error, rtl::mbOK);
      if (nameEdit.CanFocus()) nameEdit.SetFocus();
      return false;
    }
    if (fileName.empty()) {
      rtl::MessageDlg(LoadStr(Str::FileNameCannotBeEmpty), rtl::MsgDlgType::Error, rtl::mbOK);
      if (fileNameEdit.CanFocus()) fileNameEdit.SetFocus();
      return false;
    }
  }

  TExportDesc& desc = ExportDesc();
  // An empty name, possible only when checks are skipped, is written as null.
  desc.SetName(name.empty() ? nullptr : name.c_str());
  desc.SetPluginId(kExportPluginId);
  WriteDescValue(desc, &TExportDesc::SetDescription,
                 rtl::Variant::FromString(Control<rtl::TMemo>(u"cxMemoDesc").Text()));
  WriteDescValue(desc, &TExportDesc::SetFolder,
                 rtl::Variant::FromString(Control<rtl::TFolderComboBox>(u"cxShellPath").Path()));
  WriteDescValue(desc, &TExportDesc::SetFileName, rtl::Variant::FromString(fileName));
  // No selection (index -1) is stored as code 1.
  WriteDescValue(desc, &TExportDesc::SetTimeRange,
                 rtl::Variant::FromByte(TimeRangeIndexToCode(
                     Control<rtl::TComboBox>(u"cxComboBoxTimeRange").ItemIndex())));
  WriteDescValue(desc, &TExportDesc::SetDateFrom,
                 rtl::Variant::FromDouble(Control<rtl::TDateEdit>(u"cxDateEditStart").Date()));
  WriteDescValue(desc, &TExportDesc::SetDateTo,
                 rtl::Variant::FromDouble(Control<rtl::TDateEdit>(u"cxDateEditEnd").Date()));

  rtl::String outputFolder;
  if (Control<rtl::TCheckBox>(u"cxCheckBoxCopyBefore").Checked()) {
    outputFolder = Control<rtl::TFolderComboBox>(u"cxShellComboBoxCopyToFolder").Path();
  }
  // Always written, so unchecking the box stores an empty string and clears a folder stored
  // earlier.
  WriteParamValue(*desc.GetParams(), u"CopyToFolder", rtl::Variant::FromString(outputFolder));
  return true;
}

// Failures of the checks or of Save are not reported to the caller; thrown std::exceptions go to
// the application's handler instead of leaving the handler.
void TFormExportDetail1HarbelText::DoSave() {
  try {
    if (StoreToExportDesc(false)) ExportDesc().Save();
  } catch (const std::exception& error) {
    rtl::Application().HandleException(error);
  }
}

void TFormExportDetail1HarbelText::ActionSaveExecute(rtl::TComponent*) {
  DoSave();
}

void TFormExportDetail1HarbelText::ActionSaveExportExecute(rtl::TComponent* sender) {
  DoSave();
  // The export runs whether or not the save succeeded; ActionExportExecute stores and checks the
  // fields again on its own.
  ActionExportExecute(sender);
}

void TFormExportDetail1HarbelText::ActionExportExecute(rtl::TComponent*) {
  if (!StoreToExportDesc(false)) return;
  // Runs with an empty callback argument, unlike RunPreview, which passes its row callback.
  ExportPlugin().RunExport({});
}

void TFormExportDetail1HarbelText::ActionSaveNewExecute(rtl::TComponent*) {
  DoSave();
  ExportDesc().SaveAsNew();
  // Shows the name the description holds after SaveAsNew rather than the text typed before.
  Control<rtl::TTextEdit>(u"cxTextEditName").SetText(ReadDescName(ExportDesc()));
}

void TFormExportDetail1HarbelText::ActionDeleteExecute(rtl::TComponent*) {
  ExportDesc().Delete();
  // Close frees the window (caFree), so nothing may use this form afterwards.
  Close();
}

void TFormExportDetail1HarbelText::dxBarLargeButtonShowClick(rtl::TComponent*) {
  auto& pages = Control<rtl::TPageControl>(u"xPageControlMain");
  if (Control<rtl::TBarButton>(u"dxBarLargeButtonSettings").Down()) {
    pages.SetActivePage(&Control<rtl::TTabSheet>(u"xTabSheetSettings"));
  }
  if (Control<rtl::TBarButton>(u"dxBarLargeButtonDataPreview").Down()) {
    pages.SetActivePage(&Control<rtl::TTabSheet>(u"xTabSheetPreview"));
    // Checks are skipped so that an unfinished set can still be previewed; with skipChecks true
    // the store always returns true when it does not throw.
    StoreToExportDesc(true);
    RunPreview();
  }
}

void TFormExportDetail1HarbelText::RunPreview() {
  auto& view = Control<rtl::TGridTableView>(u"cxViewPreview");
  // The update ends and the columns are sized also when the run fails; the error then goes on.
  struct UpdateScope {
    rtl::TGridTableView& view;
    explicit UpdateScope(rtl::TGridTableView& v) : view(v) { view.BeginUpdate(); }
    ~UpdateScope() {
      view.EndUpdate();
      view.ApplyBestFit();
    }
  } update(view);
  // Clears the rows of an earlier preview before the export adds new ones.
  view.SetRecordCount(0);
  previewColumns_.clear();
  for (const PreviewColumn& column : kPreviewColumns)
    previewColumns_.push_back(view.ColumnByName(column.name));
  // The context pointer is this form; AddPreviewRowCallback casts it back.
  ExportPlugin().RunExport({&AddPreviewRowCallback, this});
}

void TFormExportDetail1HarbelText::AddPreviewRowCallback(void* self, rtl::TStringList& values) {
  static_cast<TFormExportDetail1HarbelText*>(self)->AddPreviewRow(values);
}

void TFormExportDetail1HarbelText::AddPreviewRow(const rtl::TStringList& values) {
  // The consumption shows as a whole number, written anew unless it is written so already.
  const rtl::String& given = values[colConsumption];
  rtl::String consumption;
  if (!given.empty() && !IsWrittenAsInteger(given))
    consumption = rtl::IntToStr(rtl::StrToInt(given));
  // An empty consumption means no rewrite was needed, so the given text is shown as it stands.
  const rtl::String& shown = consumption.empty() ? given : consumption;

  // Takes the grid from the first column, so previewColumns_ must have been filled by RunPreview
  // before any row arrives.
  rtl::TGridTableView& view = *previewColumns_.front()->View();
  int record = view.AppendRecord();
  for (size_t c = 0; c < std::size(kPreviewColumns); ++c) {
    const int valuesColumn = kPreviewColumns[c].valuesColumn;
    const rtl::String& text = valuesColumn == colConsumption ? shown : values[valuesColumn];
    // The value-list index differs from c, so each grid column reads the value column its
    // kPreviewColumns entry names; only the consumption comes from the normalised text.
    view.SetValue(record, *previewColumns_[c], text);
  }
}

void TFormExportDetail1HarbelText::cxTextEditNamePropertiesChange(rtl::TComponent*) {
  rtl::String caption = LoadStr(Str::ExportSetCaption);
  const rtl::String& name = Control<rtl::TTextEdit>(u"cxTextEditName").Text();
  // The name is tested after trimming but shown untrimmed; a blank name leaves the plain caption.
  if (!rtl::Trim(name).empty()) caption = name + u" - " + caption;
  SetCaption(caption);
}

void TFormExportDetail1HarbelText::cxComboBoxTimeRangePropertiesChange(rtl::TComponent*) {
  int index = Control<rtl::TComboBox>(u"cxComboBoxTimeRange").ItemIndex();
  // The group is enabled only for code 255; an empty selection maps to code 1 and disables it.
  Control<rtl::TLayoutGroup>(u"dxLayoutGroupCustomTimeRange")
      .SetEnabled(TimeRangeIndexToCode(index) == kCustomTimeRange);
}

void TFormExportDetail1HarbelText::cxCheckBoxCopyBeforeClick(rtl::TComponent*) {
  Control<rtl::TLayoutItem>(u"dxLayoutControlCopyToFolder")
      .SetEnabled(Control<rtl::TCheckBox>(u"cxCheckBoxCopyBefore").Checked());
}

void TFormExportDetail1HarbelText::cxTextEditFileNamePropertiesButtonClick(rtl::TComponent*, int) {
  auto& folder = Control<rtl::TFolderComboBox>(u"cxShellPath");
  auto& dialog = Control<rtl::TSaveDialog>(u"SaveDialog");
  dialog.SetInitialDir(folder.Path());
  // Cancelling the dialog leaves the folder, the registry and the file-name field unchanged.
  if (!dialog.Execute()) return;
  // The chosen file is split: its directory goes to the folder control and its bare name to the
  // file-name field.
  folder.SetPath(rtl::ExtractFilePath(dialog.FileName()));
  // The folder is remembered only when a current-user registry object is available.
  if (TRegCurrentUser* settings = RegCurrentUser()) {
    settings->WriteString(u"Import TXT", u"MRU Folder", folder.Path());
  }
  Control<rtl::TButtonEdit>(u"cxTextEditFileName").SetText(rtl::ExtractFileName(dialog.FileName()));
}

void TFormExportDetail1HarbelText::dxBarButtonPreviousClick(rtl::TComponent*) {
  rtl::ShowMessage(LoadStr(Str::UnderConstruction));
}

void TFormExportDetail1HarbelText::dxBarButtonNextClick(rtl::TComponent*) {
  rtl::ShowMessage(LoadStr(Str::UnderConstruction));
}

}  // namespace harbel
