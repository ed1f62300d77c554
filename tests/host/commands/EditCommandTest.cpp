// qorhost edit: the export-set editor driven headless by a script of user steps, as a demo or a
// test drives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "UserFolders.h"
#include "support/TextContains.h"

namespace hosttest {
namespace {

using testsupport::Contains;

// The source tree's root, taken from the build's SOURCE_ROOT; the samples that SetUp imports are
// read from there.
const std::filesystem::path kSource = std::filesystem::path(SOURCE_ROOT);

class EditCommandTest : public UserFolders {
 protected:
  // Each test starts from a database that already holds the shipped sites and readings and a set
  // "Meters" that writes out/billing.txt, so the edit steps have a set to open.
  void SetUp() override {
    UserFolders::SetUp();
    std::filesystem::create_directories(temp_.Root() / "out");
    for (std::vector<std::string> step : std::vector<std::vector<std::string>>{
             {"import", (kSource / "samples" / "sites.txt").string()},
             {"readings", "import", (kSource / "samples" / "readings.csv").string()},
             {"sets", "create", "Meters", "--folder", (temp_.Root() / "out").string(), "--file",
              "billing.txt"}}) {
      // The steps depend on each other: readings need the sites, and the set needs the out folder
      // made just above. Any failing step stops SetUp.
      const ChildResult result = Qorhost(step);
      ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    }
  }

  ChildResult Qorhost(std::vector<std::string> args) {
    // The database option goes in after the command word, not at the end. For example, {"edit",
    // "Meters"} becomes {"edit", "--db", ".../qorhost.db", "Meters"}. args must not be empty.
    args.insert(args.begin() + 1, {"--db", (temp_.Root() / "qorhost.db").string()});
    Environment environment = ChildEnvironment();
    environment["LC_ALL"] = "C";
    // A null value takes the variable out of the child's environment rather than setting it empty.
    environment["LHARBEL_MESSAGEBOX_ANSWER"] = std::nullopt;
    return RunChild(QORHOST_PATH, args, environment);
  }
};

TEST_F(EditCommandTest, StepsRunInOrderAndASavedSetIsStored) {
  const ChildResult edit = Qorhost({"edit", "Meters", "--set", "cxTextEditName=Meters North",
                                    "--set", "cxMemoDesc=All meters", "--key", "Ctrl+S"});
  ASSERT_EQ(edit.exitCode, 0) << edit.out << edit.err;
  EXPECT_TRUE(Contains(edit.out, "Caption=Meters North - Export Set")) << edit.out;
  EXPECT_TRUE(Contains(edit.out, "Name:          Meters North")) << edit.out;
  EXPECT_TRUE(Contains(edit.out, "Editor windows closed: 1")) << edit.out;

  const ChildResult show = Qorhost({"sets", "show", "Meters North"});
  EXPECT_EQ(show.exitCode, 0) << show.err;
  EXPECT_TRUE(Contains(show.out, "All meters")) << show.out;

  // The set now answers only to the name saved by Ctrl+S, and a click on a component the window
  // lacks fails with the window's own message.
  const ChildResult wrong = Qorhost({"edit", "Meters North", "--click", "NoSuchButton"});
  EXPECT_NE(wrong.exitCode, 0);
  EXPECT_TRUE(Contains(wrong.out + wrong.err, "The window has no component NoSuchButton"))
      << wrong.out << wrong.err;
}

TEST_F(EditCommandTest, PreviewPrintsTheRowsAndWritesNoFile) {
  const ChildResult edit = Qorhost({"edit", "Meters", "--click", "dxBarLargeButtonDataPreview"});
  ASSERT_EQ(edit.exitCode, 0) << edit.out << edit.err;
  EXPECT_TRUE(Contains(edit.out, "xPageControlMain: ActivePage=xTabSheetPreview")) << edit.out;
  EXPECT_TRUE(Contains(edit.out, "cxViewPreview[0]: Site=")) << edit.out;
  EXPECT_FALSE(std::filesystem::exists(temp_.Root() / "out" / "billing.txt"));
}

}  // namespace
}  // namespace hosttest
