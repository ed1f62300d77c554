// A grid that shows table views of rows and typed columns. Values arrive as text and are kept
// in the column's value type; a best fit sizes each column to its caption and the texts of the
// first records.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Variant.h"
#include "forms/Control.h"

namespace rtl {

class TGridTableView;

enum class TGridValueType { String, Float, Integer };

class TGridColumn : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TGridColumn"; }

  const String& Caption() const { return caption_; }
  TGridValueType ValueType() const { return valueType_; }
  TGridTableView* View() const { return view_; }
  int Width() const { return width_; }
  void SetWidth(int width);
  int Index() const { return index_; }

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void SetParentComponent(TComponent* parent) override;

 protected:
  void BeforeDestruction() override;

 private:
  String caption_;
  TGridValueType valueType_ = TGridValueType::String;
  TGridTableView* view_ = nullptr;
  int index_ = -1;  // in the view's columns
  int width_ = 64;
};

class TGridTableView : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TGridTableView"; }

  const std::vector<TGridColumn*>& Columns() const { return columns_; }
  TGridColumn* ColumnByName(StringView name) const;

  int RecordCount() const { return recordCount_; }
  // Keeps the first count records, adding empty ones when short.
  void SetRecordCount(int count);
  // Adds an empty record at the end; answers its index.
  int AppendRecord();
  // Stores text in a column's value type: empty text as Null, numbers converted in the
  // locale (EConvertError for text that is no number).
  void SetValue(int record, const TGridColumn& column, const String& text);
  Variant Value(int record, const TGridColumn& column) const;
  String DisplayText(int record, const TGridColumn& column) const;
  // DisplayText added to the end of text, which saves a string per cell when many are read.
  void AppendDisplayText(int record, const TGridColumn& column, String& text) const;
  // DisplayText without a copy of a stored text: a number's text is made in `scratch`. The view
  // lasts until the grid or `scratch` changes.
  StringView DisplayTextView(int record, const TGridColumn& column, String& scratch) const;
  // DisplayText in the form the grid keeps it in: most texts as UTF-8, which spares a reader
  // that writes UTF-8 the encoding, others in UTF-16; a number's text is made in `scratch` as
  // UTF-8. The views last until the grid or `scratch` changes.
  struct TextAsKept {
    bool utf8;               // the text is in `bytes`, otherwise in `wide`
    bool plain;              // of a UTF-8 text: it holds no backslash, tab, CR or LF
    std::string_view bytes;  // when utf8
    StringView wide;         // otherwise
  };
  TextAsKept DisplayTextAsKept(int record, const TGridColumn& column, std::string& scratch) const {
    // Inline for the most common kind: a reader may ask for millions.
    const Cell& cell = At(record, column);
    if (cell.kind() == Cell::Kind::Utf8) return {true, cell.plain(), Utf8Of(cell), {}};
    return OtherTextAsKept(cell, scratch);
  }

  // Changes between BeginUpdate and the matching EndUpdate reach the backend as one change.
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  bool Updating() const { return updateCount_ > 0; }
  // Sizes every column to its caption and the texts of at most BestFitMaxRecordCount records.
  void ApplyBestFit();
  int BestFitMaxRecordCount() const { return bestFitMaxRecordCount_; }

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void DescribeState(std::vector<std::pair<String, String>>& state) const override;

 protected:
  bool IsPlainSetting(const String& name) const override;

 private:
  friend class TGridColumn;
  // A stored value in 8 bytes and no allocation of its own, as grids hold up to millions of
  // records: an Integer in place; a Float as its place in numbers_; a text as its place in
  // utf8Texts_ (Utf8) or wideTexts_ (String, for a text with a surrogate, which UTF-8 keeps only
  // in pairs, or a long one).
  class Cell {
   public:
    enum class Kind : uint8_t { Null, String, Utf8, Float, Integer };
    static constexpr uint32_t kLongestText = (uint32_t{1} << 28) - 1;  // code units or bytes

    Cell() = default;
    // `plain`: a Utf8 text holds no backslash, tab, CR or LF.
    Cell(Kind kind, uint32_t place, uint32_t length = 0, bool plain = false)
        : word_(static_cast<uint32_t>(kind) | (plain ? kPlain : 0) | length << 4), place_(place) {}

    Kind kind() const { return static_cast<Kind>(word_ & 7); }
    bool plain() const { return (word_ & kPlain) != 0; }
    uint32_t length() const { return word_ >> 4; }
    uint32_t place() const { return place_; }

   private:
    static constexpr uint32_t kPlain = 8;
    uint32_t word_ = 0;  // the kind, plain and a text's length
    uint32_t place_ = 0;
  };
  // The cells in blocks that never move: a grid grows without copying the cells it holds, and
  // one allocation serves thousands of records.
  class CellStore {
   public:
    size_t size() const { return size_; }
    Cell& operator[](size_t index) { return blocks_[index >> kBlockBits][index & kBlockMask]; }
    const Cell& operator[](size_t index) const {
      return blocks_[index >> kBlockBits][index & kBlockMask];
    }
    // New cells are Null. Cells never used since their block came are Null already.
    void resize(size_t count) {
      for (size_t i = size_; i < std::min(count, used_); ++i) (*this)[i] = Cell();
      while (blocks_.size() << kBlockBits < count)
        blocks_.push_back(std::make_unique<Cell[]>(size_t{1} << kBlockBits));
      size_ = count;
      used_ = std::max(used_, count);
    }
    void push_back(const Cell& cell) {
      resize(size_ + 1);
      (*this)[size_ - 1] = cell;
    }
    void clear() {
      blocks_.clear();
      size_ = used_ = 0;
    }

   private:
    static constexpr size_t kBlockBits = 14;
    static constexpr size_t kBlockMask = (size_t{1} << kBlockBits) - 1;
    std::vector<std::unique_ptr<Cell[]>> blocks_;
    size_t size_ = 0;
    size_t used_ = 0;  // the cells in use at some time
  };
  // Texts of UTF-8 one after the other in chunks that never move once reserved, each known by
  // its chunk and its start in it in 32 bits.
  class Utf8Store {
   public:
    static constexpr size_t kChunkBits = 17;
    static constexpr size_t kChunk = size_t{1} << kChunkBits;  // and the longest text
    // Room for `size` bytes, in the last chunk or a new one; Keep keeps them and answers their
    // place.
    char* Room(size_t size) {
      if (chunks_.empty() || kChunk - used_ < size) NewChunk();
      return chunks_.back().get() + used_;
    }
    uint32_t Keep(size_t size) {
      const auto place = static_cast<uint32_t>((chunks_.size() - 1) << kChunkBits | used_);
      used_ += size;
      return place;
    }
    std::string_view Text(uint32_t place, uint32_t length) const {
      return std::string_view(chunks_[place >> kChunkBits].get() + (place & (kChunk - 1)), length);
    }
    void clear() {
      chunks_.clear();
      used_ = 0;
    }

   private:
    void NewChunk();

    std::vector<std::unique_ptr<char[]>> chunks_;
    size_t used_ = 0;  // of the last chunk
  };
  Cell& At(int record, const TGridColumn& column) {
    return const_cast<Cell&>(std::as_const(*this).At(record, column));
  }
  // Inline: it is called for every cell of a grid of millions.
  const Cell& At(int record, const TGridColumn& column) const {
    const int index = column.View() == this ? column.Index() : -1;
    if (record < 0 || record >= recordCount_ || index < 0) ThrowOutOfRange();
    return cells_[static_cast<size_t>(record) * columns_.size() + static_cast<size_t>(index)];
  }
  [[noreturn]] static void ThrowOutOfRange();
  // The length of DisplayText, in code units, without making it where the grid keeps it.
  size_t DisplayTextLength(int record, const TGridColumn& column, String& scratch) const;
  StringView TextOf(const Cell& cell) const;
  double NumberOf(const Cell& cell) const { return numbers_[cell.place()]; }
  static int32_t IntegerOf(const Cell& cell) { return static_cast<int32_t>(cell.place()); }
  std::string_view Utf8Of(const Cell& cell) const {
    return utf8Texts_.Text(cell.place(), cell.length());
  }
  TextAsKept OtherTextAsKept(const Cell& cell, std::string& scratch) const;
  Cell StoreText(const String& text);
  // Rebuilds the cells for another set of columns: `removed` is left out (-1: none), and
  // `added` new columns come at the end.
  void Restructure(int removed, size_t added);
  // Forgets every record without telling anyone: the window goes away.
  void DropRecords();
  void ClearValues();
  void DataChanged();

  std::vector<TGridColumn*> columns_;
  int recordCount_ = 0;
  CellStore cells_;  // record by record, a cell per column
  // What the cells refer to; a replaced value stays until the records are cleared.
  Utf8Store utf8Texts_;
  std::vector<String> wideTexts_;
  std::vector<double> numbers_;
  int updateCount_ = 0;
  bool changedInUpdate_ = false;
  int bestFitMaxRecordCount_ = 0;  // 0: all records
};

// A level of the grid: the view it shows.
class TGridLevel : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TGridLevel"; }
  TGridTableView* GridView() const { return view_; }

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;

 private:
  TGridTableView* view_ = nullptr;
};

class TGrid : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TGrid"; }

 protected:
  bool IsPlainSetting(const String& name) const override;
};

}  // namespace rtl
