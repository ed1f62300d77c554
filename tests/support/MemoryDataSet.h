// A readings dataset held in memory, for tests and benchmarks: named fields, rows of cells.
// Texts are kept once in a pool, so a million rows of repeating streets and names stay small.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Unit_DataSet.h"

class MemoryDataSet : public TDataSet {
 public:
  struct Cell {
    enum Kind : uint8_t { Null, Text, Number, Integer, Date } kind = Null;
    double number = 0;
    std::u16string text;

    static Cell None() { return Cell{}; }
    static Cell Str(std::u16string value) { return Cell{Text, 0, std::move(value)}; }
    static Cell Num(double value) { return Cell{Number, value, {}}; }
    static Cell Int(int32_t value) { return Cell{Integer, static_cast<double>(value), {}}; }
    static Cell Day(double dayNumber) { return Cell{Date, dayNumber, {}}; }
  };

  explicit MemoryDataSet(std::vector<std::u16string> fieldNames) : names_(std::move(fieldNames)) {
    for (size_t i = 0; i < names_.size(); ++i) fields_.emplace_back(*this, i);
  }
  ~MemoryDataSet() = default;
  MemoryDataSet(const MemoryDataSet&) = delete;  // its fields point back at it
  MemoryDataSet& operator=(const MemoryDataSet&) = delete;

  void AddRow(const std::vector<Cell>& cells) {
    for (size_t i = 0; i < names_.size(); ++i) {
      const Cell& cell = i < cells.size() ? cells[i] : Cell{};
      StoredCell stored{cell.kind, cell.number};
      if (cell.kind == Cell::Text) stored.number = static_cast<double>(Intern(cell.text));
      cells_.push_back(stored);
    }
    ++rows_;
  }
  void Reserve(size_t rows) { cells_.reserve(rows * names_.size()); }
  size_t RowCount() const { return rows_; }

  // What GetRecNo and GetRecordCount answer instead of the real figures, as a dataset that does
  // not number its records does.
  void SetNumberingSubstitutes(int32_t recNo, int32_t recordCount) {
    substituteNumbers_ = true;
    substituteRecNo_ = recNo;
    substituteCount_ = recordCount;
  }

  // Runs on every move to the next record, inside the run, to act as the user would meanwhile.
  std::function<void(size_t row)> onNext;

  int OpenCalls() const { return openCalls_; }
  int FirstCalls() const { return firstCalls_; }

  void Open() override { ++openCalls_; }
  TField* FindField(const char16_t* name) override {
    for (size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] == name) return &fields_[i];
    }
    return nullptr;
  }
  void First() override {
    ++firstCalls_;
    row_ = 0;
  }
  void Next() override {
    if (row_ < rows_) ++row_;
    if (onNext) onNext(row_);
  }
  bool GetEof() override { return row_ >= rows_; }
  int32_t GetRecNo() override {
    return substituteNumbers_ ? substituteRecNo_ : static_cast<int32_t>(row_ + 1);
  }
  int32_t GetRecordCount() override {
    return substituteNumbers_ ? substituteCount_ : static_cast<int32_t>(rows_);
  }

 private:
  struct StoredCell {
    Cell::Kind kind;
    double number;  // the value, or the pool index of a text
  };

  class Field : public TField {
   public:
    Field(MemoryDataSet& owner, size_t column) : owner_(owner), column_(column) {}
    ~Field() = default;
    void GetValue(QorVariant* result) override { owner_.ValueOf(column_, result); }

   private:
    MemoryDataSet& owner_;
    size_t column_;
  };

  size_t Intern(const std::u16string& text) {
    auto [it, added] = poolIndex_.try_emplace(text, pool_.size());
    if (added) {
      pool_.push_back({texts_.size(), text.size()});
      texts_ += text;
    }
    return it->second;
  }

  void ValueOf(size_t column, QorVariant* result) const {
    QorVariantClear(result);
    const StoredCell& cell = cells_.at(row_ * names_.size() + column);
    switch (cell.kind) {
      case Cell::Null:
        result->vt = qvtNull;
        break;
      case Cell::Text: {
        const auto [start, length] = pool_[static_cast<size_t>(cell.number)];
        result->vt = qvtString;
        result->strVal = QorBStrAlloc(texts_.data() + start, static_cast<uint32_t>(length));
        break;
      }
      case Cell::Number:
        result->vt = qvtDouble;
        result->dblVal = cell.number;
        break;
      case Cell::Integer:
        result->vt = qvtInteger;
        result->intVal = static_cast<int32_t>(cell.number);
        break;
      case Cell::Date:
        result->vt = qvtDate;
        result->dblVal = cell.number;
        break;
    }
  }

  std::vector<std::u16string> names_;
  std::vector<Field> fields_;
  std::vector<StoredCell> cells_;
  std::u16string texts_;                         // every distinct text, one after the other
  std::vector<std::pair<size_t, size_t>> pool_;  // start and length in texts_
  std::unordered_map<std::u16string, size_t> poolIndex_;
  size_t rows_ = 0;
  size_t row_ = 0;
  bool substituteNumbers_ = false;
  int32_t substituteRecNo_ = 0;
  int32_t substituteCount_ = 0;
  int openCalls_ = 0;
  int firstCalls_ = 0;
};
