// A minimal host: loads the plug-in library given as its argument, as the meter-reading
// application does, and reports what it offers. The build stamps copies of it with different
// version information (or none), since the library reads the host executable's.
#include <cstdio>
#include <exception>

#include "contract/PluginLibrary.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
    return 2;
  }
  try {
    const auto library = qorhost::PluginLibrary::Load(argv[1]);
    std::printf("offers");
    for (int32_t id : library->Ids()) std::printf(" %d", id);
    std::printf("\n");
    return 0;
  } catch (const std::exception& error) {
    std::printf("load failed: %s\n", error.what());
    return 1;
  }
}
