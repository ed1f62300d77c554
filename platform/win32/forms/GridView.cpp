/*
 * Shows a grid as a read-only list view in report mode. The constructor finds the grid's table
 * view through the form's component order, adds one column per view column and fills the rows.
 * Afterwards ViewChanged refills the rows when the view's data changes and re-fits a column when
 * its width setting changes. Notify reports focus to the form window, so the grid becomes the
 * form's active control.
 */
#include "win32/forms/GridView.h"

#include <algorithm>

#include "win32/forms/FormWindow.h"

namespace rtl::win32 {

namespace {

constexpr int kCellPadding = 16;

}  // namespace

TGridView::TGridView(TFormWindow& form, TGrid& grid, HWND parent)
    : TNativeControl(form, grid), grid_(grid) {
  Create(WC_LISTVIEWW, L"",
         LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP | WS_CLIPSIBLINGS,
         WS_EX_CLIENTEDGE, parent);
  ListView_SetExtendedListViewStyle(Handle(), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  if (TGridTableView* view = View()) {
    int index = 0;
    for (const TGridColumn* column : view->Columns()) {
      std::wstring caption = Wide(column->Caption());
      LVCOLUMNW info = {};
      info.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      // String columns read left-aligned; every other value type is right-aligned.
      info.fmt = column->ValueType() == TGridValueType::String ? LVCFMT_LEFT : LVCFMT_RIGHT;
      // Column widths are given at 96 DPI and scaled to the window's screen.
      info.cx = form.Scale(column->Width());
      info.pszText = caption.data();
      ListView_InsertColumn(Handle(), index++, &info);
    }
    ShowRecords();
  }
}

// The form owns the grid's level; a level written inside the grid's definition follows the grid
// in the form's components, before any other grid.
TGridTableView* TGridView::View() const {
  // A grid without an owner has no components to search, so it has no view.
  const TComponent* owner = grid_.Owner();
  if (!owner) return nullptr;
  bool afterGrid = false;
  for (TComponent* component : owner->Components()) {
    if (component == &grid_) {
      afterGrid = true;
    } else if (afterGrid && dynamic_cast<TGrid*>(component)) {
      break;
    } else if (auto* level = dynamic_cast<TGridLevel*>(component); afterGrid && level) {
      return level->GridView();
    }
  }
  return nullptr;
}

void TGridView::ShowRecords() {
  TGridTableView* view = View();
  if (!view) return;
  ::SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
  ListView_DeleteAllItems(Handle());
  const auto& columns = view->Columns();
  for (int record = 0; record < view->RecordCount(); ++record) {
    for (size_t c = 0; c < columns.size(); ++c) {
      std::wstring text = Wide(view->DisplayText(record, *columns[c]));
      // The first column's text creates the row as an item; later columns fill its subitems at
      // index c.
      if (c == 0) {
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = record;
        item.pszText = text.data();
        ListView_InsertItem(Handle(), &item);
      } else {
        ListView_SetItemText(Handle(), record, static_cast<int>(c), text.data());
      }
    }
  }
  // The first row carries the list's focus, so a keyboard user sees where it is.
  if (view->RecordCount() > 0) {
    ListView_SetItemState(Handle(), 0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  }
  ::SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

void TGridView::FitColumn(const TGridColumn& column) {
  TGridTableView* view = column.View();
  if (!view) return;
  // A positive BestFitMaxRecordCount caps the records measured: 1000 records with a cap of 100
  // measure only the first 100; zero or less measures all.
  const int limit = view->BestFitMaxRecordCount() > 0
                        ? std::min(view->RecordCount(), view->BestFitMaxRecordCount())
                        : view->RecordCount();
  int width = ListView_GetStringWidth(Handle(), Wide(column.Caption()).c_str());
  for (int record = 0; record < limit; ++record) {
    width = std::max(
        width, ListView_GetStringWidth(Handle(), Wide(view->DisplayText(record, column)).c_str()));
  }
  // String widths hold no cell margins, so scaled padding is added: a widest text of 80 at 96 DPI
  // gives a column of 96.
  ListView_SetColumnWidth(Handle(), column.Index(), width + Form().Scale(kCellPadding));
}

LRESULT TGridView::Notify(const NMHDR& header) {
  if (header.code == NM_SETFOCUS) Form().ReportFocus(*this);
  return 0;
}

void TGridView::ViewChanged(TComponent& component, std::string_view property) {
  if (auto* view = dynamic_cast<TGridTableView*>(&component)) {
    // Changes of another grid's view or of other properties are ignored.
    if (view == View() && property == "Data") ShowRecords();
  } else if (auto* column = dynamic_cast<TGridColumn*>(&component)) {
    if (column->View() == View() && property == "Width") FitColumn(*column);
  }
}

}  // namespace rtl::win32
