// The export-set editor window: edits the export description attached to an export plug-in,
// saves it, starts a new set, deletes it, runs an export, and previews the records an export
// would write.
#pragma once

#include <cstdint>
#include <vector>

#include "Form_Detail.h"
#include "StringList.h"
#include "Unit_ExportDesc.h"
#include "Unit_Lifetime.h"

namespace rtl {
class TGridColumn;
}

namespace harbel {

class TPluginExport1HarbelText;

class TFormExportDetail1HarbelText : public TFormDetail {
 public:
  // The plug-in outlives the window or tells it that it is gone (its lifetime anchor); the
  // window reaches the description through it each time.
  TFormExportDetail1HarbelText(rtl::TComponent* viewForm, int32_t detailParam,
                               TPluginExport1HarbelText* plugin);
  const char* ClassName() const override { return "TFormExportDetail1HarbelText"; }

  // A new, visible editor for the plug-in, as its CreateEditor makes it: the window's
  // destruction fires the plug-in's editor-closed notification while the plug-in exists.
  static TFormExportDetail1HarbelText* Open(TPluginExport1HarbelText& plugin);

  void RefreshDetail() override {}

  // The time-range list: item index <-> the code stored in the description. An index outside
  // the list gives 1 ("Up-to-date"); a code outside the list gives index 0.
  static uint8_t TimeRangeIndexToCode(int32_t index);
  static int32_t TimeRangeCodeToIndex(uint8_t code);

 protected:
  void LoadWindow(rtl::TWindowReader& reader) override;

 private:
  // Handlers bound by the window definition.
  void FormCreate(rtl::TComponent* sender);
  void FormClose(rtl::TComponent* sender, rtl::TCloseAction& action);
  void ActionSaveExecute(rtl::TComponent* sender);
  void ActionSaveExportExecute(rtl::TComponent* sender);
  void ActionExportExecute(rtl::TComponent* sender);
  void ActionSaveNewExecute(rtl::TComponent* sender);
  void ActionDeleteExecute(rtl::TComponent* sender);
  void dxBarLargeButtonShowClick(rtl::TComponent* sender);
  void cxTextEditNamePropertiesChange(rtl::TComponent* sender);
  void cxComboBoxTimeRangePropertiesChange(rtl::TComponent* sender);
  void cxCheckBoxCopyBeforeClick(rtl::TComponent* sender);
  void cxTextEditFileNamePropertiesButtonClick(rtl::TComponent* sender, int buttonIndex);
  void dxBarButtonPreviousClick(rtl::TComponent* sender);
  void dxBarButtonNextClick(rtl::TComponent* sender);

  void LoadFromExportDesc();
  // Writes the fields into the description; false (nothing written) when a check fails.
  bool StoreToExportDesc(bool skipChecks);
  void DoSave();
  void RunPreview();
  void AddPreviewRow(const rtl::TStringList& values);
  static void AddPreviewRowCallback(void* self, rtl::TStringList& values);

  // The plug-in while it exists; raises the library's error once it is gone.
  TPluginExport1HarbelText& ExportPlugin() const;
  TExportDesc& ExportDesc() const;
  template <class T>
  T& Control(const char16_t* name) const;

  TPluginExport1HarbelText* exportPlugin_;
  TLifetimeWatch pluginAlive_;
  // While a preview runs: its columns, in the order of kPreviewColumns.
  std::vector<const rtl::TGridColumn*> previewColumns_;
};

}  // namespace harbel
