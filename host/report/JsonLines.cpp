#include "JsonLines.h"

#include <charconv>
#include <cmath>

namespace qorhost {

namespace {

// The length of the well-formed UTF-8 sequence at text[at], or 0 when it is none. Else the
// length of the broken sequence's start that replaces by one U+FFFD, through `broken`.
size_t Utf8SequenceAt(std::string_view text, size_t at, size_t& broken) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  unsigned char low = 0x80;  // the second byte's range, narrower after some leads
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  }
  broken = 1;
  if (length == 0) return 0;
  for (size_t i = 1; i < length; ++i) {
    if (at + i >= text.size()) return 0;
    const unsigned char next = byte(at + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
    broken = i + 1;
  }
  return length;
}

}  // namespace

std::string JsonQuote(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        quoted += "\\\"";
        continue;
      case '\\':
        quoted += "\\\\";
        continue;
      case '\b':
        quoted += "\\b";
        continue;
      case '\f':
        quoted += "\\f";
        continue;
      case '\n':
        quoted += "\\n";
        continue;
      case '\r':
        quoted += "\\r";
        continue;
      case '\t':
        quoted += "\\t";
        continue;
      default:
        break;
    }
    if (c < 0x20 || c == 0x7f) {
      quoted += "\\u00";
      quoted += kHex[c >> 4];
      quoted += kHex[c & 0xf];
    } else if (c == 0xe2 && i + 2 < text.size() && text[i + 1] == '\x80' &&
               (text[i + 2] == '\xa8' || text[i + 2] == '\xa9')) {
      // U+2028 LINE SEPARATOR and U+2029 PARAGRAPH SEPARATOR end lines in JavaScript.
      quoted += text[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else if (c < 0x80) {
      quoted += static_cast<char>(c);
    } else {
      // Text that is not UTF-8 (a name in another code page) would make the line unreadable.
      size_t broken = 1;
      const size_t length = Utf8SequenceAt(text, i, broken);
      if (length == 0) {
        quoted += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER
        i += broken - 1;
      } else {
        quoted.append(text.substr(i, length));
        i += length - 1;
      }
    }
  }
  quoted += '"';
  return quoted;
}

std::string& JsonObject::Member(std::string_view key) {
  if (body_.size() > 1) body_ += ',';
  body_ += JsonQuote(key);
  body_ += ':';
  return body_;
}

JsonObject& JsonObject::Add(std::string_view key, std::string_view text) {
  Member(key) += JsonQuote(text);
  return *this;
}

JsonObject& JsonObject::Add(std::string_view key, int64_t number) {
  Member(key) += std::to_string(number);
  return *this;
}

JsonObject& JsonObject::Add(std::string_view key, double number) {
  std::string& body = Member(key);
  if (!std::isfinite(number)) {
    body += "null";
    return *this;
  }
  // The shortest text that reads back as the same double.
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  body.append(digits, result.ptr);
  return *this;
}

JsonObject& JsonObject::Add(std::string_view key, bool value) {
  Member(key) += value ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::AddNull(std::string_view key) {
  Member(key) += "null";
  return *this;
}

JsonObject& JsonObject::Add(std::string_view key, const JsonObject& nested) {
  Member(key) += nested.Text();
  return *this;
}

void JsonLinesWriter::Write(const JsonObject& object) {
  const std::string line = object.Text() + "\n";
  std::fwrite(line.data(), 1, line.size(), out_);
}

}  // namespace qorhost
