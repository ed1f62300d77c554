// The values of a record that a check compares, put as one run of UTF-16 code units (each text
// after its length, then numbers by their bits) and told by a 64-bit digest. Two records put the
// same way have the same digest; a change confined to one eight-byte word of the run always
// changes it, since every step of the digest is a bijection of its lane and the lanes are
// joined by xor.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace qorhost {

class RecordUnits {
 public:
  static constexpr size_t kCapacity = 256;  // code units: a billing line's values fit many times

  void Clear() { size_ = 0; }

  // Appends `text` and answers where it starts; npos, and nothing appended, when it does not
  // fit.
  size_t AddText(std::u16string_view text) {
    if (text.size() >= kCapacity - size_) return std::u16string_view::npos;
    units_[size_++] = static_cast<char16_t>(text.size());
    std::memcpy(units_ + size_, text.data(), text.size() * sizeof(char16_t));
    size_ += text.size();
    return size_ - text.size();
  }
  // Appends `number`'s bits; false when they do not fit.
  bool AddNumber(double number) {
    if (kCapacity - size_ < kNumberUnits) return false;
    std::memcpy(units_ + size_, &number, sizeof number);
    size_ += kNumberUnits;
    return true;
  }

  // The text that AddText put at `at`.
  std::u16string_view TextAt(size_t at) const { return {units_ + at, units_[at - 1]}; }

  uint64_t Digest() const {
    // Four lanes take a word each in turn, so that the multiplications overlap; the last block
    // is filled up with zeros, and the run's size tells it from a longer one ending in zeros.
    uint64_t a = 0x243F6A8885A308D3ull, b = 0x13198A2E03707344ull, c = 0xA4093822299F31D0ull,
             d = 0x082EFA98EC4E6C89ull;
    const auto take = [&](const char* block) {
      a = Step(a, Word(block));
      b = Step(b, Word(block + 8));
      c = Step(c, Word(block + 16));
      d = Step(d, Word(block + 24));
    };
    constexpr size_t kBlock = 32;
    const char* bytes = reinterpret_cast<const char*>(units_);
    size_t left = size_ * sizeof(char16_t);
    for (; left >= kBlock; bytes += kBlock, left -= kBlock) take(bytes);
    if (left != 0) {
      char last[kBlock] = {};
      std::memcpy(last, bytes, left);
      take(last);
    }
    return Finish(a ^ Rotated(b, 16) ^ Rotated(c, 32) ^ Rotated(d, 48) ^ size_ * kOdd);
  }

 private:
  static constexpr size_t kNumberUnits = sizeof(double) / sizeof(char16_t);
  static constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ull;

  static uint64_t Word(const char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }
  static uint64_t Rotated(uint64_t value, int bits) { return value << bits | value >> (64 - bits); }
  static uint64_t Step(uint64_t lane, uint64_t word) { return Rotated((lane ^ word) * kOdd, 31); }
  static uint64_t Finish(uint64_t value) {
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDull;
    value ^= value >> 33;
    value *= 0xC4CEB9FE1A85EC53ull;
    return value ^ value >> 33;
  }

  size_t size_ = 0;
  char16_t units_[kCapacity];
};

}  // namespace qorhost
