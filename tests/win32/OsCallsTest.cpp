// Facts of the Win32 OS-call table that the portable code relies on.
#include <gtest/gtest.h>

#include "FileUtils.h"
#include "OsCalls.h"
#include "ShellFolders.h"
#include "Unit_TxsUtils.h"
#include "support/TempDir.h"
#include "win32/Win32.h"

#include <shlobj.h>

namespace rtl {
namespace {

TEST(Win32OsCalls, ErrorTextsEndWithoutLineBreakOrFullStop) {
  for (int code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL}) {
    const String text = Os().errorMessage(code);
    ASSERT_FALSE(text.empty()) << code;
    EXPECT_NE(text.back(), u'.') << code;
    EXPECT_GT(text.back(), u' ') << code;
  }
}

// A positioned read of a synchronous handle moves the file pointer unless it is put back.
TEST(Win32OsCalls, PositionedReadsLeaveTheFilePositionAlone) {
  testsupport::TempDir dir;
  dir.WriteBytes("f.bin", "abcdef");
  int error = 0;
  const OsHandle file = Os().openRead(dir.Path("f.bin"), &error);
  ASSERT_NE(file, kInvalidOsHandle);
  char buffer[2];
  ASSERT_EQ(Os().read(file, buffer, 2, &error), 2);
  ASSERT_EQ(Os().readAt(file, 4, buffer, 2, &error), 2);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_EQ(Os().readAt(file, 6, buffer, 2, &error), 0);
  ASSERT_EQ(Os().read(file, buffer, 2, &error), 2);
  EXPECT_EQ(std::string(buffer, 2), "cd");
  Os().close(file);
}

TEST(Win32OsCalls, AnEmptyVariableIsSetAndEmpty) {
  ::SetEnvironmentVariableW(L"LHARBEL_TEST_EMPTY", L"");
  String value = u"unchanged";
  EXPECT_TRUE(Os().getEnv("LHARBEL_TEST_EMPTY", &value));
  EXPECT_EQ(value, u"");
  ::SetEnvironmentVariableW(L"LHARBEL_TEST_EMPTY", nullptr);
  EXPECT_FALSE(Os().getEnv("LHARBEL_TEST_EMPTY", &value));
}

TEST(ShellFolders, AreTheShellsCurrentFoldersWithATrailingDelimiter) {
  wchar_t appData[MAX_PATH] = {};
  ASSERT_EQ(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData), S_OK);
  EXPECT_EQ(harbel::GetAppDataPath(), win32::FromWide(appData) + u"\\");
  wchar_t documents[MAX_PATH] = {};
  ASSERT_EQ(::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents),
            S_OK);
  EXPECT_EQ(harbel::GetPersonalPath(), win32::FromWide(documents) + u"\\");

  // A path that does not fit the caller's buffer, zero included, is not answered.
  const size_t length = std::char_traits<wchar_t>::length(appData);
  char16_t buffer[MAX_PATH];
  EXPECT_FALSE(GetShellFolderPath(CSIDL_APPDATA, buffer, length));
  EXPECT_TRUE(GetShellFolderPath(CSIDL_APPDATA, buffer, length + 1));
}

}  // namespace
}  // namespace rtl
