// The layout control: its groups as painted frames with their captions, its items as a caption
// before the item's control. Vertical groups stack their elements and line their item captions
// up; horizontal groups set them side by side, where an item aligned to the client takes the
// room the others leave and one aligned to the right sits at the row's end. Hidden elements
// take no room.
#pragma once

#include <map>

#include "forms/Layout.h"
#include "win32/forms/Containers.h"

namespace rtl::win32 {

class TLayoutView : public TPanelControl {
 public:
  TLayoutView(TFormWindow& form, TLayoutControl& layout, HWND parent);
  void Changed(const char* property) override;
  void Arrange() override;
  void Detach() override;
  void PaintDecorations(HDC dc) override;
  void ApplyFont() override;

 private:
  struct Metrics {
    int margin, itemGap, labelGap, groupInsetX, groupInsetTop, groupInsetBottom;
  };
  Metrics ScaledMetrics() const;
  void CreateDecorations(const std::vector<TLayoutElement*>& elements);
  void ApplyDecorationStates(const std::vector<TLayoutElement*>& elements);
  int NaturalWidth(const TLayoutElement& element, int labelWidth) const;
  int LabelWidth(const TLayoutItem& item) const;
  int SharedLabelWidth(const std::vector<TLayoutElement*>& elements) const;
  int ControlHeight(const TLayoutItem& item) const;
  int Place(const TLayoutElement& element, int x, int y, int width, int labelWidth);
  int PlaceGroupContent(const TLayoutGroup& group, int x, int y, int width);

  TLayoutControl& layout_;
  Metrics metrics_;
  // Item captions as static windows; group frames are painted.
  std::map<const TLayoutElement*, HWND> captions_;
  struct Frame {
    RECT area;
    String caption;
  };
  std::vector<Frame> frames_;
};

}  // namespace rtl::win32
