// Builds a version-information block in the layout of a Windows version resource
// (VS_VERSIONINFO), as executables carry it. Used by the stamping tool and by tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qorversion {

struct Translation {
  uint16_t language = 0x0409;  // U.S. English
  uint16_t codePage = 0x04E4;  // Windows-1252
};

struct VersionBlockContents {
  std::array<uint16_t, 4> fileVersion{};  // major, minor, release, build
  std::u16string description;             // "FileDescription"
  // The first entry of "\VarFileInfo\Translation"; none leaves the translation list out.
  std::optional<Translation> translationList = Translation{};
  // The key of the one string table; none leaves "\StringFileInfo" out.
  std::optional<Translation> stringTable = Translation{};
};

namespace detail {

inline void Put16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

inline void Put32(std::string& out, uint32_t value) {
  Put16(out, static_cast<uint16_t>(value & 0xFFFF));
  Put16(out, static_cast<uint16_t>(value >> 16));
}

inline void PadTo32Bits(std::string& out) {
  while (out.size() % 4 != 0) out.push_back('\0');
}

inline std::string TextBytes(std::u16string_view text) {
  std::string bytes;
  for (char16_t c : text) Put16(bytes, c);
  Put16(bytes, 0);
  return bytes;
}

// Appends one node: its header, key and value, then whatever addChildren appends; the node's
// length is patched in last.
template <class AddChildren>
void PutNode(std::string& out, std::u16string_view key, bool text, std::string_view value,
             AddChildren addChildren) {
  PadTo32Bits(out);
  const size_t start = out.size();
  Put16(out, 0);
  Put16(out, static_cast<uint16_t>(text ? value.size() / 2 : value.size()));
  Put16(out, text ? 1 : 0);
  out += TextBytes(key);
  PadTo32Bits(out);
  out += value;
  addChildren();
  const size_t length = out.size() - start;
  out[start] = static_cast<char>(length & 0xFF);
  out[start + 1] = static_cast<char>(length >> 8);
}

inline void NoChildren() {}

inline std::u16string HexKey(const Translation& t) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string key;
  for (uint16_t part : {t.language, t.codePage}) {
    for (int shift = 12; shift >= 0; shift -= 4) key.push_back(kDigits[(part >> shift) & 0xF]);
  }
  return key;
}

inline std::u16string VersionText(const std::array<uint16_t, 4>& v) {
  std::string ascii = std::to_string(v[0]) + "." + std::to_string(v[1]) + "." +
                      std::to_string(v[2]) + "." + std::to_string(v[3]);
  return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace detail

inline std::string BuildVersionBlock(const VersionBlockContents& contents) {
  using namespace detail;
  const auto& v = contents.fileVersion;
  const uint32_t versionMS = (uint32_t{v[0]} << 16) | v[1];
  const uint32_t versionLS = (uint32_t{v[2]} << 16) | v[3];
  std::string fixed;
  for (uint32_t field :
       {0xFEEF04BDu, 0x00010000u, versionMS, versionLS, versionMS, versionLS, 0x3Fu, 0u,
        0x40004u /* VOS_NT_WINDOWS32 */, 1u /* VFT_APP */, 0u, 0u, 0u}) {
    Put32(fixed, field);
  }

  std::string block;
  PutNode(block, u"VS_VERSION_INFO", false, fixed, [&] {
    if (contents.stringTable) {
      PutNode(block, u"StringFileInfo", true, {}, [&] {
        PutNode(block, HexKey(*contents.stringTable), true, {}, [&] {
          PutNode(block, u"FileDescription", true, TextBytes(contents.description), NoChildren);
          PutNode(block, u"FileVersion", true, TextBytes(VersionText(v)), NoChildren);
        });
      });
    }
    if (contents.translationList) {
      PutNode(block, u"VarFileInfo", true, {}, [&] {
        std::string pair;
        Put16(pair, contents.translationList->language);
        Put16(pair, contents.translationList->codePage);
        PutNode(block, u"Translation", false, pair, NoChildren);
      });
    }
  });
  return block;
}

}  // namespace qorversion
