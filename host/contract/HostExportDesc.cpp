/*
 * Implements the export description over one stored export set. The constructor turns the stored
 * record into variants, columns and parameters. The plug-in then reads and changes them through
 * the setters and getters. Record converts them back, which is what Save stores. GetDataSet builds
 * the readings for the set's time range, wrapped so that an observer sees each record when one was
 * given.
 */
#include "HostExportDesc.h"

#include <cmath>
#include <stdexcept>

#include "HostText.h"
#include "SysUtils.h"

namespace qorhost {

namespace {

// A missing text becomes Null; any other text, even an empty one, becomes an owned UTF-16 string.
void SetText(HostVariant& target, const std::optional<std::string>& text) {
  QorVariant* value = target.get();
  QorVariantClear(value);
  if (!text) {
    value->vt = qvtNull;
    return;
  }
  const std::u16string wide = FromUtf8(*text);
  value->vt = qvtString;
  value->strVal = QorBStrAlloc(wide.data(), static_cast<uint32_t>(wide.size()));
}

// An absent number becomes Null, otherwise a 32-bit integer variant.
void SetInteger(HostVariant& target, const std::optional<int64_t>& number) {
  QorVariant* value = target.get();
  QorVariantClear(value);
  value->vt = number ? qvtInteger : qvtNull;
  if (number) value->intVal = static_cast<int32_t>(*number);
}

void SetDouble(HostVariant& target, const std::optional<double>& number) {
  QorVariant* value = target.get();
  QorVariantClear(value);
  value->vt = number ? qvtDouble : qvtNull;
  if (number) value->dblVal = *number;
}

// Both Null and Empty count as "not given", so either one reads back as nullopt.
bool IsUnset(const QorVariant& value) {
  return value.vt == qvtNull || value.vt == qvtEmpty;
}

std::optional<std::string> TextOf(const QorVariant& value) {
  if (IsUnset(value)) return std::nullopt;
  return VariantText(value);
}

// Reads any numeric variant as a double: true reads as -1 and false as 0, and a string only when
// it parses as a float, so "abc" gives nullopt.
std::optional<double> NumberOf(const QorVariant& value) {
  switch (value.vt) {
    case qvtInteger:
      return value.intVal;
    case qvtByte:
      return value.byteVal;
    case qvtDouble:
    case qvtDate:
      return value.dblVal;
    case qvtBoolean:
      return value.boolVal ? -1 : 0;
    case qvtString: {
      double number = 0;
      if (rtl::TryStrToFloat(std::u16string_view(value.strVal, QorBStrLength(value.strVal)),
                             number))
        return number;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

// Rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3; anything NumberOf cannot read
// stays nullopt.
std::optional<int64_t> IntegerOf(const QorVariant& value) {
  const std::optional<double> number = NumberOf(value);
  if (!number) return std::nullopt;
  return static_cast<int64_t>(std::llround(*number));
}

}  // namespace

HostExportColumnList::~HostExportColumnList() {
  SetCount(0);
}

// A negative count reads as 0; the names of entries cut off are freed before the resize, and added
// entries start with a null name, 0 and false.
void HostExportColumnList::SetCount(int32_t count) {
  const size_t size = count > 0 ? static_cast<size_t>(count) : 0;
  for (size_t i = size; i < columns_.size(); ++i) QorBStrFree(columns_[i].ColumnName);
  columns_.resize(size, TExportColumn{nullptr, 0, false});
}

TExportColumn* HostExportColumnList::GetItem(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= columns_.size())
    throw std::out_of_range("column index " + std::to_string(index) + " is out of range");
  return &columns_[static_cast<size_t>(index)];
}

std::vector<ExportSetColumn> HostExportColumnList::Columns() const {
  std::vector<ExportSetColumn> columns;
  for (const TExportColumn& column : columns_) {
    columns.push_back(
        {ToUtf8(std::u16string_view(column.ColumnName, QorBStrLength(column.ColumnName))),
         column.Enabled});
  }
  return columns;
}

// Resizes first, so entries beyond the new set are freed, then gives each remaining entry its own
// copy of the name.
void HostExportColumnList::Assign(const std::vector<ExportSetColumn>& columns) {
  SetCount(static_cast<int32_t>(columns.size()));
  for (size_t i = 0; i < columns.size(); ++i) {
    const std::u16string name = FromUtf8(columns[i].name);
    QorBStrAssign(&columns_[i].ColumnName, name.data(), static_cast<uint32_t>(name.size()));
    columns_[i].Enabled = columns[i].enabled;
  }
}

HostExportDesc::HostExportDesc(Database& database, ExportSetStore& store,
                               const ExportSetRecord& set)
    : database_(database),
      store_(store),
      id_(set.id),
      name_(FromUtf8(set.name)),
      pluginId_(set.pluginId),
      firstSwitch_(set.firstSwitch),
      secondSwitch_(set.secondSwitch) {
  SetText(folder_, set.folder);
  SetText(fileName_, set.fileName);
  SetText(description_, set.description);
  SetInteger(numericSetting_, set.numericSetting);
  SetInteger(timeRange_, set.timeRange);
  SetDouble(dateFrom_, set.dateFrom);
  SetDouble(dateTo_, set.dateTo);
  columns_.Assign(set.columns);
  // Each stored parameter is passed on as text, or as Null when it has no value, under its name in
  // stored order.
  for (const auto& [name, value] : set.params) {
    HostVariant variant;
    SetText(variant, value);
    params_.SetValue(FromUtf8(name).c_str(), &variant.value());
  }
}

HostExportDesc::~HostExportDesc() = default;

void HostExportDesc::SetName(const char16_t* name) {
  name_ = name ? name : u"";
}

void HostExportDesc::GetName(QorBStr* result) {
  QorBStrAssign(result, name_.data(), static_cast<uint32_t>(name_.size()));
}

ExportSetRecord HostExportDesc::Record() const {
  ExportSetRecord set;
  set.id = id_;
  set.name = ToUtf8(name_);
  set.pluginId = pluginId_;
  set.folder = TextOf(folder_.value());
  set.fileName = TextOf(fileName_.value());
  set.description = TextOf(description_.value());
  set.firstSwitch = firstSwitch_;
  set.secondSwitch = secondSwitch_;
  set.numericSetting = IntegerOf(numericSetting_.value());
  set.timeRange = IntegerOf(timeRange_.value());
  set.dateFrom = NumberOf(dateFrom_.value());
  set.dateTo = NumberOf(dateTo_.value());
  set.columns = columns_.Columns();
  // Parameters go back in the list's order, each one as text or as nullopt when it is Null or
  // Empty.
  for (const auto& [name, value] : params_.Values())
    set.params.emplace_back(ToUtf8(name), TextOf(value.value()));
  return set;
}

void HostExportDesc::Save() {
  // The id the store answers replaces the old one, so a set first saved with id 0 stands for its
  // stored row afterwards.
  id_ = store_.Save(Record());
}

void HostExportDesc::SaveAsNew() {
  const std::string base = ToUtf8(name_) + " (copy)";
  std::string name = base;
  // Tries "<name> (copy)" first, then appends 2, 3 and so on until the store finds no set of that
  // name. For "Monthly" with "Monthly (copy)" taken, the result is "Monthly (copy) 2".
  for (int number = 2; store_.Find(name); ++number) name = base + " " + std::to_string(number);
  // Id 0 marks the description as unsaved, so the next Save stores a new set.
  id_ = 0;
  name_ = FromUtf8(name);
}

void HostExportDesc::Delete() {
  // An id of 0 has no stored row, so there is nothing to remove.
  if (id_ != 0) store_.Delete(id_);
  id_ = 0;
}

ReadingSpan HostExportDesc::Span(double today) const {
  const std::optional<int64_t> code = IntegerOf(timeRange_.value());
  // Only the low eight bits of the range code choose the range, so 0x103 reads as 3; with no code
  // the range is trUpToDate.
  return SpanOfTimeRange(code ? static_cast<int>(*code & 0xFF) : trUpToDate,
                         NumberOf(dateFrom_.value()), NumberOf(dateTo_.value()), today);
}

TDataSet* HostExportDesc::GetDataSet() {
  // The wrapper refers to the dataset, so it is destroyed first, before the dataset it wraps.
  observed_.reset();
  dataSet_.reset();
  dataSet_ = std::make_unique<ReadingsDataSet>(database_, Span(rtl::Date()));
  if (!observer_) return dataSet_.get();
  observed_ = std::make_unique<ObservedDataSet>(*dataSet_, observer_);
  return observed_.get();
}

}  // namespace qorhost
