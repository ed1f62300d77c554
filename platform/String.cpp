/*
 * Converts between UTF-8 and UTF-16 without ever failing, and supplies small text helpers.
 * Decoding checks each multibyte sequence with SequenceLength and writes U+FFFD for any byte that
 * does not begin a well-formed one. Encoding joins surrogate pairs and replaces lone halves. Both
 * directions size the output once for the worst case, write through a raw pointer, then shrink it
 * to what was written.
 */
#include "String.h"

#include "Utf8.h"

namespace rtl {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// Length of the well-formed sequence at s[i], or 0 when the byte there begins none.
// Second-byte ranges exclude overlong forms, surrogates and code points above U+10FFFF.
size_t SequenceLength(std::string_view s, size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  size_t length;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0 the next byte must be A0 or above, so the overlong E0 9F BF is refused. After ED it
    // must stay below A0, so no surrogate is decoded.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // After F0 a byte below 90 would be overlong, and after F4 one above 8F would exceed U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the input counts as malformed.
  if (s.size() - i < length) return 0;
  const auto second = static_cast<unsigned char>(s[i + 1]);
  if (second < low || second > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (!IsContinuation(static_cast<unsigned char>(s[i + k]))) return 0;
  }
  return length;
}

}  // namespace

// Every byte yields at most one UTF-16 unit (a four-byte sequence yields two), so the output
// is sized once for the worst case and cut back at the end.
void AppendUtf8(std::string_view utf8, String& out) {
  const size_t start = out.size();
  out.resize(start + utf8.size());
  char16_t* target = out.data() + start;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      *target++ = lead;
      ++i;
      continue;
    }
    const size_t length = SequenceLength(utf8, i);
    if (length == 0) {
      *target++ = kReplacement;
      // Only the lead byte is consumed, so each continuation byte that follows a broken lead also
      // becomes its own U+FFFD.
      ++i;
      continue;
    }
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // For F0 9F 98 80 this yields 0x1F600, which is written as D83D DE00.
    char32_t c = lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    if (c < 0x10000) {
      *target++ = static_cast<char16_t>(c);
    } else {
      c -= 0x10000;
      *target++ = static_cast<char16_t>(0xD800 + (c >> 10));
      *target++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
    i += length;
  }
  out.resize(static_cast<size_t>(target - out.data()));
}

String Utf8ToString(std::string_view utf8) {
  String out;
  AppendUtf8(utf8, out);
  return out;
}

void AssignUtf8(StringView text, std::string& out) {
  out.clear();
  AppendUtf8(text, out);
}

void AppendUtf8(StringView text, std::string& out) {
  // Three bytes per code unit at most: a surrogate pair's four bytes come from two units.
  const size_t start = out.size();
  out.resize(start + text.size() * 3);
  out.resize(static_cast<size_t>(EncodeUtf8(text, out.data() + start) - out.data()));
}

char* EncodeUtf8(StringView text, char* target) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c < 0x80) {
      *target++ = static_cast<char>(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      const bool pairs =
          c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
      if (pairs) {
        // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four
        // UTF-8 bytes from two units.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
      } else {
        c = kReplacement;
      }
    }
    if (c < 0x800) {
      *target++ = static_cast<char>(0xC0 | (c >> 6));
      *target++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *target++ = static_cast<char>(0xE0 | (c >> 12));
      *target++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *target++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *target++ = static_cast<char>(0xF0 | (c >> 18));
      *target++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *target++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *target++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return target;
}

std::string StringToUtf8(StringView text) {
  std::string out;
  AssignUtf8(text, out);
  return out;
}

StringView TrimView(StringView text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && text[first] <= u' ') ++first;
  while (last > first && text[last - 1] <= u' ') --last;
  return text.substr(first, last - first);
}

String Trim(StringView text) {
  return String(TrimView(text));
}

bool SameText(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

String AsciiToString(std::string_view ascii) {
  String out(ascii.size(), u'\0');
  // Bytes are widened as unsigned, so a byte above 0x7F maps to the code unit of the same value
  // rather than a negative one.
  for (size_t i = 0; i < ascii.size(); ++i) out[i] = static_cast<unsigned char>(ascii[i]);
  return out;
}

}  // namespace rtl
