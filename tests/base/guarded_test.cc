#include "base/guarded.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace murv {
namespace {

// Changes the value half way and then fails, as a holder that throws would.
void fail_while_holding(Guarded<std::string>& cell) {
  auto guard = cell.lock();
  ASSERT_TRUE(guard.has_value());
  **guard = "half written";
  throw std::runtime_error("holder failed");
}

TEST(Guarded, HandsOutTheValueAndKeepsChanges) {
  Guarded<std::optional<std::string>> cell;
  {
    auto guard = cell.lock();
    ASSERT_TRUE(guard.has_value());
    EXPECT_FALSE((**guard).has_value());
    **guard = "1.2.3|0.3.1";
  }
  auto guard = cell.lock();
  ASSERT_TRUE(guard.has_value());
  EXPECT_EQ(**guard, "1.2.3|0.3.1");
  EXPECT_FALSE(cell.is_poisoned());
}

TEST(Guarded, AHolderThatThrowsPoisonsTheLockForEveryLaterAttempt) {
  Guarded<std::string> cell("clean");
  EXPECT_THROW(fail_while_holding(cell), std::runtime_error);
  EXPECT_TRUE(cell.is_poisoned());
  // The same code that failed, and any other caller after it, sees the mark every time; the lock
  // itself is free again, so nothing waits.
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_FALSE(cell.lock().has_value()) << "attempt " << attempt;
  }
  std::thread other([&] { EXPECT_FALSE(cell.lock().has_value()); });
  other.join();
}

TEST(Guarded, AnExceptionCaughtInsideTheHoldDoesNotPoison) {
  Guarded<int> cell(1);
  {
    auto guard = cell.lock();
    ASSERT_TRUE(guard.has_value());
    try {
      throw std::runtime_error("handled");
    } catch (const std::runtime_error&) {
      **guard = 2;
    }
  }
  auto guard = cell.lock();
  ASSERT_TRUE(guard.has_value());
  EXPECT_EQ(**guard, 2);
}

// A lock taken and released during another failure's unwinding is not that failure's holder.
struct LocksWhileUnwinding {
  Guarded<int>& cell;
  ~LocksWhileUnwinding() {
    auto guard = cell.lock();
    if (guard) {
      **guard = 7;
    }
  }
};

TEST(Guarded, ALockTakenDuringUnwindingIsNotPoisonedByIt) {
  Guarded<int> cell(0);
  try {
    LocksWhileUnwinding locker{cell};
    throw std::runtime_error("elsewhere");
  } catch (const std::runtime_error&) {
  }
  auto guard = cell.lock();
  ASSERT_TRUE(guard.has_value());
  EXPECT_EQ(**guard, 7);
}

TEST(Guarded, ConcurrentIncrementsLoseNothing) {
  constexpr int THREADS = 8;
  constexpr int INCREMENTS = 20000;
  Guarded<long> counter(0);
  {
    std::vector<std::jthread> workers;
    for (int t = 0; t < THREADS; ++t) {
      workers.emplace_back([&] {
        for (int i = 0; i < INCREMENTS; ++i) {
          auto guard = counter.lock();
          ASSERT_TRUE(guard.has_value());
          ++**guard;
        }
      });
    }
  }
  auto guard = counter.lock();
  ASSERT_TRUE(guard.has_value());
  EXPECT_EQ(**guard, long{THREADS} * INCREMENTS);
}

#ifndef NDEBUG
TEST(GuardedDeathTest, HoldingTwoLocksAtOnceIsCaughtInDebugBuilds) {
  Guarded<int> first(0);
  Guarded<int> second(0);
  EXPECT_DEATH(
      {
        auto a = first.lock();
        auto b = second.lock();
      },
      "second managed lock");
}
#endif

}  // namespace
}  // namespace murv
