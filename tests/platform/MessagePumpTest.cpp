/*
 * These tests drive Application's message handling through FakePump, which counts Wake calls,
 * records the wait flag of each DispatchOne, and reports OS messages while pending is above zero.
 * The fixture installs the fake pump in SetUp. In TearDown it drains posted messages before
 * restoring the previous pump, so lambdas touching ran execute while the fixture still exists.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Application.h"

namespace rtl {
namespace {

// Stands in for the OS's queue: `pending` OS messages, each dispatched one at a time.
class FakePump : public TMessagePump {
 public:
  void Wake() override { ++wakes; }
  bool DispatchOne(bool wait) override {
    calls.push_back(wait);
    // Returning false tells the caller the OS queue is empty.
    if (pending == 0) return false;
    --pending;
    return true;
  }
  int wakes = 0;
  int pending = 0;
  std::vector<bool> calls;
};

class MessagePumpTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = Application().SetMessagePump(&pump_); }
  void TearDown() override {
    Application().ProcessMessages();
    Application().SetMessagePump(previous_);
  }
  FakePump pump_;
  int ran = 0;
  TMessagePump* previous_ = nullptr;
};

TEST_F(MessagePumpTest, PostingWakesTheThreadsMessageLoop) {
  Application().PostMessage([&] { ++ran; });
  Application().PostMessage([&] { ++ran; });
  EXPECT_EQ(pump_.wakes, 2);
  EXPECT_EQ(ran, 0);
}

TEST_F(MessagePumpTest, HandlingOneMessageRunsAPostedOneBeforeWaitingForTheOs) {
  Application().PostMessage([&] { ++ran; });
  Application().HandleMessage();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(pump_.calls.empty());

  Application().HandleMessage();  // nothing posted: wait for the OS's next message
  EXPECT_EQ(pump_.calls, std::vector<bool>{true});
}

TEST_F(MessagePumpTest, ProcessingDrainsBothQueuesWithoutWaiting) {
  pump_.pending = 3;
  Application().PostMessage([&] { ++ran; });
  Application().ProcessMessages();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(pump_.pending, 0);
  // There are three dispatches for the pending messages and a fourth that finds none and ends the
  // drain. None of the calls waits.
  EXPECT_EQ(pump_.calls, (std::vector<bool>{false, false, false, false}));
}

}  // namespace
}  // namespace rtl
