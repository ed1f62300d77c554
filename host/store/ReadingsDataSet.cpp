#include "ReadingsDataSet.h"

#include <stdexcept>

#include "String.h"
#include "SysUtils.h"
#include "Utf8.h"

namespace qorhost {

namespace {

constexpr int kDateColumn = 10;

const char* const kSelect =
    "SELECT s.SITE, s.SBH_SERIALNO, s.STREET, s.STREETNO1, s.STREETNO2, s.CSTNAME, s.SITELCT,"
    " s.ADC_VALF, s.SBH_VALF, r.VALF, r.DT_RDT_DATE";

// The FROM and WHERE part of the query for a span; its parameters are bound by BindSpan.
std::string Source(const ReadingSpan& span) {
  if (span.latestOnly) {
    return " FROM sites s JOIN readings r ON r.id = (SELECT l.id FROM readings l"
           " WHERE l.site_id = s.id ORDER BY l.DT_RDT_DATE DESC, l.id DESC LIMIT 1)";
  }
  std::string source = " FROM sites s JOIN readings r ON r.site_id = s.id WHERE 1";
  if (span.from) source += " AND r.DT_RDT_DATE >= :from";
  if (span.until) source += " AND r.DT_RDT_DATE < :until";
  return source;
}

void BindSpan(Statement& statement, const ReadingSpan& span) {
  if (int index = statement.ParameterIndex(":from")) statement.BindText(index, *span.from);
  if (int index = statement.ParameterIndex(":until")) statement.BindText(index, *span.until);
}

// The number of records of Source(span): for the latest reading of each site, the sites with a
// reading, which needs no search for the latest one.
std::string CountQuery(const ReadingSpan& span) {
  if (span.latestOnly)
    return "SELECT COUNT(*) FROM (SELECT DISTINCT site_id FROM readings) r"
           " JOIN sites s ON s.id = r.site_id";
  return "SELECT COUNT(*)" + Source(span);
}

}  // namespace

class ReadingsDataSet::Field : public TField {
 public:
  Field(const ReadingsDataSet& owner, int column) : owner_(owner), column_(column) {}
  ~Field() = default;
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
  if (query_) return;
  Statement count = database_.Prepare(CountQuery(span_));
  BindSpan(count, span_);
  recordCount_ = count.Step() ? static_cast<int32_t>(count.ColumnInt(0)) : 0;
  const std::string order =
      span_.latestOnly ? " ORDER BY s.id" : " ORDER BY s.id, r.DT_RDT_DATE, r.id";
  query_.emplace(database_.Prepare(kSelect + Source(span_) + order));
  Restart();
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
  Restart();
}

void ReadingsDataSet::Next() {
  RequireOpen();
  if (eof_) return;
  eof_ = !query_->Step();
  if (!eof_) ++recNo_;
}

bool ReadingsDataSet::GetEof() {
  return eof_;
}

int32_t ReadingsDataSet::GetRecNo() {
  return recNo_;
}

int32_t ReadingsDataSet::GetRecordCount() {
  return recordCount_;
}

void ReadingsDataSet::RequireOpen() const {
  if (!query_) throw std::runtime_error("Cannot perform this operation on a closed dataset");
}

void ReadingsDataSet::Restart() {
  query_->Reset();
  BindSpan(*query_, span_);
  eof_ = !query_->Step();
  recNo_ = eof_ ? 0 : 1;
}

void ReadingsDataSet::ValueOf(int column, QorVariant* result) const {
  QorVariantClear(result);
  const int type = query_ && !eof_ ? query_->ColumnType(column) : SQLITE_NULL;
  switch (type) {
    case SQLITE_NULL:
      result->vt = qvtNull;
      return;
    case SQLITE_INTEGER: {
      const int64_t value = query_->ColumnInt(column);
      if (value >= INT32_MIN && value <= INT32_MAX) {
        result->vt = qvtInteger;
        result->intVal = static_cast<int32_t>(value);
      } else {
        result->vt = qvtDouble;
        result->dblVal = static_cast<double>(value);
      }
      return;
    }
    case SQLITE_FLOAT:
      result->vt = qvtDouble;
      result->dblVal = query_->ColumnDouble(column);
      return;
    default:
      break;
  }
  const std::string_view text = query_->ColumnTextView(column);
  if (column == kDateColumn) {
    // Neighbouring records mostly share their date: it is converted once.
    if (text != lastDate_) {
      lastDate_.assign(text);
      lastDayNumber_ = DayNumberOfIsoDate(lastDate_);
    }
    if (lastDayNumber_) {
      result->vt = qvtDate;
      result->dblVal = *lastDayNumber_;
      return;
    }
  }
  text_.clear();
  rtl::AppendUtf8(text, text_);
  result->vt = qvtString;
  result->strVal = QorBStrAlloc(text_.data(), static_cast<uint32_t>(text_.size()));
}

}  // namespace qorhost
