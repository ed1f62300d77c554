#include "ReadingsDataSet.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "String.h"
#include "SysUtils.h"

namespace qorhost {

namespace {

// Columns 0 to 8 are the first nine site fields (SiteFields()); the reading's follow.
constexpr int kValueColumn = 9;
constexpr int kDateColumn = 10;

void AssignText(QorVariant* result, const std::string& utf8) {
  const rtl::String text = rtl::Utf8ToString(utf8);
  result->vt = qvtString;
  result->strVal = QorBStrAlloc(text.data(), static_cast<uint32_t>(text.size()));
}

// A reading without a date lies in no span with a beginning or an end.
bool InSpan(const ReadingRow& reading, const ReadingSpan& span) {
  return (!span.from || (reading.date && *reading.date >= *span.from)) &&
         (!span.until || (reading.date && *reading.date < *span.until));
}

// Readings of one site by date (those without one first), then in the order they were stored.
bool ReadEarlier(const ReadingRow* a, const ReadingRow* b) {
  return a->date != b->date ? a->date < b->date : a->id < b->id;
}

}  // namespace

class ReadingsDataSet::Field : public TField {
 public:
  Field(const ReadingsDataSet& owner, int column) : owner_(owner), column_(column) {}
  void GetValue(QorVariant* result) override { owner_.ValueOf(column_, result); }

 private:
  const ReadingsDataSet& owner_;
  int column_;
};

const std::vector<std::u16string>& ReadingsDataSet::FieldNames() {
  static const std::vector<std::u16string> names = {
      u"SITE",    u"SERIALNO", u"STREET",   u"STREETNO1", u"STREETNO2",  u"CSTNAME",
      u"SITELCT", u"ADC_VALF", u"SBH_VALF", u"VALF",      u"DT_RDT_DATE"};
  return names;
}

ReadingsDataSet::ReadingsDataSet(Database& database, ReadingSpan span)
    : database_(database), span_(std::move(span)) {
  for (int i = 0; i < static_cast<int>(FieldNames().size()); ++i)
    fields_.push_back(std::make_unique<Field>(*this, i));
}

ReadingsDataSet::~ReadingsDataSet() = default;

void ReadingsDataSet::Open() {
  if (records_) return;
  const Tables& tables = database_.Data();
  std::vector<Record> records;
  for (const SiteRow& site : tables.sites) {
    std::vector<const ReadingRow*> ofSite;
    for (const ReadingRow& reading : tables.readings) {
      if (reading.siteId == site.id && (span_.latestOnly || InSpan(reading, span_)))
        ofSite.push_back(&reading);
    }
    std::sort(ofSite.begin(), ofSite.end(), ReadEarlier);
    if (span_.latestOnly && !ofSite.empty()) ofSite.erase(ofSite.begin(), ofSite.end() - 1);
    for (const ReadingRow* reading : ofSite) records.push_back({&site, reading});
  }
  records_ = std::move(records);
  position_ = 0;
}

TField* ReadingsDataSet::FindField(const char16_t* name) {
  const std::u16string wanted(name ? name : u"");
  const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? c - 32 : c; };
  for (size_t i = 0; i < FieldNames().size(); ++i) {
    const std::u16string& candidate = FieldNames()[i];
    if (candidate.size() != wanted.size()) continue;
    bool same = true;
    for (size_t k = 0; same && k < wanted.size(); ++k) same = upper(wanted[k]) == candidate[k];
    if (same) return fields_[i].get();
  }
  return nullptr;
}

void ReadingsDataSet::First() {
  RequireOpen();
  position_ = 0;
}

void ReadingsDataSet::Next() {
  RequireOpen();
  if (position_ < records_->size()) ++position_;
}

bool ReadingsDataSet::GetEof() {
  return !records_ || position_ >= records_->size();
}

int32_t ReadingsDataSet::GetRecNo() {
  return GetEof() ? 0 : static_cast<int32_t>(position_ + 1);
}

int32_t ReadingsDataSet::GetRecordCount() {
  return records_ ? static_cast<int32_t>(records_->size()) : 0;
}

void ReadingsDataSet::RequireOpen() const {
  if (!records_) throw std::runtime_error("Cannot perform this operation on a closed dataset");
}

void ReadingsDataSet::ValueOf(int column, QorVariant* result) const {
  QorVariantClear(result);
  result->vt = qvtNull;
  if (!records_ || position_ >= records_->size()) return;
  const Record& record = (*records_)[position_];
  if (column == kValueColumn) {
    if (record.reading->value) {
      result->vt = qvtDouble;
      result->dblVal = *record.reading->value;
    }
    return;
  }
  if (column == kDateColumn) {
    if (!record.reading->date) return;
    if (const auto date = DayNumberOfIsoDate(*record.reading->date)) {
      result->vt = qvtDate;
      result->dblVal = *date;
    } else {
      AssignText(result, *record.reading->date);
    }
    return;
  }
  const SiteValue& value = record.site->values[static_cast<size_t>(column)];
  if (const auto* whole = std::get_if<int64_t>(&value)) {
    if (*whole >= INT32_MIN && *whole <= INT32_MAX) {
      result->vt = qvtInteger;
      result->intVal = static_cast<int32_t>(*whole);
    } else {
      result->vt = qvtDouble;
      result->dblVal = static_cast<double>(*whole);
    }
  } else if (const auto* real = std::get_if<double>(&value)) {
    result->vt = qvtDouble;
    result->dblVal = *real;
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    AssignText(result, *text);
  }
}

}  // namespace qorhost
