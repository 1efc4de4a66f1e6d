#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

#include "cluster/relay.hpp"
#include "domain/context.hpp"
#include "git/service.hpp"
#include "store/database.hpp"

namespace orbilo::git {

// Does the queued provider work in the background, one change at a time:
// bounded retries, and a post whose answer was lost is looked up before it
// is sent again. Work left over from an earlier run is picked up at start.
//
// Of all the servers on one database, one worker works at a time: the one
// that holds the worker lock, which its server's connection keeps until it
// ends. When that server stops or dies, another worker takes the lock over,
// along with whatever was left mid-post.
class worker {
 public:
  worker(const service& git, const settings& cfg, store::pool& pool, const cluster::relay* relay);
  ~worker();
  void start();
  void stop();
  void wake();

 private:
  void loop();
  bool run_one(store::database& db, bool sent_settled);

  const service& git_;
  const settings& cfg_;
  store::pool& pool_;
  const cluster::relay* relay_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stopping_ = false;
  bool woken_ = false;
  std::thread thread_;
};

}  // namespace orbilo::git
