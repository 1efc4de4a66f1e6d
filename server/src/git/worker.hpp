#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

#include "domain/context.hpp"
#include "git/service.hpp"
#include "store/database.hpp"

namespace orbilo::git {

// Does the queued provider work in the background, one change at a time:
// bounded retries, and a post whose answer was lost is looked up before it
// is sent again. Work left over from an earlier run is picked up at start.
class worker {
 public:
  worker(const service& git, const settings& cfg, store::pool& pool, domain::change_notifier notify);
  ~worker();
  void start();
  void stop();
  void wake();

 private:
  void loop();
  bool run_one(store::database& db);

  const service& git_;
  const settings& cfg_;
  store::pool& pool_;
  domain::change_notifier notify_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stopping_ = false;
  bool woken_ = false;
  std::thread thread_;
};

}  // namespace orbilo::git
