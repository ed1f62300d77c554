// JSON Lines output for scripts: every event is one JSON object written on a line of its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace qorhost {

// `text` (UTF-8) as a quoted JSON string: quote, backslash and control characters escaped, and
// U+2028/U+2029 too, so that a line is also a valid JavaScript literal.
std::string JsonQuote(std::string_view text);

// Builds one JSON object member by member, in the order they are added. Keys are not checked
// for duplicates.
class JsonObject {
 public:
  JsonObject& Add(std::string_view key, std::string_view text);
  JsonObject& Add(std::string_view key, const char* text) {
    return Add(key, std::string_view(text));
  }
  JsonObject& Add(std::string_view key, int64_t number);
  JsonObject& Add(std::string_view key, int number) { return Add(key, int64_t{number}); }
  // NaN and infinities, which JSON cannot hold, are written as null.
  JsonObject& Add(std::string_view key, double number);
  JsonObject& Add(std::string_view key, bool value);
  JsonObject& AddNull(std::string_view key);
  JsonObject& Add(std::string_view key, const JsonObject& nested);

  // The object's text, without a line break.
  std::string Text() const { return body_ + "}"; }

 private:
  std::string& Member(std::string_view key);
  std::string body_ = "{";
};

// Writes each object followed by "\n" through the stream's buffer; Flush hands out what is
// buffered (a reader that needs every event at once flushes after each).
class JsonLinesWriter {
 public:
  explicit JsonLinesWriter(std::FILE* out) : out_(out) {}
  void Write(const JsonObject& object);
  void Flush() { std::fflush(out_); }

 private:
  std::FILE* out_;
};

}  // namespace qorhost
