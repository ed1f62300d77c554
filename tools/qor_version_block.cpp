// qor_version_block: writes a version-information block for an executable, to be stamped into
// it as the section ".qorversion" (see cmake/VersionNote.cmake).
//
//   qor_version_block --output FILE --description TEXT --version A.B.C.D
//                     [--translation LANG CODEPAGE] [--string-table LANG CODEPAGE]
//                     [--no-translation-list] [--no-string-table]
//
// LANG and CODEPAGE are four hexadecimal digits each (0409 04E4). The string table takes the
// translation's key unless --string-table names another one.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "VersionBlockWriter.h"

namespace {

// Prints the problem and the usage, then exits with status 2. Because it never returns, callers
// can treat every line after a call as running only on valid input.
[[noreturn]] void Usage(const std::string& problem) {
  std::cerr << "qor_version_block: " << problem << "\n"
            << "usage: qor_version_block --output FILE --description TEXT --version A.B.C.D\n"
               "       [--translation LANG CODEPAGE] [--string-table LANG CODEPAGE]\n"
               "       [--no-translation-list] [--no-string-table]\n";
  std::exit(2);
}

// Requiring exactly four hexadecimal digits means stoul cannot throw or go beyond 16 bits; for
// example, "04E4" gives 0x04E4.
uint16_t ParseHex16(const std::string& text) {
  if (text.size() != 4 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    Usage("'" + text + "' is not four hexadecimal digits");
  return static_cast<uint16_t>(std::stoul(text, nullptr, 16));
}

std::array<uint16_t, 4> ParseVersion(const std::string& text) {
  std::vector<std::string> parts;
  // Splits at every dot. "1..2.3" and "1.2.3." produce an empty part, which the check below
  // rejects.
  for (size_t begin = 0;;) {
    const size_t dot = text.find('.', begin);
    parts.push_back(text.substr(begin, dot == std::string::npos ? dot : dot - begin));
    if (dot == std::string::npos) break;
    begin = dot + 1;
  }
  std::array<uint16_t, 4> version{};
  bool valid = parts.size() == version.size();
  for (size_t i = 0; valid && i < version.size(); ++i) {
    const std::string& part = parts[i];
    // The limit of five characters keeps stoul far from overflow before the comparison with
    // 0xFFFF. "65536" passes the length test but fails the range, and "000001" is refused even
    // though its value is 1.
    valid = !part.empty() && part.size() <= 5 &&
            part.find_first_not_of("0123456789") == std::string::npos && std::stoul(part) <= 0xFFFF;
    if (valid) version[i] = static_cast<uint16_t>(std::stoul(part));
  }
  if (!valid) Usage("'" + text + "' is not a version of four parts, each 0 to 65535");
  return version;
}

// The description arrives in UTF-8; a malformed sequence is refused rather than guessed at.
std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The sequence length comes from the lead byte. Leads from 0x80 to 0xC1 are continuation bytes
    // or overlong two-byte starts, and leads above 0xF4 would exceed U+10FFFF.
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || i + length > text.size())
      Usage("the description is not UTF-8");
    // The mask keeps the lead's payload bits: for length 2 it is 0x7F >> 2 = 0x1F (5 bits), for 3
    // it is 0x0F, and for 4 it is 0x07.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) Usage("the description is not UTF-8");
      c = (c << 6) | (next & 0x3F);
    }
    // Code points above the basic plane become a surrogate pair. U+1F600 gives 0xF600 after
    // subtracting 0x10000, which yields 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    i += length;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  qorversion::VersionBlockContents contents;
  std::string output;
  bool haveVersion = false, haveDescription = false, ownStringTable = false;
  // Moves i onto the flag's value and returns it. A flag at the end of the arguments ends the
  // program through Usage, which names that flag.
  auto next = [&](size_t& i) -> const std::string& {
    if (++i >= args.size()) Usage(args[i - 1] + " needs a value");
    return args[i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--output") {
      output = next(i);
    } else if (arg == "--description") {
      contents.description = Utf8ToUtf16(next(i));
      haveDescription = true;
    } else if (arg == "--version") {
      contents.fileVersion = ParseVersion(next(i));
      haveVersion = true;
    } else if (arg == "--translation") {
      const uint16_t language = ParseHex16(next(i));
      // The language is read into a local first, so LANG is always taken before CODEPAGE, since
      // each call to next advances i.
      contents.translationList = qorversion::Translation{language, ParseHex16(next(i))};
    } else if (arg == "--string-table") {
      const uint16_t language = ParseHex16(next(i));
      contents.stringTable = qorversion::Translation{language, ParseHex16(next(i))};
      ownStringTable = true;
    } else if (arg == "--no-translation-list") {
      contents.translationList.reset();
    } else if (arg == "--no-string-table") {
      contents.stringTable.reset();
      // This also counts as choosing the string table, so the copy below does not bring back the
      // table that was just removed.
      ownStringTable = true;
    } else {
      Usage("unknown argument '" + arg + "'");
    }
  }
  if (output.empty() || !haveVersion || !haveDescription)
    Usage("--output, --description and --version are required");
  // If no string table was chosen, it follows the translation list. With only
  // --no-translation-list given, the string table keeps its default of 0409 04E4.
  if (!ownStringTable && contents.translationList) contents.stringTable = contents.translationList;

  const std::string block = qorversion::BuildVersionBlock(contents);
  // Node lengths are stored in 16 bits, so a larger block would get truncated lengths. Only the
  // description can grow without bound.
  if (block.size() > 0xFFFF) Usage("the description is too long for a version block");
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file.write(block.data(), static_cast<std::streamsize>(block.size()));
  // The stream's state after flush covers both a failed open and a failed write.
  if (!file.flush()) {
    std::cerr << "qor_version_block: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
