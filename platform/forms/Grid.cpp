/*
 * Keeps a grid's table view: columns attach to a view and are numbered by their position in it,
 * and the view stores its records as one flat run of cells, record by record, with a cell per
 * column. Values arrive as text, are converted by the column's value type, and land in 8-byte
 * cells that either hold an integer or point into side stores for UTF-8 texts, UTF-16 texts and
 * doubles. Readers get them back as Variants, display texts, views, or the kept UTF-8 bytes.
 * Adding or removing a column rebuilds the cells before the view's column list changes. Each data
 * change is reported as a Data change, gathered into one between BeginUpdate and EndUpdate.
 */
#include "forms/Grid.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "SysUtils.h"
#include "forms/DefinitionLoader.h"

namespace rtl {

namespace {

// Headless stand-in for text measuring: an average character of the window font in pixels,
// and the cell's padding.
constexpr int kAverageCharWidth = 7;
constexpr int kCellPadding = 12;

// The UTF-8 of a text into `out`, which has room for three bytes a code unit; answers where it
// ends, or nullptr for a text with a surrogate, which UTF-8 keeps only in pairs. `escapes` tells
// whether it holds a backslash, tab, CR or LF, which a saved grid writes as escapes.
char* EncodeKept(StringView text, char* out, bool& escapes) {
  // Little-endian order puts the first of four copied code units in bits 0 to 15, the order the
  // byte gathering below relies on to write the characters in sequence.
  static_assert(std::endian::native == std::endian::little, "code units are read four at a time");
  size_t i = 0;
  // Eight code units, then four at a time while they are printable ASCII, as most are.
#if defined(__SSE2__)
  for (; i + 8 <= text.size(); i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    // The compares are signed: code units from 0x8000 on count as below 0x20.
    const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi16(units, _mm_set1_epi16(0x20)),
                                                      _mm_cmpgt_epi16(units, _mm_set1_epi16(0x7F))),
                                         _mm_cmpeq_epi16(units, _mm_set1_epi16(u'\\')));
    // Any flagged lane ends the loop with i still at this group, so the four-unit and per-unit
    // loops take it from its first unit.
    if (_mm_movemask_epi8(special) != 0) break;
    // Packing with unsigned saturation keeps each lane's low byte, exact here since every lane is
    // 0x20 to 0x7F; the low 8 bytes are the eight characters.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
    out += 8;
  }
#endif
  constexpr uint64_t kOnes = 0x0001000100010001, kTops = 0x8000800080008000;
  for (; i + 4 <= text.size(); i += 4) {
    uint64_t units;
    std::memcpy(&units, text.data() + i, sizeof units);
    // Any bit from 0x80 up in a lane marks a code unit beyond ASCII.
    const uint64_t beyondAscii = units & (0xFF80 * kOnes);
    // Among ASCII lanes, one below 0x20 goes negative and sets its top bit, e.g. a tab: 0x0009 -
    // 0x0020 wraps to 0xFFE9; a borrow can flag a neighbouring lane as well, which only hands the
    // rest to the per-unit loop.
    const uint64_t control = (units - 0x20 * kOnes) & ~units & kTops;
    const uint64_t notBackslash = units ^ (u'\\' * kOnes);
    // XOR zeroes each backslash lane and the zero-lane test flags it: 0x005C ^ 0x005C = 0, and 0 -
    // 1 = 0xFFFF, whose top bit survives ~0.
    const uint64_t backslash = (notBackslash - kOnes) & ~notBackslash & kTops;
    if (beyondAscii | control | backslash) break;
    // Gathers each lane's low byte into four bytes in order: "ABCD" is 0x0044004300420041 and
    // becomes 0x44434241, written as A, B, C, D.
    const auto bytes = static_cast<uint32_t>((units & 0xFF) | (units >> 8 & 0xFF00) |
                                             (units >> 16 & 0xFF0000) | (units >> 24 & 0xFF000000));
    std::memcpy(out, &bytes, sizeof bytes);
    out += sizeof bytes;
  }
  // Only the per-unit loop can meet an escape, since both loops above stop at any control unit or
  // backslash.
  escapes = false;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
      // Of units below 0x20 only tab, CR and LF count; other control units are copied as they are
      // and leave the text plain.
      escapes |= c < 0x20 ? c == u'\t' || c == u'\r' || c == u'\n' : c == u'\\';
    } else if (c < 0x800) {
      *out++ = static_cast<char>(0xC0 | c >> 6);
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0xD800 || c >= 0xE000) {
      *out++ = static_cast<char>(0xE0 | c >> 12);
      *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Bytes already written for this text are left in `out` and not counted.
      return nullptr;
    }
  }
  return out;
}

