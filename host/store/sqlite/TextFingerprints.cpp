/*
 * A compact set that stores a 64-bit hash of each text in an open-addressed table of power-of-two
 * size, never the text itself. Adding grows the table first, so it is never more than half full. A
 * lookup then always reaches an empty slot. SlotOf probes from a spread of the hash, and each
 * public method goes through it.
 */
#include "TextFingerprints.h"

#include <functional>

namespace qorhost {

namespace {

uint64_t FingerprintOf(std::string_view text) {
  const uint64_t hash = std::hash<std::string_view>()(text);
  // Zero marks an empty slot, so a hash of 0 is stored as 1. Texts hashing to 0 and to 1 therefore
  // look alike.
  return hash == 0 ? 1 : hash;
}

}  // namespace

// Open addressing with linear probing; the slot of the first match or of the first empty one.
size_t TextFingerprints::SlotOf(uint64_t fingerprint) const {
  const size_t mask = slots_.size() - 1;
  // Needs a non-empty table: the mask is size - 1, which picks the low bits only because the size
  // is a power of two.
  size_t slot = static_cast<size_t>(fingerprint * 0x9E3779B97F4A7C15ull >> 20) & mask;
  while (slots_[slot] != 0 && slots_[slot] != fingerprint) slot = (slot + 1) & mask;
  return slot;
}

void TextFingerprints::Grow() {
  std::vector<uint64_t> old(slots_.empty() ? 1024 : slots_.size() * 2, 0);
  old.swap(slots_);
  for (const uint64_t fingerprint : old)
    if (fingerprint != 0) slots_[SlotOf(fingerprint)] = fingerprint;
}

uint64_t& TextFingerprints::SlotForAdding(std::string_view text) {
  // Example: the first add grows the empty table to 1024. The 512th text still fits because 1024
  // is not > 1024. The 513th gives 1026 > 1024 and doubles the table to 2048. The table can grow
  // even when the text turns out to be present.
  if (2 * (count_ + 1) > slots_.size()) Grow();
  return slots_[SlotOf(FingerprintOf(text))];
}

void TextFingerprints::Add(std::string_view text) {
  AddAndTellIfSeen(text);
}

bool TextFingerprints::AddAndTellIfSeen(std::string_view text) {
  uint64_t& slot = SlotForAdding(text);
  if (slot != 0) return true;
  ++count_;
  slot = FingerprintOf(text);
  return false;
}

bool TextFingerprints::MayContain(std::string_view text) const {
  // An empty table answers false without probing; SlotOf would otherwise index into an empty
  // vector.
  return !slots_.empty() && slots_[SlotOf(FingerprintOf(text))] != 0;
}

}  // namespace qorhost
