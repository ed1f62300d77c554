// The component kinds that every window definition can use.
#include <map>
#include <set>

#include "forms/DefinitionLoader.h"
#include "forms/Editors.h"
#include "forms/FormStorage.h"
#include "forms/Grid.h"
#include "forms/Layout.h"
#include "forms/Pages.h"
#include "forms/Ribbon.h"
#include "forms/SaveDialog.h"
#include "forms/Settings.h"

namespace rtl {

namespace {

template <class T>
TComponentFactory Factory() {
  return [](TComponent* owner) -> TComponent* { return new T(owner); };
}

// Kinds that only hold settings for a backend, with the settings each accepts.
struct SettingsKind {
  const char* className;
  std::set<String> settings;
};

const std::vector<SettingsKind>& SettingsKinds() {
  static const std::vector<SettingsKind> kinds = {
      {"TLayoutLookAndFeelList", {}},
      {"TLayoutSkinLookAndFeel",
       {u"Offsets.ControlOffsetHorz", u"Offsets.ControlOffsetVert", u"Offsets.ItemOffset",
        u"Offsets.RootItemsAreaOffsetHorz", u"Offsets.RootItemsAreaOffsetVert", u"CaptionFont.Name",
        u"CaptionFont.Height", u"CaptionFont.Style", u"CaptionFont.Color"}},
      {"TEditRepository", {}},
      {"TEditRepositoryCalcItem",
       {u"Properties.Alignment", u"Properties.DisplayFormat", u"Properties.UseThousandSeparator"}},
      {"TEditRepositoryImageComboBoxItem",
       {u"Properties.Alignment", u"Properties.Images", u"Properties.Items",
        u"Properties.ShowDescriptions"}},
      {"TScreenTipRepository", {u"StandardFooter.Text", u"StandardFooter.Glyph"}},
      {"TScreenTip", {u"Header", u"Description"}},
      {"TGridPopupMenu", {u"Grid", u"PopupMenus"}},
  };
  return kinds;
}

}  // namespace

void RegisterStandardComponentClasses(std::map<String, TComponentFactory>& classes) {
  classes[u"TTextEdit"] = Factory<TTextEdit>();
  classes[u"TMemo"] = Factory<TMemo>();
  classes[u"TButtonEdit"] = Factory<TButtonEdit>();
  classes[u"TCheckBox"] = Factory<TCheckBox>();
  classes[u"TComboBox"] = Factory<TComboBox>();
  classes[u"TDateEdit"] = Factory<TDateEdit>();
  classes[u"TFolderComboBox"] = Factory<TFolderComboBox>();
  classes[u"TPageControl"] = Factory<TPageControl>();
  classes[u"TTabSheet"] = Factory<TTabSheet>();
  classes[u"TLayoutControl"] = Factory<TLayoutControl>();
  classes[u"TLayoutGroup"] = Factory<TLayoutGroup>();
  classes[u"TLayoutItem"] = Factory<TLayoutItem>();
  classes[u"TdxRibbon"] = Factory<TdxRibbon>();
  classes[u"TRibbonTab"] = Factory<TRibbonTab>();
  classes[u"TBarManager"] = Factory<TBarManager>();
  classes[u"TBar"] = Factory<TBar>();
  classes[u"TBarButton"] = Factory<TBarButton>();
  classes[u"TBarLargeButton"] = Factory<TBarLargeButton>();
  classes[u"TdxSkinController"] = Factory<TdxSkinController>();
  classes[u"TActionList"] = Factory<TActionList>();
  classes[u"TAction"] = Factory<TAction>();
  classes[u"TImageList"] = Factory<TImageList>();
  classes[u"TGrid"] = Factory<TGrid>();
  classes[u"TGridLevel"] = Factory<TGridLevel>();
  classes[u"TGridTableView"] = Factory<TGridTableView>();
  classes[u"TGridColumn"] = Factory<TGridColumn>();
  classes[u"TFormStorage"] = Factory<TFormStorage>();
  classes[u"TRegistryStorage"] = Factory<TRegistryStorage>();
  classes[u"TSaveDialog"] = Factory<TSaveDialog>();
  for (const SettingsKind& kind : SettingsKinds()) {
    classes[AsciiToString(kind.className)] = [&kind](TComponent* owner) -> TComponent* {
      return new TSettingsComponent(owner, kind.className, &kind.settings);
    };
  }
}

}  // namespace rtl
