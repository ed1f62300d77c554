// TStringList: an ordered list of strings with whole-file loading and saving (TextFile.h rules).
#pragma once

#include <vector>

#include "String.h"

namespace rtl {

class TStringList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const String& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }
  String& operator[](int index) { return items_.at(static_cast<size_t>(index)); }
  void Add(String s) { items_.push_back(std::move(s)); }
  void Clear() { items_.clear(); }
  void Reserve(size_t n) { items_.reserve(n); }
  // Keeps the first n strings (with their storage), appending empty ones when short.
  void Resize(size_t n) { items_.resize(n); }
  const std::vector<String>& Items() const { return items_; }

  void LoadFromFile(const String& fileName);  // replaces the contents only when loading succeeds
  void SaveToFile(const String& fileName, bool flushToDisk = false) const;

 private:
  std::vector<String> items_;
};

}  // namespace rtl
