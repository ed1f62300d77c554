// A fresh, uniquely named folder below the system's temporary folder, removed with everything
// in it when the object goes away. For tests that need real files.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "String.h"

namespace testsupport {

class TempDir {
 public:
  TempDir() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      auto candidate = base / ("lharbel-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate)) {
        root_ = std::move(candidate);
        return;
      }
    }
    throw std::runtime_error("cannot create a temporary folder");
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path NativePath(std::string_view name) const { return root_ / name; }
  // The folder itself, or a name inside it, as the platform layer's string.
  rtl::String Path() const { return ToString(root_); }
  rtl::String Path(std::string_view name) const { return ToString(NativePath(name)); }

  void WriteBytes(std::string_view name, std::string_view bytes) const {
    std::ofstream out(NativePath(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write test file");
  }
  std::string ReadBytes(std::string_view name) const {
    std::ifstream in(NativePath(name), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read test file");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  static rtl::String ToString(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return rtl::Utf8ToString(
        std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
  }

  std::filesystem::path root_;
};

}  // namespace testsupport
