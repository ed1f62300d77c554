/*
 * Converts text in a double-byte code page through tables built once per page. Build looks up the
 * page's rules, then DoubleByteTableBuilder fills single_, leadRow_ and pairs_ by probing the C
 * library's converter byte by byte and pair by pair, and patches them with the rules. Only after
 * that does it fill fromUnicode_, because each candidate code is checked by decoding it with those
 * finished tables. Decode, Encode and CanEncode only read the tables. Converter holds the open
 * converter handle and closes it when it leaves scope.
 */
#include "DoubleByteCodePage.h"

#include "DoubleByteRules.h"
#include "Exception.h"
#include "OsCalls.h"

namespace rtl {

namespace {

// An open converter of the C library, closed on every path out of a scope.
class Converter {
 public:
  // Throws EConvertError when the converter cannot be opened, so the destructor only ever closes a
  // handle that was opened.
  Converter(const char* charset, bool toUtf16, int codePage) {
    int error = 0;
    handle_ = Os().openCharset(charset, toUtf16, &error);
    if (handle_ == kInvalidOsHandle) {
      throw EConvertError(u"Code page " + AsciiToString(std::to_string(codePage)) +
                          u" cannot be used: " + Os().errorMessage(error));
    }
  }
  ~Converter() { Os().closeCharset(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The one UTF-16 code unit that `bytes` convert to as a whole, or 0 when they convert to
  // anything else.
  char16_t OneUnit(std::string_view bytes) {
    scratch_.clear();
    if (Os().convertCharset(handle_, bytes, &scratch_) != CharsetResult::Converted) return 0;
    // The output is UTF-16LE, so exactly two bytes means one code unit. A surrogate pair (four
    // bytes) or empty output gives 0, and so does a failed conversion.
    if (scratch_.size() != 2) return 0;
    return static_cast<char16_t>(static_cast<unsigned char>(scratch_[0]) |
                                 static_cast<unsigned char>(scratch_[1]) << 8);
  }
  CharsetResult Result(std::string_view bytes) {
    scratch_.clear();
    return Os().convertCharset(handle_, bytes, &scratch_);
  }
  // The bytes of one character, or empty when the character set has none for it.
  const std::string& Bytes(char16_t c) {
    // Lays the unit out little-endian, as the converter expects: 0x3042 becomes {0x42, 0x30}.
    const char utf16[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    scratch_.clear();
    // A failed conversion may leave partial output, so it is cleared and empty means no bytes. The
    // reference returned points into scratch_ and changes on the next call.
    if (Os().convertCharset(handle_, std::string_view(utf16, 2), &scratch_) !=
        CharsetResult::Converted)
      scratch_.clear();
    return scratch_;
  }

 private:
  OsHandle handle_;
  std::string scratch_;
};

}  // namespace

class DoubleByteTableBuilder {
 public:
  explicit DoubleByteTableBuilder(DoubleByteCodePage& page) : page_(page) {}

  void Build(const DoubleByteRules& rules) {
    BuildDecoding(rules);
    BuildEncoding(rules);
  }

 private:
  void BuildDecoding(const DoubleByteRules& rules) {
    Converter decoder(rules.charset, true, page_.Number());
    int rows = 0;
    for (int b = 0; b < 0x100; ++b) {
      const char byte = static_cast<char>(b);
      const std::string_view bytes(&byte, 1);
      // A high byte that ends mid-character is a lead byte. Rows are numbered from 1 in byte
      // order, so the first lead byte found (for example 0x81) gets row 1.
      if (b >= 0x80 && decoder.Result(bytes) == CharsetResult::Incomplete) {
        page_.leadRow_[b] = static_cast<uint8_t>(++rows);
        page_.single_[b] = page_.defaultChar_;
        continue;
      }
      const char16_t c = decoder.OneUnit(bytes);
      // 0 stands for no single unit, except byte 0, which really decodes to U+0000.
      page_.single_[b] = (c != 0 || b == 0) ? c : page_.defaultChar_;
    }
    page_.pairs_.assign(static_cast<size_t>(rows) * 0x100, page_.defaultChar_);
    for (int lead = 0x80; lead < 0x100; ++lead) {
      if (page_.leadRow_[lead] == 0) continue;
      // Trail 0 is never probed and stays the default character, because Decode never reads a pair
      // whose second byte is NUL.
      for (int trail = 1; trail < 0x100; ++trail) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        const char16_t c = decoder.OneUnit(std::string_view(pair, 2));
        if (c != 0) PairAt(lead, trail) = c;
      }
    }
    // Extra rows are added after the probed rows, and runs are applied after that, so a run's lead
    // byte already has a row.
    for (const uint8_t lead : rules.extraLeadBytes) AddRow(lead);
    for (const CharacterRun& run : rules.runs) ApplyRun(run);
  }

  void AddRow(uint8_t lead) {
    if (page_.leadRow_[lead] != 0) return;
    // The new row number is the current row count plus one: with 3 rows (768 entries), the new row
    // is 4 and starts at entry 768.
    page_.leadRow_[lead] = static_cast<uint8_t>(page_.pairs_.size() / 0x100 + 1);
    page_.single_[lead] = page_.defaultChar_;
    page_.pairs_.resize(page_.pairs_.size() + 0x100, page_.defaultChar_);
  }

  // A code below 0x100 is a single byte. Otherwise the high byte is the lead and the low byte the
  // trail: 0xF040 is lead 0xF0, trail 0x40.
  void ApplyRun(const CharacterRun& run) {
    for (uint16_t k = 0; k < run.count; ++k) {
      const int code = run.firstCode + k;
      const auto c = static_cast<char16_t>(run.firstCharacter + k);
      if (code < 0x100) {
        page_.single_[code] = c;
      } else {
        PairAt(code >> 8, code & 0xFF) = c;
      }
    }
  }

  // Characters are written as the C library writes them when they decode back to themselves
  // (as Windows writes without best fit); characters it cannot write take the first bytes that
  // decode to them.
  void BuildEncoding(const DoubleByteRules& rules) {
    // All entries start at 0, meaning the page cannot hold the character; ASCII is handled in
    // Encode and CanEncode directly.
    page_.fromUnicode_.assign(0x10000, 0);
    Converter encoder(rules.charset, false, page_.Number());
    for (uint32_t c = 0x80; c < 0x10000; ++c) {
      // Lone surrogates are skipped because they are not characters.
      if (c >= 0xD800 && c < 0xE000) continue;
      const std::string& bytes = encoder.Bytes(static_cast<char16_t>(c));
      if (bytes.empty() || bytes.size() > 2) continue;
      uint16_t code = static_cast<unsigned char>(bytes[0]);
      if (bytes.size() == 2)
        code = static_cast<uint16_t>(code << 8 | static_cast<unsigned char>(bytes[1]));
      // Only codes that round-trip through the patched decoding tables are kept.
      if (Decoded(code) == c) page_.fromUnicode_[c] = code;
    }
    // Fallback for characters still unmapped: singles first, then pairs in lead and trail order.
    // Keep only fills empty entries, so the first code found wins.
    for (int b = 0x80; b < 0x100; ++b) {
      if (page_.leadRow_[b] == 0) Keep(page_.single_[b], static_cast<uint16_t>(b));
    }
    for (int lead = 0x80; lead < 0x100; ++lead) {
      if (page_.leadRow_[lead] == 0) continue;
      for (int trail = 1; trail < 0x100; ++trail)
        Keep(PairAt(lead, trail), static_cast<uint16_t>(lead << 8 | trail));
    }
    // Preferred codes are written last and override both earlier passes.
    for (const PreferredCode& entry : rules.preferred)
      page_.fromUnicode_[entry.character] = entry.code;
  }

  void Keep(char16_t c, uint16_t code) {
    // Skips the default character, which many undefined codes decode to.
    if (c < 0x80 || c == page_.defaultChar_ || page_.fromUnicode_[c] != 0) return;
    page_.fromUnicode_[c] = code;
  }

  char16_t Decoded(uint16_t code) {
    // A lead byte on its own is not a character, so it yields 0 and fails the round trip.
    if (code < 0x100) return page_.leadRow_[code] == 0 ? page_.single_[code] : 0;
    return page_.leadRow_[code >> 8] == 0 ? 0 : PairAt(code >> 8, code & 0xFF);
  }

  // The lead byte must have a row (leadRow_ not 0).
  char16_t& PairAt(int lead, int trail) {
    return page_
        .pairs_[static_cast<size_t>(page_.leadRow_[lead] - 1) * 0x100 + static_cast<size_t>(trail)];
  }

  DoubleByteCodePage& page_;
};

DoubleByteCodePage::DoubleByteCodePage(int number, char16_t defaultChar)
    : AnsiCodePage(number, 2, 2), defaultChar_(defaultChar) {}

// Returns nullptr for a page without rules. EConvertError from Converter propagates, and the
// half-built page is freed.
std::unique_ptr<DoubleByteCodePage> DoubleByteCodePage::Build(int number) {
  const DoubleByteRules* rules = WindowsDoubleByteRules(number);
  if (rules == nullptr) return nullptr;
  std::unique_ptr<DoubleByteCodePage> page(new DoubleByteCodePage(number, rules->defaultChar));
  DoubleByteTableBuilder(*page).Build(*rules);
  return page;
}

void DoubleByteCodePage::Decode(std::string_view bytes, String& out) const {
  const size_t start = out.size();
  // Each byte yields at most one unit, so this size is the maximum; the string is trimmed
  // afterwards. For example, {0x82, 0x00} with 0x82 a lead byte gives the default character, then
  // U+0000.
  out.resize(start + bytes.size());
  char16_t* target = out.data() + start;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = b + bytes.size();
  while (b < end) {
    const unsigned row = leadRow_[*b];
    if (row == 0) {
      *target++ = single_[*b++];
    } else if (end - b > 1 && b[1] != 0) {
      *target++ = pairs_[(row - 1) * 0x100 + b[1]];
      b += 2;
    } else {
      *target++ = defaultChar_;
      ++b;
    }
  }
  out.resize(static_cast<size_t>(target - out.data()));
}

void DoubleByteCodePage::Encode(StringView text, std::string& out) const {
  const size_t start = out.size();
  // Each unit takes at most two bytes.
  out.resize(start + 2 * text.size());
  char* target = out.data() + start;
  for (char16_t c : text) {
    const uint16_t code = c < 0x80 ? c : fromUnicode_[c];
    // Characters at or above 0x80 with no code are written as '?'. U+0000 has code 0 and is
    // written as byte 0.
    if (c >= 0x80 && code == 0) {
      *target++ = '?';
    } else if (code < 0x100) {
      *target++ = static_cast<char>(code);
    } else {
      *target++ = static_cast<char>(code >> 8);
      *target++ = static_cast<char>(code & 0xFF);
    }
  }
  out.resize(static_cast<size_t>(target - out.data()));
}

bool DoubleByteCodePage::CanEncode(char16_t c) const {
  return c < 0x80 || fromUnicode_[c] != 0;
}

}  // namespace rtl
