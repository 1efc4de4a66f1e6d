#include "media/decode_queue.hpp"

namespace orbilo::media {

decode_queue::decode_queue(int at_once, std::size_t waiting) : capacity_(static_cast<std::size_t>(at_once) + waiting) {
  for (int i = 0; i < at_once; ++i) threads_.emplace_back([this] { work(); });
}

decode_queue::~decode_queue() { stop(); }

bool decode_queue::submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    // Counted with the running jobs: a job just handed in is in line until a
    // free thread takes it, and must not count against the ones behind it.
    if (stopping_ || line_.size() + running_ >= capacity_) return false;
    line_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void decode_queue::stop() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(line_);
  }
  wake_.notify_all();
  for (auto& t : threads_)
    if (t.joinable()) t.join();
  // Destroyed here, outside the lock: a job's captures may answer or close a connection.
  dropped.clear();
}

void decode_queue::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !line_.empty(); });
      if (stopping_) return;
      job = std::move(line_.front());
      line_.pop_front();
      ++running_;
    }
    job();
    job = nullptr;  // its captures go before it stops counting
    std::lock_guard lock(mutex_);
    --running_;
  }
}

}  // namespace orbilo::media
