#include "JsonLines.h"

#include <charconv>
#include <cmath>

namespace qorhost {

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
    } else {
      quoted += static_cast<char>(c);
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
