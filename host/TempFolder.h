// A new folder of this process below the system's temporary folder, removed with everything in
// it when the object goes away.
#pragma once

#include <filesystem>

namespace qorhost {

class TempFolder {
 public:
  // Raises std::runtime_error when no folder can be made.
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace qorhost
