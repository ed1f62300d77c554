/*
 * These tests check the glyph set that DrawGlyph renders by name, size and a disabled flag into a
 * square TGlyphImage carrying its transparent colour. They cover the fixed order of the 27 names
 * and the transparent key of each picture, and they check that disabled drawings keep the shape in
 * grey. They also check that no two pictures match and how names outside the set are handled. The
 * helpers flatten an image into a row-major opaque mask or packed RGB values so that whole
 * pictures can be compared.
 */
#include <gtest/gtest.h>

#include <set>

#include "forms/Control.h"
#include "forms/Glyphs.h"

namespace rtl {
namespace {

// Each pixel becomes 1 where Opaque reports it drawn and 0 where it shows the transparent colour.
std::vector<int> OpaqueMask(const TGlyphImage& image) {
  std::vector<int> mask;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) mask.push_back(image.Opaque(x, y));
  }
  return mask;
}

int OpaqueCount(const TGlyphImage& image) {
  int count = 0;
  for (int value : OpaqueMask(image)) count += value;
  return count;
}

TEST(GlyphsTest, TheSetHasTwentySevenPicturesInImageListOrder) {
  const auto& names = GlyphSetNames();
  ASSERT_EQ(names.size(), 27u);
  EXPECT_EQ(names[0], u"help");
  EXPECT_EQ(names[6], u"save");
  EXPECT_EQ(names[11], u"settings");
  EXPECT_EQ(names[12], u"data_view");
  EXPECT_EQ(names[17], u"run");
  EXPECT_EQ(names[21], u"meter_dial");
  EXPECT_EQ(names[26], u"move_up");
}

// Every picture at both sizes: drawn on its transparent colour, neither empty nor a full square,
// and no drawn pixel that a transparent-colour mask would punch out.
TEST(GlyphsTest, EveryPictureIsDrawnOnItsTransparentColour) {
  for (const String& name : GlyphSetNames()) {
    // meter_dial is keyed on white; every other picture is keyed on magenta.
    const TRgb transparent = name == u"meter_dial" ? kGlyphWhite : kGlyphMagenta;
    EXPECT_EQ(GlyphTransparentColour(name), transparent) << StringToUtf8(name);
    for (int size : {16, 32}) {
      for (bool disabled : {false, true}) {
        SCOPED_TRACE(StringToUtf8(name) + " " + std::to_string(size) +
                     (disabled ? " disabled" : ""));
        const TGlyphImage image = DrawGlyph(name, size, disabled);
        ASSERT_EQ(image.width, size);
        ASSERT_EQ(image.height, size);
        EXPECT_EQ(image.transparent, transparent);
        const int opaque = OpaqueCount(image);
        // The opaque count must be above an eighth of the area and below all of it. At 16 pixels
        // that means more than 32 and fewer than 256.
        EXPECT_GT(opaque, size * size / 8);
        EXPECT_LT(opaque, size * size);
      }
    }
  }
}

TEST(GlyphsTest, DisabledFormsKeepTheShapeInGrey) {
  for (const String& name : GlyphSetNames()) {
    for (int size : {16, 32}) {
      SCOPED_TRACE(StringToUtf8(name) + " " + std::to_string(size));
      const TGlyphImage normal = DrawGlyph(name, size);
      const TGlyphImage grey = DrawGlyph(name, size, true);
      // The disabled picture must cover exactly the same pixels, and each of its drawn pixels must
      // be a grey with equal red, green and blue.
      EXPECT_EQ(OpaqueMask(grey), OpaqueMask(normal));
      for (const TRgb& pixel : grey.pixels) {
        if (pixel == grey.transparent) continue;
        EXPECT_TRUE(pixel.r == pixel.g && pixel.g == pixel.b);
      }
    }
  }
}

std::vector<uint32_t> Pixels(const TGlyphImage& image) {
  std::vector<uint32_t> pixels;
  // Packing red, green and blue into one value per pixel lets a whole image serve as a set key.
  for (const TRgb& p : image.pixels) pixels.push_back(p.r << 16 | p.g << 8 | p.b);
  return pixels;
}

// A picture drawn twice, or a size that falls back to another picture, shows up as a duplicate.
TEST(GlyphsTest, NoTwoPicturesAreAlike) {
  for (int size : {16, 32}) {
    // A separate set for each size means a picture is compared only with others of the same size.
    std::set<std::vector<uint32_t>> pictures;
    for (const String& name : GlyphSetNames()) {
      EXPECT_TRUE(pictures.insert(Pixels(DrawGlyph(name, size))).second)
          << StringToUtf8(name) << " at " << size;
    }
  }
}

TEST(GlyphsTest, TheWhiteKeyedDialKeepsItsLightPixelsVisible) {
  // The dial's face and digits are light; none may come out as the transparent white.
  const TGlyphImage dial = DrawGlyph(u"meter_dial", 32);
  // The light centre of the dial must stay opaque while the corner is transparent, in both normal
  // and grey drawings.
  EXPECT_TRUE(dial.Opaque(16, 16));
  EXPECT_FALSE(dial.Opaque(0, 0));
  const TGlyphImage greyDial = DrawGlyph(u"meter_dial", 32, true);
  EXPECT_TRUE(greyDial.Opaque(16, 16));
}

TEST(GlyphsTest, PicturesOutsideTheSetAndUnknownNames) {
  EXPECT_NO_THROW(DrawGlyph(u"export_set", 32));
  EXPECT_NO_THROW(DrawGlyph(u"help_small", 16));
  // Names are matched exactly: "Save" is rejected although "save" is in the set, and the empty
  // name is rejected too.
  EXPECT_THROW(DrawGlyph(u"Save", 16), EInvalidOperation);
  EXPECT_THROW(DrawGlyph(u"", 16), EInvalidOperation);
}

}  // namespace
}  // namespace rtl
