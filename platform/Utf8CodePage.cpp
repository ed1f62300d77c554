#include "Utf8CodePage.h"

namespace rtl {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Continuation bytes after a lead byte; 0 for bytes that cannot begin a sequence (continuation
// bytes, C0 and C1 of overlong forms, F5-FF beyond U+10FFFF).
int ContinuationCount(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

// The code point that begins at bytes[i] (after its lead byte `lead`), advancing i past the
// bytes it takes; -1 for a broken sequence, with i past the bytes that belong to it.
int32_t DecodeSequence(std::string_view bytes, unsigned char lead, size_t& i) {
  const int count = ContinuationCount(lead);
  if (count == 0) return -1;
  if (i + static_cast<size_t>(count) > bytes.size()) {
    i = bytes.size();
    return -1;
  }
  int32_t value = lead & (0x7F >> (count + 1));
  for (int k = 1; k <= count; ++k) {
    const int bits = static_cast<unsigned char>(bytes[i]) ^ 0x80;
    if (bits >= 0x40) return -1;  // not a continuation byte: it starts afresh
    value = value << 6 | bits;
    ++i;
    // The first continuation byte settles overlong forms, surrogates and the upper limit.
    if (k == 1) {
      if (count == 3 && (value < 0x10 || value > 0x10F)) return -1;
      if (count == 2 && (value < 0x20 || (value >= 0x360 && value < 0x380))) return -1;
    }
  }
  return value;
}

}  // namespace

void Utf8CodePage::Decode(std::string_view bytes, String& out) const {
  // Never more code units than bytes: a four-byte sequence gives two.
  const size_t start = out.size();
  out.resize(start + bytes.size());
  char16_t* target = out.data() + start;
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i++]);
    if (lead < 0x80) {
      *target++ = lead;
      continue;
    }
    const int32_t value = DecodeSequence(bytes, lead, i);
    if (value < 0) {
      *target++ = kReplacement;
    } else if (value < 0x10000) {
      *target++ = static_cast<char16_t>(value);
    } else {
      *target++ = static_cast<char16_t>(0xD800 | (value - 0x10000) >> 10);
      *target++ = static_cast<char16_t>(0xDC00 | (value & 0x3FF));
    }
  }
  out.resize(static_cast<size_t>(target - out.data()));
}

void Utf8CodePage::Encode(StringView text, std::string& out) const {
  out.reserve(out.size() + text.size());
  const auto put = [&](uint32_t value) {
    if (value < 0x80) {
      out.push_back(static_cast<char>(value));
    } else if (value < 0x800) {
      out.push_back(static_cast<char>(0xC0 | value >> 6));
      out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | value >> 12));
      out.push_back(static_cast<char>(0x80 | (value >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | value >> 18));
      out.push_back(static_cast<char>(0x80 | (value >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (value >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0xD800 || c > 0xDFFF) {
      put(c);
    } else if (c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
               text[i + 1] <= 0xDFFF) {
      put(0x10000 + ((c - 0xD800) << 10 | (text[i + 1] - 0xDC00)));
      ++i;
    } else {
      put(kReplacement);
    }
  }
}

bool Utf8CodePage::CanEncode(char16_t c) const {
  return c < 0xD800 || c > 0xDFFF;
}

}  // namespace rtl
