#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "media/decode_queue.hpp"

using orbilo::media::decode_queue;

namespace {

// Jobs that hold their thread until the test lets them go.
struct gate {
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0, most = 0, done = 0;
  bool open = false;

  std::function<void()> job() {
    return [this] {
      std::unique_lock lock(mutex);
      most = std::max(most, ++running);
      changed.notify_all();
      changed.wait(lock, [this] { return open; });
      --running;
      ++done;
      changed.notify_all();
    };
  }
  void await(const std::function<bool()>& state) {
    std::unique_lock lock(mutex);
    changed.wait(lock, state);
  }
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

}  // namespace

TEST(DecodeQueue, RunsAFewAtOnceKeepsSomeWaitingAndRefusesTheRest) {
  gate g;
  decode_queue queue(2, 3);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(queue.submit(g.job())) << i;
  g.await([&] { return g.running == 2; });
  EXPECT_FALSE(queue.submit(g.job()));  // two running and three waiting: full
  g.release();
  g.await([&] { return g.done == 5; });
  EXPECT_EQ(g.most, 2);
  EXPECT_TRUE(queue.submit([] {}));  // room again
}

TEST(DecodeQueue, StopDropsTheWaitingJobsUnrunAndRefusesNewOnes) {
  decode_queue queue(0, 2);  // no threads: every job waits
  auto capture = std::make_shared<int>(0);
  std::weak_ptr<int> watch = capture;
  bool ran = false;
  ASSERT_TRUE(queue.submit([capture = std::move(capture), &ran] { ran = true; }));
  queue.stop();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(watch.expired());  // what it held (a connection) is let go
  EXPECT_FALSE(queue.submit([] {}));
}
