/*
 * Parses window-definition text into a tree of definition nodes by recursive descent. One Parser
 * walks the text, keeping a position and a line counter. ParseObject reads an object header, then
 * properties and nested objects until end. ParseValue reads one property value and recurses for
 * lists. Every error goes through Fail, which prefixes the current line number.
 */
#include "forms/Definition.h"

#include <string>

namespace rtl {

namespace {

bool IsIdentStart(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

// Identifiers start with an ASCII letter or underscore and may continue with digits and dots, so a
// dotted name such as Font.Style reads as one identifier.
bool IsIdentChar(char16_t c) {
  return IsIdentStart(c) || (c >= u'0' && c <= u'9') || c == u'.';
}

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

class Parser {
 public:
  explicit Parser(StringView text) : text_(text) {}

  TDefinitionNode ParseRoot() {
    SkipBlanks();
    TDefinitionNode root = ParseObject();
    SkipBlanks();
    if (pos_ < text_.size()) Fail("Unexpected text after the last 'end'");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    throw EReadError(AsciiToString("Line " + std::to_string(line_) + ": " + what));
  }

  // Every character up to and including the space counts as blank. Newlines are counted for error
  // messages. A // comment is skipped to its newline, which the next pass then counts.
  void SkipBlanks() {
    while (pos_ < text_.size()) {
      char16_t c = text_[pos_];
      if (c == u'\n') {
        ++line_;
        ++pos_;
      } else if (c <= u' ') {
        ++pos_;
      } else if (c == u'/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == u'/') {
        while (pos_ < text_.size() && text_[pos_] != u'\n') ++pos_;
      } else {
        break;
      }
    }
  }

  String Identifier() {
    SkipBlanks();
    if (pos_ >= text_.size() || !IsIdentStart(text_[pos_])) Fail("Identifier expected");
    size_t start = pos_;
    while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
    return String(text_.substr(start, pos_ - start));
  }

  void Expect(char16_t c) {
    SkipBlanks();
    if (pos_ >= text_.size() || text_[pos_] != c) {
      // The expected character is narrowed to char for the message; both callers pass ':' or '='.
      Fail(std::string("'") + static_cast<char>(c) + "' expected");
    }
    ++pos_;
  }

  TDefinitionNode ParseObject() {
    TDefinitionNode node;
    // Callers skip blanks before this point, so the recorded line is the line of the object
    // keyword.
    node.line = line_;
    String keyword = Identifier();
    if (keyword == u"inherited") {
      node.inherited = true;
    } else if (keyword != u"object") {
      Fail("'object' expected");
    }
    node.name = Identifier();
    Expect(u':');
    node.className = Identifier();
    for (;;) {
      SkipBlanks();
      size_t mark = pos_;
      int markLine = line_;
      // end, object and inherited are checked here first, so no property can use those names.
      String word = Identifier();
      if (word == u"end") return node;
      if (word == u"object" || word == u"inherited") {
        // Position and line are rewound so the nested ParseObject reads the keyword itself.
        pos_ = mark;
        line_ = markLine;
        node.children.push_back(ParseObject());
        continue;
      }
      Expect(u'=');
      node.properties.emplace_back(word, ParseValue());
    }
  }

  TPropertyValue ParseValue() {
    SkipBlanks();
    if (pos_ >= text_.size()) Fail("Value expected");
    TPropertyValue value;
    char16_t c = text_[pos_];
    if (c == u'\'') {
      value.kind = TPropertyValue::Kind::String;
      value.text = QuotedText();
    } else if (c == u'@') {
      ++pos_;
      value.kind = TPropertyValue::Kind::TextRef;
      value.text = Identifier();
    } else if (IsDigit(c) || c == u'-') {
      value.kind = TPropertyValue::Kind::Integer;
      bool negative = c == u'-';
      if (negative) ++pos_;
      if (pos_ >= text_.size() || !IsDigit(text_[pos_])) Fail("Number expected");
      while (pos_ < text_.size() && IsDigit(text_[pos_])) {
        value.integer = value.integer * 10 + (text_[pos_] - u'0');
        if (value.integer > INT32_MAX) Fail("Number out of range");
        ++pos_;
      }
      if (negative) value.integer = -value.integer;
    } else if (c == u'(' || c == u'[') {
      char16_t close = c == u'(' ? u')' : u']';
      ++pos_;
      value.kind = TPropertyValue::Kind::List;
      for (;;) {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == close) {
          ++pos_;
          break;
        }
        if (pos_ < text_.size() && text_[pos_] == u',' && close == u']') {
          ++pos_;
          continue;
        }
        value.items.push_back(ParseValue());
      }
    } else {
      value.kind = TPropertyValue::Kind::Identifier;
      value.text = Identifier();
    }
    return value;
  }

  String QuotedText() {
    String result;
    // Skips the opening quote. A doubled quote gives one quote, so 'it''s' reads as it's. A string
    // may not run past the end of its line.
    ++pos_;
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == u'\n') Fail("Unterminated string");
      char16_t c = text_[pos_++];
      if (c != u'\'') {
        result.push_back(c);
      } else if (pos_ < text_.size() && text_[pos_] == u'\'') {
        result.push_back(u'\'');
        ++pos_;
      } else {
        return result;
      }
    }
  }

  // A view of the caller's text, which must outlive the parser.
  StringView text_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

TDefinitionNode ParseDefinition(StringView text) {
  return Parser(text).ParseRoot();
}

}  // namespace rtl
