// The terminal progress display: what a line shows, and how often it is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "report/Progress.h"

namespace qorhost {
namespace {

using Clock = ProgressDisplay::Clock;
using std::chrono::milliseconds;

// A progress display writing into a temporary file, on a clock the test moves.
class ProgressTest : public testing::Test {
 protected:
  ProgressTest() : out_(std::tmpfile()) {}
  ~ProgressTest() override { std::fclose(out_); }

  ProgressDisplay Display(int64_t total, int width = 80) {
    return ProgressDisplay(out_, total, width, [this] { return now_; });
  }

  std::string Written() {
    std::fflush(out_);
    std::string text(static_cast<size_t>(std::ftell(out_)), '\0');
    std::rewind(out_);
    text.resize(std::fread(text.data(), 1, text.size(), out_));
    std::fseek(out_, 0, SEEK_END);  // C streams need a seek between reading and writing
    return text;
  }

  size_t Drawings() {
    const std::string text = Written();
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\r'));
  }

  std::FILE* out_;
  Clock::time_point now_{};
};

TEST_F(ProgressTest, ShowsABarTheCountsAndTheRate) {
  ProgressDisplay display = Display(1'000'000, 120);
  now_ += std::chrono::seconds(2);
  display.Update(450'000, "Importing Site ID: ABCD-EFGH-IJKL 0471");
  EXPECT_EQ(display.Render(),
            "[#########-----------]  45%  450,000/1,000,000  225,000 rec/s  "
            "Importing Site ID: ABCD-EFGH-IJKL 0471");

  ProgressDisplay counter = Display(0);
  now_ += std::chrono::seconds(1);
  counter.Update(1234);
  EXPECT_EQ(counter.Render(), "1,234 records  1,234 rec/s");
}

TEST_F(ProgressTest, ALineIsCutToTheWidthAndShowsNoControlCharacters) {
  ProgressDisplay display = Display(0, 30);
  display.Update(7,
                 "M\xC3\xBC"
                 "ller \x1b[2J\xC2\x9B"
                 "end of a long message");
  const std::string line = display.Render();
  EXPECT_EQ(line, "7 records  0 rec/s  M\xC3\xBCller ?[");  // 29 characters, ü whole
  EXPECT_EQ(TerminalSafe("a\x1b[2J\xC2\x9B\xC3\xA9\x7f"), "a?[2J?\xC3\xA9?");
}

TEST_F(ProgressTest, RedrawsAtMostTenTimesASecond) {
  ProgressDisplay display = Display(100'000);
  for (int record = 1; record <= 50'000; ++record) {
    if (record % 1000 == 0) now_ += milliseconds(20);  // 50,000 records a second
    display.Update(record, "message");
  }
  EXPECT_EQ(Drawings(), 11u);  // the first record, then once every 100 ms for a second

  display.ClearLine();  // other output in between: the next update draws at once
  display.Update(50'001, "message");
  const std::string text = Written();
  EXPECT_NE(text.substr(text.rfind('\r')).find("50,001/100,000"), std::string::npos);
  display.Finish();
  const std::string finished = Written();
  EXPECT_EQ(finished.back(), '\n');
  EXPECT_EQ(std::count(finished.begin(), finished.end(), '\n'), 1);
}

// A run that fails while its progress is drawn must not leave the bar in front of the error:
// a display that goes unfinished blanks its line; a finished one leaves its line as it is.
TEST_F(ProgressTest, AnUnfinishedDisplayBlanksItsLine) {
  {
    ProgressDisplay display = Display(10, 30);
    display.Update(3, "Importing");
  }
  const std::string unfinished = Written();
  ASSERT_GT(unfinished.size(), 31u) << unfinished;
  EXPECT_EQ(unfinished.substr(unfinished.size() - 31), "\r" + std::string(29, ' ') + "\r")
      << unfinished;
  {
    ProgressDisplay display = Display(10, 30);
    display.Update(10);
    display.Finish();
  }
  const std::string finished = Written().substr(unfinished.size());
  EXPECT_EQ(finished.back(), '\n') << finished;
}

}  // namespace
}  // namespace qorhost
