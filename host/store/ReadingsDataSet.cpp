/*
 * Serves the store's reading cursor as a dataset. Open makes the cursor and takes the record
 * count, and First and Next move the cursor. Each of the eleven fields reads its column through
 * the dataset, so every field follows the current record. A move counter is raised by every
 * Restart and by every Next that is not at the end. Each column's UTF-16 text is stamped with that
 * counter, so a text widened once on a record serves both TextOf and the field's variant until the
 * next move. TextOf never serves the date column; ValueOf turns it into a date value.
 */
#include "ReadingsDataSet.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "String.h"
#include "SysUtils.h"
#include "Utf8.h"
#include "store/DirectTextField.h"

namespace qorhost {

namespace {

// `utf8` as UTF-16 into `out`; the plain ASCII that most texts are is widened eight bytes at a
// time.
void WidenUtf8(std::string_view utf8, std::u16string& out) {
  // ascii ends as the length of the leading run of bytes below 0x80. Words are copied with memcpy,
  // so the data need not be aligned.
  size_t ascii = 0;
  for (uint64_t word; ascii + 8 <= utf8.size(); ascii += 8) {
    std::memcpy(&word, utf8.data() + ascii, 8);
    // A high bit in any of these eight bytes stops the word steps, and the byte loop below finds
    // exactly where the run ends. For example, "AB\xC3\xA9" is too short for a word step, so the
    // byte loop stops at 2.
    if (word & 0x8080808080808080ull) break;
  }
  while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
  // out is resized to the ASCII prefix, which keeps its capacity from earlier records. Only the
  // rest after that prefix goes through rtl::AppendUtf8.
  out.resize(ascii);
  for (size_t i = 0; i < ascii; ++i) out[i] = static_cast<unsigned char>(utf8[i]);
  if (ascii < utf8.size()) rtl::AppendUtf8(utf8.substr(ascii), out);
}

}  // namespace

// Keeps only its owner and column index and holds no value, so it always reads whatever record the
// owning dataset stands on. The dataset owns its fields, so the dataset outlives them.
class ReadingsDataSet::Field : public DirectTextField {
 public:
  Field(const ReadingsDataSet& owner, int column) : owner_(owner), column_(column) {}
  ~Field() = default;
  void GetValue(QorVariant* result) override { owner_.ValueOf(column_, result); }
  bool TextOf(std::u16string_view& out) const override {
    return owner_.TextOf(static_cast<size_t>(column_), out);
  }

