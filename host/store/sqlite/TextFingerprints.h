// A compact set of texts that answers "perhaps seen" or "surely not seen": it keeps a 64-bit hash
// of each text, not the text, so a million site ids take a few megabytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qorhost {

class TextFingerprints {
 public:
  void Add(std::string_view text);
  // False only when `text` was never added; true also, rarely, for a text with the same hash.
  bool MayContain(std::string_view text) const;
  // MayContain, then Add, in one look at the table: a large table costs a cache miss per look.
  bool AddAndTellIfSeen(std::string_view text);

 private:
  size_t SlotOf(uint64_t fingerprint) const;
  // The slot of `text`, after the table grew if a new text would fill it more than half.
  uint64_t& SlotForAdding(std::string_view text);
  void Grow();

  std::vector<uint64_t> slots_;  // 0 marks an empty slot; a power of two in size
  size_t count_ = 0;
};

}  // namespace qorhost
