// The ANSI code page setting, as qorhost shows it and as the library's start-up checks it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "UserFolders.h"

namespace hosttest {
namespace {

// Runs "info" with the usual child environment, with only LHARBEL_ANSI_CODEPAGE set to the given
// value or to std::nullopt.
class CodePageSettingTest : public UserFolders {
 protected:
  ChildResult Info(std::optional<std::string> setting) {
    Environment environment = ChildEnvironment();
    environment["LHARBEL_ANSI_CODEPAGE"] = std::move(setting);
    return RunChild(QORHOST_PATH, {"info"}, environment);
  }
};

// An unset and an empty setting both show the default 1252, and surrounding spaces, as in " 65001
// ", are accepted.
TEST_F(CodePageSettingTest, InfoShowsTheCodePageAndWhereItCameFrom) {
  const struct {
    std::optional<std::string> setting;
    const char* shown;
  } cases[] = {
      {std::nullopt, "code page: 1252, from the default\n"},
      {"", "code page: 1252, from the default\n"},
      {"932", "code page: 932, from LHARBEL_ANSI_CODEPAGE\n"},
      {" 65001 ", "code page: 65001, from LHARBEL_ANSI_CODEPAGE\n"},
      {"874", "code page: 874, from LHARBEL_ANSI_CODEPAGE\n"},
  };
  for (const auto& c : cases) {
    const ChildResult result = Info(c.setting);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find(c.shown), std::string::npos) << result.out;
  }
}

// Never a silent 1252: the library offers nothing, and says why.
TEST_F(CodePageSettingTest, ASettingThatNamesNoSupportedCodePageFailsTheStartup) {
  // Rejected: text, unsupported numbers such as 437 and 1200, trailing characters, a sign, and a
  // number too large to fit.
  for (const char* setting : {"abc", "437", "1200", "1252x", "-1252", "99999999999"}) {
    const ChildResult result = Info(setting);
    EXPECT_NE(result.exitCode, 0) << setting;
    const std::string message = std::string("LHARBEL_ANSI_CODEPAGE is \"") + setting +
                                "\", which is no supported code page. Supported: 874, 932, "
                                "936, 949, 950, 1250-1258, 65001.";
    // The message may appear on either stream, so both are searched together.
    EXPECT_NE((result.out + result.err).find(message), std::string::npos)
        << result.out << result.err;
  }
}

}  // namespace
}  // namespace hosttest
