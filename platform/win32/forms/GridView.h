// The grid as a list view in report mode: the columns of the grid's table view with their
// captions, one row per record, read-only. A best fit sizes each column to its caption and the
// texts of the first records, measured in the list's font.
#pragma once

#include "forms/Grid.h"
#include "win32/forms/NativeControl.h"

namespace rtl::win32 {

class TGridView : public TNativeControl {
 public:
  TGridView(TFormWindow& form, TGrid& grid, HWND parent);
  LRESULT Notify(const NMHDR& header) override;
  // A change of the grid's table view ("Data") or of one of its columns ("Width").
  void ViewChanged(TComponent& component, std::string_view property);

 private:
  TGridTableView* View() const;
  void ShowRecords();
  void FitColumn(const TGridColumn& column);

  TGrid& grid_;
};

}  // namespace rtl::win32
