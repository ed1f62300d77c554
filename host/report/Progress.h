// A one-line progress display for long runs on a terminal: a bar with the percentage when the
// total is known, else a counter; the rate in records per second and the latest message. It is
// redrawn in place at most ten times a second however often it is updated, so a run can update
// it for every record.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace qorhost {

// True when the stream is an interactive terminal (progress is drawn only there).
bool IsTerminal(std::FILE* stream);

// Whether long steps draw a progress display on standard error: when it is a terminal and the
// user did not ask for quiet (--quiet).
void SetProgressShown(bool shown);
bool ProgressShown();

class ProgressDisplay {
 public:
  using Clock = std::chrono::steady_clock;
  using NowFunction = std::function<Clock::time_point()>;

  static constexpr std::chrono::milliseconds kRedrawInterval{100};

  // total 0 means unknown. width is the terminal's width in columns (the line is cut to fit).
  ProgressDisplay(std::FILE* out, int64_t total, int width = 80, NowFunction now = Clock::now);
  // A display that goes before Finish (a run that failed) blanks its line, so that the error
  // that follows starts at the beginning of the line.
  ~ProgressDisplay();
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  // Records `done` records so far and the latest message (UTF-8); redraws when the last drawing
  // is at least kRedrawInterval old.
  void Update(int64_t done, std::string_view message = {});
  // Draws the final state and ends the line.
  void Finish();
  // Blanks the drawn line so that other output can be written in its place; the next Update
  // draws it again.
  void ClearLine();

  // The line as it would be drawn now (without the carriage return).
  std::string Render() const;

 private:
  void Draw();

  std::FILE* out_;
  int64_t total_;
  int width_;
  NowFunction now_;
  Clock::time_point started_;
  Clock::time_point lastDrawn_;
  bool drawnOnce_ = false;
  int64_t done_ = 0;
  std::string message_;
};

// The width of the terminal on standard error in columns; else the COLUMNS environment
// variable, else 80.
int TerminalWidth();

// UTF-8 text with its control characters shown as '?', so that text read from a file cannot
// move the cursor or change the terminal's settings.
std::string TerminalSafe(std::string_view utf8);

}  // namespace qorhost
