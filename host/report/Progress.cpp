/*
 * Draws a single progress line on a terminal stream and decides whether and how wide to draw it.
 * ProgressDisplay keeps the latest count and message; Update throttles redraws with
 * kRedrawInterval, and Draw rewrites the line in place after a carriage return. Render builds the
 * text from the shared state and cuts it to the width. drawnOnce_ records whether a drawn line is
 * still on screen, so ClearLine, Finish and the destructor blank or end it at most once. The free
 * functions read the terminal's width, whether progress is wanted, and make untrusted text
 * harmless to print.
 */
#include "Progress.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace qorhost {

namespace {

// Cells inside the brackets; each cell stands for 5 percent.
constexpr int kBarWidth = 20;
// Widths below this, including the 0 of "no terminal", are not believed.
constexpr int kNarrowest = 20;
constexpr int kWidestFromEnvironment = 1000;

// Starts true; ProgressShown also requires standard error to be a terminal.
bool g_progressShown = true;

// The columns of the terminal that standard error writes to; 0 when it is none.
int TerminalColumns() {
#ifdef _WIN32
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  // The visible window's width, not the buffer's, which may be far wider.
  return info.srWindow.Right - info.srWindow.Left + 1;
#else
  struct winsize size {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
#endif
}

bool IsUtf8Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Counts code points by counting the bytes that start one, which treats every character as one
// column.
size_t CountColumns(std::string_view utf8) {
  return static_cast<size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return !IsUtf8Continuation(c); }));
}

// The first `columns` characters of UTF-8 text, never splitting a character.
std::string_view FitColumns(std::string_view utf8, size_t columns) {
  size_t seen = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (IsUtf8Continuation(utf8[i])) continue;
    // Stops at the start of the character after the allowed count; for "héllo" and 2 columns it
    // cuts before the 'l' at byte 3, giving "hé".
    if (seen == columns) return utf8.substr(0, i);
    ++seen;
  }
  return utf8;
}

// 1234567 -> "1,234,567".
std::string Grouped(int64_t number) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return number < 0 ? "-" + grouped : grouped;
}

}  // namespace

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
  return _isatty(_fileno(stream)) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

void SetProgressShown(bool shown) {
  g_progressShown = shown;
}

bool ProgressShown() {
  return g_progressShown && IsTerminal(stderr);
}

int TerminalWidth() {
  // A terminal narrower than kNarrowest, or none at all, falls through to COLUMNS.
  const int terminal = TerminalColumns();
  if (terminal >= kNarrowest) return terminal;
  // COLUMNS is anybody's text: a width beyond any terminal would draw lines without end.
  const char* columns = std::getenv("COLUMNS");
  int width = 0;  // also when the number does not fit an int
  // A leading number is taken even when other text follows it, as in "120abc".
  if (columns) std::from_chars(columns, columns + std::strlen(columns), width);
  return width >= kNarrowest && width <= kWidestFromEnvironment ? width : 80;
}

std::string TerminalSafe(std::string_view utf8) {
  std::string safe;
  safe.reserve(utf8.size());
  size_t copied = 0;  // the bytes before this went into safe
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto code = static_cast<unsigned char>(utf8[i]);
    const bool c1Control = code == 0xC2 && i + 1 < utf8.size() &&
                           static_cast<unsigned char>(utf8[i + 1]) < 0xA0 &&
                           static_cast<unsigned char>(utf8[i + 1]) >= 0x80;
    // Bytes 0x20 to 0x7E and every other UTF-8 byte pass through, so "a\x1b[31m" becomes "a?[31m".
    if (code < 0x20 || code == 0x7F || c1Control) {
      // Clean bytes are copied in runs rather than one by one.
      safe.append(utf8.substr(copied, i - copied));
      safe += '?';
      if (c1Control) ++i;  // U+0080 to U+009F, two bytes in UTF-8
      copied = i + 1;
    }
  }
  safe.append(utf8.substr(copied));
  return safe;
}

ProgressDisplay::ProgressDisplay(std::FILE* out, int64_t total, int width, NowFunction now)
    : out_(out), total_(total), width_(width), now_(std::move(now)), started_(now_()) {}

ProgressDisplay::~ProgressDisplay() {
  ClearLine();
}

void ProgressDisplay::Update(int64_t done, std::string_view message) {
  // The count is always kept, even when this call does not redraw, so Finish shows the newest
  // count.
  done_ = done;
  const Clock::time_point now = now_();
  if (drawnOnce_ && now - lastDrawn_ < kRedrawInterval) return;
  // The message is only taken on a redraw, so a throttled message is dropped.
  message_ = TerminalSafe(message);
  lastDrawn_ = now;
  Draw();
}

void ProgressDisplay::Finish() {
  // Draws without the throttle, so the final count appears even within kRedrawInterval of the last
  // drawing.
  Draw();
  std::fputc('\n', out_);
  std::fflush(out_);
  drawnOnce_ = false;  // the line is ended; nothing is left to blank
}

void ProgressDisplay::ClearLine() {
  if (!drawnOnce_) return;
  // Overwrites exactly the columns Draw may have used, then returns the cursor to the start.
  const std::string blank(static_cast<size_t>(std::max(width_ - 1, 1)), ' ');
  std::fprintf(out_, "\r%s\r", blank.c_str());
  std::fflush(out_);
  drawnOnce_ = false;
}

std::string ProgressDisplay::Render() const {
  std::string line;
  if (total_ > 0) {
    // For 50 of 200, percent is 25, filled is 25 * 20 / 100 = 5, giving "[#####---------------]
    // 25%  50/200".
    const int64_t percent = std::clamp<int64_t>(done_ * 100 / total_, 0, 100);
    const int filled = static_cast<int>(percent * kBarWidth / 100);
    line += '[';
    line.append(static_cast<size_t>(filled), '#');
    line.append(static_cast<size_t>(kBarWidth - filled), '-');
    line += "] ";
    std::string percentText = std::to_string(percent) + "%";
    // Pads the percentage to four columns so the counts after it do not shift as it grows.
    line.append(4 - std::min<size_t>(percentText.size(), 4), ' ') += percentText;
    line += "  " + Grouped(done_) + "/" + Grouped(total_);
  } else {
    line += Grouped(done_) + " records";
  }
  const double seconds = std::chrono::duration<double>(now_() - started_).count();
  // No time elapsed yet gives a rate of 0 instead of a division by zero.
  const int64_t rate = seconds > 0 ? static_cast<int64_t>(static_cast<double>(done_) / seconds) : 0;
  line += "  " + Grouped(rate) + " rec/s";
  if (!message_.empty()) line += "  " + message_;
  // One column short of the width, so that the cursor never wraps to the next line.
  return std::string(FitColumns(line, static_cast<size_t>(std::max(width_ - 1, 1))));
}

void ProgressDisplay::Draw() {
  std::string line = Render();
  // Blank out whatever a longer previous drawing left behind.
  const size_t columns = CountColumns(line);
  const size_t lineWidth = static_cast<size_t>(std::max(width_ - 1, 1));
  // Pads to the same width Render cuts to, so every drawing covers the full line.
  if (columns < lineWidth) line.append(lineWidth - columns, ' ');
  std::fputc('\r', out_);
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);
  // Turns on the throttle in Update and lets ClearLine blank the line.
  drawnOnce_ = true;
}

}  // namespace qorhost
