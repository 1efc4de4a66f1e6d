#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orbilo::media {

// Runs jobs (decoding a picture, then what follows) on threads of its own, at
// most `at_once` at a time, with up to `waiting` more in line: the threads
// that answer requests never wait on a decoder, and a burst of uploads costs
// a bounded number of cores and of request bodies held in memory.
class decode_queue {
 public:
  decode_queue(int at_once, std::size_t waiting);
  decode_queue(const decode_queue&) = delete;
  decode_queue& operator=(const decode_queue&) = delete;
  ~decode_queue();

  // False when the line is full (or the queue has stopped): the caller
  // answers that the server is busy.
  bool submit(std::function<void()> job);

  // Lets the running jobs finish and drops those in line, unrun.
  void stop();

 private:
  void work();

  std::size_t capacity_;  // running and waiting together
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> line_;
  std::size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace orbilo::media
