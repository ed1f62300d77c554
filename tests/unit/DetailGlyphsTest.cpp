// The image lists of detail windows name the drawn glyph set, in its order, at their sizes.
#include <gtest/gtest.h>

#include "Application.h"
#include "FormTestUser.h"
#include "Form_Detail.h"
#include "forms/Glyphs.h"
#include "forms/Settings.h"

namespace {

// A detail form whose RefreshDetail does nothing, so it can be created with no data behind it.
class TGlyphsDetail : public harbel::TFormDetail {
 public:
  using TFormDetail::TFormDetail;
  const char* ClassName() const override { return "TGlyphsDetail"; }
  void RefreshDetail() override {}
};

TEST(DetailGlyphs, EveryImageListHoldsTheDrawnSetAtItsSize) {
  // The form's per-user settings land in a fresh folder for this test only.
  formtest::ScopedUserFolders user;
  auto* form = rtl::CreateForm<TGlyphsDetail>(nullptr, 0);
  struct Expected {
    const char16_t* list;
    int size;
    bool disabled;
  };
  // Worked cases: the normal and disabled lists at 16 pixels, then both again at 32.
  for (const Expected& expected :
       {Expected{u"ImageList", 16, false}, Expected{u"ImageListDisabled", 16, true},
        Expected{u"ImageListLarge", 32, false}, Expected{u"ImageListLargeDisabled", 32, true}}) {
    SCOPED_TRACE(rtl::StringToUtf8(expected.list));
    auto* list = form->FindComponentAs<rtl::TImageList>(expected.list);
    ASSERT_NE(list, nullptr);
    // Compared as a whole sequence, so the glyph order must match the drawn set as well as its
    // names.
    EXPECT_EQ(list->Glyphs(), rtl::GlyphSetNames());
    EXPECT_EQ(list->Width(), expected.size);
    EXPECT_EQ(list->Height(), expected.size);
    EXPECT_EQ(list->Disabled(), expected.disabled);
  }
  form->Free();
  // Runs the messages still queued after Free before the user folders are put back at scope end.
  rtl::Application().ProcessMessages();
}

}  // namespace
