// The detail-window base: the view-form check, ownership and creation parameters, the
// placement stored per window class, and the image lists that name the drawn glyph set.
#include <gtest/gtest.h>

#include "Application.h"
#include "Form_Detail.h"
#include "Registry.h"
#include "Unit_Registry.h"
#include "Unit_TxsUtils.h"
#include "forms/Actions.h"
#include "forms/Glyphs.h"
#include "forms/Settings.h"
#include "forms/UserInput.h"
#include "support/OpenForms.h"
#include "support/ScopedUserFolders.h"

namespace {

// Minimal concrete detail form. Its class name is the last part of the registry key that the
// placement test expects ("Form Storage\TTestDetail"). RefreshDetail does nothing, so the tests
// see only what the base class does.
class TTestDetail : public harbel::TFormDetail {
 public:
  using TFormDetail::TFormDetail;
  const char* ClassName() const override { return "TTestDetail"; }
  void RefreshDetail() override {}
};

// Each test gets its own per-user settings hive through user_. TearDown frees any forms still
// open, so the next test starts with an empty form list and none of the windows from this one.
class FormDetail : public testing::Test {
 protected:
  void TearDown() override { testsupport::FreeOpenForms(); }
  testsupport::ScopedUserFolders user_;
};

TEST_F(FormDetail, AcceptsNoViewFormOrAFormAndRefusesAnythingElse) {
  // The second argument is the detail parameter that DetailParam answers. With no view form, the
  // application becomes the owner.
  auto* plain = rtl::CreateForm<TTestDetail>(nullptr, 7);
  EXPECT_EQ(plain->ViewForm(), nullptr);
  EXPECT_EQ(plain->DetailParam(), 7);
  EXPECT_EQ(plain->Owner(), &rtl::Application());

  auto* opened = rtl::CreateForm<TTestDetail>(plain, 0);
  EXPECT_EQ(opened->ViewForm(), plain);

  // The count is taken before the failing creation. Comparing it afterwards shows that the refused
  // window did not stay in the application's form list.
  rtl::TActionList notAForm(nullptr);
  size_t forms = rtl::Application().Forms().size();
  try {
    // An action list is not a form, so the constructor must throw ETxsInternalError with the
    // message checked below.
    rtl::CreateForm<TTestDetail>(&notAForm, 0);
    FAIL() << "no error";
  } catch (const harbel::ETxsInternalError& error) {
    EXPECT_EQ(error.Message(), u"App Error : View form is not assigned or is of wrong class.");
  }
  EXPECT_EQ(rtl::Application().Forms().size(), forms) << "no window remains";
}

TEST_F(FormDetail, IsAnAppWindowOfTheDesktopWithTheSharedResources) {
  auto* form = rtl::CreateForm<TTestDetail>(nullptr, 0);
  rtl::TCreateParams params = form->CreationParams();
  EXPECT_TRUE(params.ExStyle & rtl::WS_EX_APPWINDOW);
  EXPECT_EQ(params.WndParent, rtl::TWindowParent::Desktop);
  // These components must exist by name on every detail form.
  for (const char16_t* name :
       {u"ImageList", u"ImageListDisabled", u"ImageListLarge", u"ImageListLargeDisabled",
        u"xLayoutLAFSkin", u"xLayoutLAFSkinBold", u"cxEditRepositoryAlarm", u"TipOpenItem"}) {
    EXPECT_NE(form->FindComponent(name), nullptr) << rtl::StringToUtf8(name);
  }
  // These are lower bounds, not exact sizes.
  EXPECT_GE(form->Width(), 500);
  EXPECT_GE(form->Height(), 291);
}

TEST_F(FormDetail, ClosedWindowIsFreedAndTheNextOneOpensWhereItWas) {
  const rtl::String key = harbel::RegKeyPath() + u"\\Form Storage\\TTestDetail";
  rtl::TRegistry registry;

  auto* first = rtl::CreateForm<TTestDetail>(nullptr, 0);
  first->Show();
  // The key appears only once a window of this class has closed, which shows that placement is
  // written at close time.
  EXPECT_FALSE(registry.KeyExists(key)) << "nothing is stored before the first close";
  first->SetBounds(40, 30, 640, 480);
  int destroyed = 0;
  // The handler counts destruction through a reference to a local. This works only because the
  // form is freed before the test ends.
  first->OnDestroy = [&](rtl::TComponent*) { ++destroyed; };
  rtl::UserClose(*first);
  // Closing only posts the release, so the form is destroyed and removed from Forms while messages
  // are processed here.
  rtl::Application().ProcessMessages();
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(rtl::Application().Forms().empty());
  EXPECT_TRUE(registry.KeyExists(key));

  // A new window of the same class takes its position and size from the stored key when it is
  // shown.
  auto* second = rtl::CreateForm<TTestDetail>(nullptr, 0);
  second->Show();
  EXPECT_EQ(second->Left(), 40);
  EXPECT_EQ(second->Top(), 30);
  EXPECT_EQ(second->Width(), 640);
  EXPECT_EQ(second->Height(), 480);
}

// This is a plain test without the fixture, so it sets up its own user folders. It frees its forms
// at the end while those folders are still in place.
TEST(DetailGlyphs, EveryImageListHoldsTheDrawnSetAtItsSize) {
  testsupport::ScopedUserFolders user;
  auto* form = rtl::CreateForm<TTestDetail>(nullptr, 0);
  struct Expected {
    const char16_t* list;
    int size;
    bool disabled;
  };
  for (const Expected& expected :
       {Expected{u"ImageList", 16, false}, Expected{u"ImageListDisabled", 16, true},
        Expected{u"ImageListLarge", 32, false}, Expected{u"ImageListLargeDisabled", 32, true}}) {
    SCOPED_TRACE(rtl::StringToUtf8(expected.list));
    auto* list = form->FindComponentAs<rtl::TImageList>(expected.list);
    ASSERT_NE(list, nullptr);
    // All four lists name the same glyph set. They differ only in pixel size (16 or 32) and in the
    // disabled flag.
    EXPECT_EQ(list->Glyphs(), rtl::GlyphSetNames());
    EXPECT_EQ(list->Width(), expected.size);
    EXPECT_EQ(list->Height(), expected.size);
    EXPECT_EQ(list->Disabled(), expected.disabled);
  }
  testsupport::FreeOpenForms();
}

}  // namespace