// A whole number's digits, as IntToStr writes them, into `text`.
void AssignDigits(int64_t number, std::string& text) {
  char digits[24];
  // 24 bytes hold any int64, at most 19 digits and a sign, so to_chars never runs short here.
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.assign(digits, static_cast<size_t>(end - digits));
}

}  // namespace

void TGridColumn::SetWidth(int width) {
  width_ = width;
  Changed("Width");
}

void TGridColumn::SetParentComponent(TComponent* parent) {
  view_ = dynamic_cast<TGridTableView*>(parent);
  // A parent that is no table view ends loading with EReadError before any cell is added.
  if (!view_) throw EReadError(Name() + u" cannot be placed in " + parent->Name());
  // Must run before the push: Restructure takes columns_.size() as the old column count and adds
  // the new cell at the end of each record, the position index_ gets; e.g. 2 columns and 3 records
  // grow from 6 to 9 cells, a Null at position 2 of each record.
  view_->Restructure(-1, 1);
  index_ = static_cast<int>(view_->columns_.size());
  view_->columns_.push_back(this);
}

void TGridColumn::BeforeDestruction() {
  if (view_) {
    // The records go with the window; rebuilding them for every column would only cost time.
    if (Owner() && Owner()->Destroying())
      view_->DropRecords();
    else
      view_->Restructure(index_, 0);
    std::erase(view_->columns_, this);
    // Columns after the removed one move down by one; At finds cells by index_, so each must match
    // its position again.
    for (size_t i = 0; i < view_->columns_.size(); ++i)
      view_->columns_[i]->index_ = static_cast<int>(i);
    // With view_ null, At rejects this column, and a second call skips the whole block.
    view_ = nullptr;
    index_ = -1;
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
      // Names are matched exactly, case included.
      context.Fail(u"Invalid property value");
    }
  } else if (name == u"Width") {
    // Set directly while loading, without SetWidth's Width change notice.
    width_ = context.Integer(value);
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

// Linear search; the first match wins, nullptr when no column has the name.
TGridColumn* TGridTableView::ColumnByName(StringView name) const {
  for (TGridColumn* column : columns_) {
    if (column->Name() == name) return column;
  }
  return nullptr;
}

void TGridTableView::Restructure(int removed, size_t added) {
  // With no records there are no cells to rebuild.
  if (recordCount_ == 0) return;
  const size_t columns = columns_.size();
  // A fresh store, since every record's row changes length: e.g. 3 columns with `removed` 1 copy
  // cells 0 and 2 of each record into rows of 2.
  CellStore cells;
  for (size_t record = 0; record < static_cast<size_t>(recordCount_); ++record) {
    for (size_t c = 0; c < columns; ++c)
      if (static_cast<int>(c) != removed) cells.push_back(cells_[record * columns + c]);
    // Added cells are Null, as CellStore::resize makes them.
    cells.resize(cells.size() + added);
  }
  cells_ = std::move(cells);
}

void TGridTableView::DropRecords() {
  recordCount_ = 0;
  ClearValues();
}

void TGridTableView::ClearValues() {
  // Cells refer into the stores below by place, so these go together.
  cells_.clear();
  utf8Texts_.clear();
  wideTexts_.clear();
  numbers_.clear();
}

void TGridTableView::SetRecordCount(int count) {
  // Negative counts become 0. Shrinking keeps the first cells, e.g. 5 records of 2 columns are 10
  // cells and SetRecordCount(3) keeps 6; the dropped records' texts and numbers stay stored until
  // the count reaches 0.
  recordCount_ = std::max(count, 0);
  cells_.resize(static_cast<size_t>(recordCount_) * columns_.size());
  // Only at zero can the side stores go, as no cell then refers into them.
  if (recordCount_ == 0) ClearValues();
  DataChanged();
}

int TGridTableView::AppendRecord() {
  // Cells grow first, so if that throws the count stays as it was.
  cells_.resize(cells_.size() + columns_.size());
  ++recordCount_;
  DataChanged();
  return RecordCount() - 1;
}

void TGridTableView::ThrowOutOfRange() {
  throw std::out_of_range("grid cell out of range");
}

void TGridTableView::Utf8Store::NewChunk() {
  // A place holds the chunk's number in the bits above a start.
  if (chunks_.size() >> (32 - kChunkBits) != 0)
    throw std::length_error("The grid holds more text than it can keep");
  // Left uninitialized: only bytes that Keep has counted are read back through Utf8Of.
  chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunk));
  used_ = 0;
}

