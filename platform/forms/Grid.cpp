#include "forms/Grid.h"

#include <algorithm>

#include "SysUtils.h"
#include "forms/DefinitionLoader.h"

namespace rtl {

namespace {

// Headless stand-in for text measuring: an average character of the window font in pixels,
// and the cell's padding.
constexpr int kAverageCharWidth = 7;
constexpr int kCellPadding = 12;

}  // namespace

void TGridColumn::SetWidth(int width) {
  width_ = width;
  Changed("Width");
}

int TGridColumn::Index() const {
  if (!view_) return -1;
  auto& columns = view_->columns_;
  return static_cast<int>(std::find(columns.begin(), columns.end(), this) - columns.begin());
}

void TGridColumn::SetParentComponent(TComponent* parent) {
  view_ = dynamic_cast<TGridTableView*>(parent);
  if (!view_) throw EReadError(Name() + u" cannot be placed in " + parent->Name());
  view_->columns_.push_back(this);
  for (auto& row : view_->rows_) row.emplace_back(Variant::Null());
}

void TGridColumn::BeforeDestruction() {
  if (view_) {
    int index = Index();
    for (auto& row : view_->rows_) row.erase(row.begin() + index);
    std::erase(view_->columns_, this);
    view_ = nullptr;
  }
  TComponent::BeforeDestruction();
}

void TGridColumn::SetProperty(const String& name, const TPropertyValue& value,
                              TDefinitionContext& context) {
  if (name == u"Caption") {
    caption_ = context.Text(value);
  } else if (name == u"DataBinding.ValueType") {
    String type = context.Identifier(value);
    if (type == u"String") {
      valueType_ = TGridValueType::String;
    } else if (type == u"Float") {
      valueType_ = TGridValueType::Float;
    } else if (type == u"Integer") {
      valueType_ = TGridValueType::Integer;
    } else {
      context.Fail(u"Invalid property value");
    }
  } else if (name == u"Width") {
    width_ = context.Integer(value);
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

TGridColumn* TGridTableView::ColumnByName(StringView name) const {
  for (TGridColumn* column : columns_) {
    if (column->Name() == name) return column;
  }
  return nullptr;
}

void TGridTableView::SetRecordCount(int count) {
  rows_.resize(static_cast<size_t>(std::max(count, 0)),
               std::vector<Variant>(columns_.size(), Variant::Null()));
  DataChanged();
}

int TGridTableView::AppendRecord() {
  rows_.emplace_back(columns_.size(), Variant::Null());
  DataChanged();
  return RecordCount() - 1;
}

void TGridTableView::SetValue(int record, const TGridColumn& column, const String& text) {
  Variant value = Variant::Null();
  if (!text.empty()) {
    switch (column.ValueType()) {
      case TGridValueType::String:
        value = Variant::FromString(text);
        break;
      case TGridValueType::Float:
        value = Variant::FromDouble(StrToFloat(text));
        break;
      case TGridValueType::Integer:
        value = Variant::FromInt(StrToInt(text));
        break;
    }
  }
  rows_.at(static_cast<size_t>(record)).at(static_cast<size_t>(column.Index())) = value;
  DataChanged();
}

const Variant& TGridTableView::Value(int record, const TGridColumn& column) const {
  return rows_.at(static_cast<size_t>(record)).at(static_cast<size_t>(column.Index()));
}

String TGridTableView::DisplayText(int record, const TGridColumn& column) const {
  return VarToStr(Value(record, column));
}

void TGridTableView::EndUpdate() {
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0 && changedInUpdate_) {
    changedInUpdate_ = false;
    Changed("Data");
  }
}

void TGridTableView::DataChanged() {
  if (updateCount_ > 0) {
    changedInUpdate_ = true;
  } else {
    Changed("Data");
  }
}

void TGridTableView::ApplyBestFit() {
  int records = RecordCount();
  if (bestFitMaxRecordCount_ > 0) records = std::min(records, bestFitMaxRecordCount_);
  for (TGridColumn* column : columns_) {
    size_t longest = column->Caption().size();
    for (int record = 0; record < records; ++record) {
      longest = std::max(longest, DisplayText(record, *column).size());
    }
    column->SetWidth(static_cast<int>(longest) * kAverageCharWidth + kCellPadding);
  }
}

void TGridTableView::SetProperty(const String& name, const TPropertyValue& value,
                                 TDefinitionContext& context) {
  if (name == u"OptionsBehavior.BestFitMaxRecordCount") {
    bestFitMaxRecordCount_ = context.Integer(value);
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

bool TGridTableView::IsPlainSetting(const String& name) const {
  return name.starts_with(u"OptionsData.") || name.starts_with(u"OptionsCustomize.") ||
         name.starts_with(u"OptionsView.") || name.starts_with(u"Filtering.");
}

void TGridTableView::DescribeState(std::vector<std::pair<String, String>>& state) const {
  state.emplace_back(u"RecordCount", IntToStr(RecordCount()));
}

void TGridLevel::SetProperty(const String& name, const TPropertyValue& value,
                             TDefinitionContext& context) {
  if (name == u"GridView") {
    view_ = context.ComponentAs<TGridTableView>(value);
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

bool TGrid::IsPlainSetting(const String& name) const {
  return name.starts_with(u"LookAndFeel.") || TWinControl::IsPlainSetting(name);
}

}  // namespace rtl
