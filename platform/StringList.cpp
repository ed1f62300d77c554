/*
 * Reads all lines into a local vector and swaps it into items_ only afterwards; saving hands
 * items_ to SaveLinesToFile.
 */
#include "StringList.h"

#include "TextFile.h"

namespace rtl {

void TStringList::LoadFromFile(const String& fileName) {
  const TextLines text = TextLines::LoadFromFile(fileName);
  std::vector<String> lines(text.Count());
  for (size_t i = 0; i < lines.size(); ++i) text.LineInto(i, lines[i]);
  items_.swap(lines);
}

void TStringList::SaveToFile(const String& fileName, bool flushToDisk) const {
  SaveLinesToFile(items_, fileName, flushToDisk);
}

}  // namespace rtl