TGridTableView::Cell TGridTableView::StoreText(const String& text) {
  // Encoded where it will stay; a surrogate leaves it unused. A text that may not fit a chunk
  // stays in UTF-16.
  if (text.size() <= Utf8Store::kChunk / 3) {
    // Room reserves three bytes a unit; Keep counts only what was written, e.g. "Größe" asks for
    // 15 and keeps 7.
    char* const start = utf8Texts_.Room(text.size() * 3);
    bool escapes = false;
    // On a surrogate nothing is kept, and the next Room hands out the same bytes again.
    if (const char* end = EncodeKept(text, start, escapes)) {
      const auto length = static_cast<uint32_t>(end - start);
      return Cell(Cell::Kind::Utf8, utf8Texts_.Keep(length), length, !escapes);
    }
  }
  // kLongestText is 2^28 - 1 because the length shares a 32-bit word with the kind and plain flag
  // in its low 4 bits.
  if (text.size() > Cell::kLongestText)
    throw std::length_error("A text is too long for a grid cell");
  wideTexts_.push_back(text);
  // The place is the text's index in wideTexts_.
  return Cell(Cell::Kind::String, static_cast<uint32_t>(wideTexts_.size() - 1),
              static_cast<uint32_t>(text.size()));
}

StringView TGridTableView::TextOf(const Cell& cell) const {
  return wideTexts_[cell.place()];
}

void TGridTableView::SetValue(int record, const TGridColumn& column, const String& text) {
  // At runs first, so a bad record or column throws before any store grows; the reference stays
  // valid since cell blocks never move.
  Cell& target = At(record, column);
  // A default Cell is Null, which is what empty text keeps.
  Cell value;
  if (!text.empty()) {
    switch (column.ValueType()) {
      case TGridValueType::String:
        value = StoreText(text);
        break;
      case TGridValueType::Float:
        // Parsed before the push, so a conversion error leaves numbers_ and the cell unchanged.
        numbers_.push_back(StrToFloat(text));
        value = Cell(Cell::Kind::Float, static_cast<uint32_t>(numbers_.size() - 1));
        break;
      case TGridValueType::Integer:
        // The int32 is kept as its 32 bits in place and IntegerOf casts back: -5 is kept as
        // 0xFFFFFFFB and read as -5.
        value = Cell(Cell::Kind::Integer, static_cast<uint32_t>(StrToInt(text)));
        break;
    }
  }
  // The old value's text or number stays in its store.
  target = value;
  DataChanged();
}

Variant TGridTableView::Value(int record, const TGridColumn& column) const {
  const Cell& cell = At(record, column);
  switch (cell.kind()) {
    case Cell::Kind::String:
      return Variant::FromString(String(TextOf(cell)));
    case Cell::Kind::Utf8:
      // A Utf8 cell is decoded into a new String on every call.
      return Variant::FromString(Utf8ToString(Utf8Of(cell)));
    case Cell::Kind::Float:
      return Variant::FromDouble(NumberOf(cell));
    case Cell::Kind::Integer:
      return Variant::FromInt(IntegerOf(cell));
    case Cell::Kind::Null:
      break;
  }
  return Variant::Null();
}

String TGridTableView::DisplayText(int record, const TGridColumn& column) const {
  String text;
  AppendDisplayText(record, column, text);
  return text;
}

void TGridTableView::AppendDisplayText(int record, const TGridColumn& column, String& text) const {
  String scratch;
  // Appended before scratch goes out of scope, as a number's or Utf8 text's view points into it.
  text += DisplayTextView(record, column, scratch);
}