 private:
  const ReadingsDataSet& owner_;
  int column_;
};

// A name's index is the column number that the cursor, converted_ and fields_ all share.
const std::vector<std::u16string>& ReadingsDataSet::FieldNames() {
  static const std::vector<std::u16string> names = {
      u"SITE",    u"SERIALNO", u"STREET",   u"STREETNO1", u"STREETNO2",  u"CSTNAME",
      u"SITELCT", u"ADC_VALF", u"SBH_VALF", u"VALF",      u"DT_RDT_DATE"};
  return names;
}

// converted_ gets one slot per field name, so TextOf and ValueOf can index it by column. Each
// Field gets its own index i.
ReadingsDataSet::ReadingsDataSet(Database& database, ReadingSpan span)
    : database_(database), span_(std::move(span)), converted_(FieldNames().size()) {
  for (int i = 0; i < static_cast<int>(FieldNames().size()); ++i)
    fields_.push_back(std::make_unique<Field>(*this, i));
}

ReadingsDataSet::~ReadingsDataSet() = default;

// A second Open keeps the cursor and its position. The record count is taken once, and Restart
// then stands on the first row.
void ReadingsDataSet::Open() {
  if (cursor_) return;
  cursor_ = MakeReadingCursor(database_, span_);
  recordCount_ = cursor_->Count();
  Restart();
}

TField* ReadingsDataSet::FindField(const char16_t* name) {
  const std::u16string wanted(name ? name : u"");
  // Only ASCII lowercase letters are raised, and the stored names are uppercase. For example,
  // "valf" matches VALF at index 9, while other characters must match exactly.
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

// At the end, Next changes nothing. recNo_ counts only records landed on, so with three rows it
// reads 1, 2, 3 and stays 3 once eof_ is set.
void ReadingsDataSet::Next() {
  RequireOpen();
  if (eof_) return;
  eof_ = !cursor_->Next();
  ++move_;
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

bool ReadingsDataSet::TextOf(size_t column, std::u16string_view& out) const {
  // Returns false when closed, past the end, or on the date column, so a date is only served
  // through ValueOf. A text already widened on this move is returned without asking the cursor.
  if (!cursor_ || eof_ || column == ReadingCursor::kDateColumn) return false;
  if (converted_[column].move == move_) {
    out = converted_[column].text;
    return true;
  }
  const CursorValue value = cursor_->Value(static_cast<int>(column));
  // Null and numbers are no texts; for those the caller must take the field's variant value
  // instead.
  if (value.kind != CursorValue::Kind::Text) return false;
  out = Converted(column, value.text);
  return true;
}

// Widens only when the slot's stamp differs from move_, then stamps it. The returned text stays
// valid until this column is widened again on a later move.
const std::u16string& ReadingsDataSet::Converted(size_t column, std::string_view utf8) const {
  ConvertedText& converted = converted_[column];
  if (converted.move != move_) {
    WidenUtf8(utf8, converted.text);
    converted.move = move_;
  }
  return converted.text;
}

void ReadingsDataSet::RequireOpen() const {
  if (!cursor_) throw std::runtime_error("Cannot perform this operation on a closed dataset");
}

// recNo_ is 1 on the first row and 0 for an empty selection.
void ReadingsDataSet::Restart() {
  eof_ = !cursor_->Start();
  ++move_;
  recNo_ = eof_ ? 0 : 1;
}

void ReadingsDataSet::ValueOf(int column, QorVariant* result) const {
  QorVariantClear(result);
  // Only a column read as text on this record carries the current stamp, so its text is copied out
  // again without reading the cursor.
  if (const ConvertedText& read = converted_[static_cast<size_t>(column)];
      cursor_ && !eof_ && read.move == move_) {
    // A text read before on this record.
    result->vt = qvtString;
    result->strVal = QorBStrAlloc(read.text.data(), static_cast<uint32_t>(read.text.size()));
    return;
  }
  // A closed or finished dataset uses a default-constructed CursorValue instead of asking the
  // cursor.
  const CursorValue value = cursor_ && !eof_ ? cursor_->Value(column) : CursorValue();
  switch (value.kind) {
    case CursorValue::Kind::Null:
      result->vt = qvtNull;
      return;
    case CursorValue::Kind::Whole:
      // For example, 3000000000 lies outside int32, so it comes out as a double.
      if (value.whole >= INT32_MIN && value.whole <= INT32_MAX) {
        result->vt = qvtInteger;
        result->intVal = static_cast<int32_t>(value.whole);
      } else {
        result->vt = qvtDouble;
        result->dblVal = static_cast<double>(value.whole);
      }
      return;
    case CursorValue::Kind::Real:
      result->vt = qvtDouble;
      result->dblVal = value.real;
      return;
    case CursorValue::Kind::Text:
      break;
  }
  if (column == ReadingCursor::kDateColumn) {
    // Neighbouring records mostly share their date: it is converted once.
    if (value.text != lastDate_) {
      lastDate_.assign(value.text);
      lastDayNumber_ = DayNumberOfIsoDate(lastDate_);
    }
    // A date text that DayNumberOfIsoDate cannot read falls through and is served as a string.
    if (lastDayNumber_) {
      result->vt = qvtDate;
      result->dblVal = *lastDayNumber_;
      return;
    }
  }
  const std::u16string& text = Converted(static_cast<size_t>(column), value.text);
  result->vt = qvtString;
  result->strVal = QorBStrAlloc(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace qorhost
