// The export-set editor reached as a host reaches it: CreateEditor, and the library's skin,
// language and close exports over the open editor windows.
#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "Unit_PluginExport.h"
#include "UserFolders.h"
#include "contract/PluginLibrary.h"
#include "forms/Form.h"
#include "forms/Ribbon.h"
#include "forms/Settings.h"
#include "support/TestExportDesc.h"

namespace hosttest {
namespace {

using qorhost::PluginLibrary;
using qorhost::PluginPtr;

class EditorExportsTest : public UserFolders {
 protected:
  void SetUp() override {
    UserFolders::SetUp();
    library_ = PluginLibrary::Load(LIBRARY_PATH);
  }
  void TearDown() override {
    library_->close();
    plugins_.clear();
    library_.reset();
    UserFolders::TearDown();
  }

  // A new export plug-in with a fresh description, reporting its closed editors.
  TPluginExport* NewExportPlugin() {
    plugins_.push_back(library_->Create(108));
    auto* plugin = static_cast<TPluginExport*>(plugins_.back().get());
    descs_.emplace_back();
    plugin->SetExportDesc(&descs_.back());
    plugin->SetOnEditorClosed({&EditorClosed, this});
    return plugin;
  }

  // The window as the library's forms layer sees it. The test is built from the same sources
  // as the library, so it can read the window's state through the same classes.
  static rtl::TForm& Window(TPluginWindow window) { return *static_cast<rtl::TForm*>(window); }
  static rtl::String RibbonScheme(TPluginWindow window) {
    return static_cast<rtl::TdxRibbon*>(Window(window).FindComponent(u"xRibbon"))
        ->ColorSchemeName();
  }
  static rtl::String SkinName(TPluginWindow window) {
    return static_cast<rtl::TdxSkinController*>(Window(window).FindComponent(u"dxSkinController"))
        ->SkinName();
  }

  static void EditorClosed(void* self, TPlugin* sender) {
    static_cast<EditorExportsTest*>(self)->closed_.push_back(sender);
  }

  std::unique_ptr<PluginLibrary> library_;
  std::list<testsupport::TestExportDesc> descs_;
  std::vector<PluginPtr> plugins_;
  std::vector<TPlugin*> closed_;
};

TEST_F(EditorExportsTest, CloseClosesEveryEditorAndEachFiresEditorClosedOnce) {
  library_->close();  // nothing open: returns
  library_->setLanguage(7);
  TPluginExport* first = NewExportPlugin();
  TPluginExport* second = NewExportPlugin();
  TPluginWindow a = first->CreateEditor();
  TPluginWindow b = first->CreateEditor();
  TPluginWindow c = second->CreateEditor();
  EXPECT_TRUE(a && b && c);
  EXPECT_NE(a, b);
  EXPECT_TRUE(closed_.empty());

  library_->close();
  EXPECT_EQ(closed_, (std::vector<TPlugin*>{second, first, first}));  // last opened first
  library_->close();
  EXPECT_EQ(closed_.size(), 3u);

  first->CreateEditor();
  library_->setLanguage(1031);
  EXPECT_EQ(closed_.size(), 4u);
}

TEST_F(EditorExportsTest, SkinReachesOpenEditorsAndThoseOpenedLater) {
  TPluginExport* plugin = NewExportPlugin();
  TPluginWindow early = plugin->CreateEditor();
  EXPECT_EQ(RibbonScheme(early), u"") << "the empty name is passed on unchanged";

  library_->setSkin(u"Office2007Blue");
  EXPECT_EQ(RibbonScheme(early), u"Office2007Blue");
  EXPECT_EQ(SkinName(early), u"Office2007Blue");

  TPluginWindow late = plugin->CreateEditor();
  EXPECT_EQ(RibbonScheme(late), u"Office2007Blue");
  EXPECT_EQ(SkinName(late), u"Office2007Blue");
}

TEST_F(EditorExportsTest, EditorsOfADestroyedPluginCloseWithoutCallingIt) {
  TPluginExport* plugin = NewExportPlugin();
  plugin->CreateEditor();
  plugin->CreateEditor();
  plugins_.clear();  // the host destroys the plug-in first
  library_->close();
  EXPECT_TRUE(closed_.empty());
}

}  // namespace
}  // namespace hosttest