StringView TGridTableView::DisplayTextView(int record, const TGridColumn& column,
                                           String& scratch) const {
  const Cell& cell = At(record, column);
  switch (cell.kind()) {
    case Cell::Kind::String:
      // A String cell's view points straight into wideTexts_, without a copy.
      return TextOf(cell);
    case Cell::Kind::Utf8:
      scratch = Utf8ToString(Utf8Of(cell));
      return scratch;
    case Cell::Kind::Float:
      scratch = FloatToStr(NumberOf(cell));
      return scratch;
    case Cell::Kind::Integer:
      scratch = IntToStr(IntegerOf(cell));
      return scratch;
    case Cell::Kind::Null:
      break;
  }
  // A Null cell reads as an empty text.
  return {};
}

TGridTableView::TextAsKept TGridTableView::OtherTextAsKept(const Cell& cell,
                                                           std::string& scratch) const {
  switch (cell.kind()) {
    case Cell::Kind::Utf8:
      // Answered here too, though the inline caller handles Utf8 cells itself.
      return {true, cell.plain(), Utf8Of(cell), {}};
    case Cell::Kind::String:
      return {false, false, {}, TextOf(cell)};
    case Cell::Kind::Integer:
      AssignDigits(IntegerOf(cell), scratch);
      // Digits and a minus sign hold nothing to escape, so the text is plain.
      return {true, true, scratch, {}};
    case Cell::Kind::Float: {
      // A whole number, as most are, the way FloatToStr writes it: its digits.
      const double number = NumberOf(cell);
      // Below 1e15 in magnitude a whole double converts to int64 exactly: 42.0 gives "42", while
      // 2.5, NaN or an infinity goes to FloatToStr.
      if (std::fabs(number) < 1e15 && number == std::trunc(number)) {
        AssignDigits(static_cast<int64_t>(number), scratch);
        return {true, true, scratch, {}};
      }
      AssignUtf8(FloatToStr(number), scratch);
      // Plain is not worked out for this text, so false is answered.
      return {true, false, scratch, {}};
    }
    case Cell::Kind::Null:
      break;
  }
  // Null reads as an empty UTF-8 text, plain.
  return {true, true, {}, {}};
}

size_t TGridTableView::DisplayTextLength(int record, const TGridColumn& column,
                                         String& scratch) const {
  const Cell& cell = At(record, column);
  // Other kinds are measured on their display text, which numbers make in scratch.
  if (cell.kind() != Cell::Kind::Utf8) return DisplayTextView(record, column, scratch).size();
  // A code unit for each character: the text holds no surrogates.
  const std::string_view bytes = Utf8Of(cell);
  // Counts the bytes that begin a character, leaving out continuation bytes 10xxxxxx: "Größe" has
  // 7 bytes, 5 of them leading, giving 5.
  return static_cast<size_t>(std::count_if(bytes.begin(), bytes.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }));
}

void TGridTableView::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored.
  if (updateCount_ == 0) return;
  // Only the outermost EndUpdate reports, once, and only when a change came in between: Begin,
  // Begin, SetValue, End, End sends one Data change at the last End.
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
  // A limit of 0 or less measures every record.
  if (bestFitMaxRecordCount_ > 0) records = std::min(records, bestFitMaxRecordCount_);
  String scratch;
  for (TGridColumn* column : columns_) {
    // The caption counts in code units, like the cell texts.
    size_t longest = column->Caption().size();
    for (int record = 0; record < records; ++record) {
      longest = std::max(longest, DisplayTextLength(record, *column, scratch));
    }
    // E.g. a longest text of 10 units gives 10 * 7 + 12 = 82 pixels; each column's SetWidth
    // reports a Width change.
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
  // The record count is the only state described.
  state.emplace_back(u"RecordCount", IntToStr(RecordCount()));
}

void TGridLevel::SetProperty(const String& name, const TPropertyValue& value,
                             TDefinitionContext& context) {
  if (name == u"GridView") {
    // The value names a component that the context resolves as a TGridTableView.
    view_ = context.ComponentAs<TGridTableView>(value);
  } else {
    TComponent::SetProperty(name, value, context);
  }
}

bool TGrid::IsPlainSetting(const String& name) const {
  // LookAndFeel settings, then whatever the window control counts as plain.
  return name.starts_with(u"LookAndFeel.") || TWinControl::IsPlainSetting(name);
}

}  // namespace rtl
