#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

typedef struct pg_conn PGconn;

namespace orbilo::store {

// Hears PostgreSQL's NOTIFY on one channel, on a connection of its own and a
// thread of its own, and opens the connection again whenever it is lost.
// Notices sent while no connection listened are lost: `joined` is told when
// listening starts again after such a gap, so that its owner can catch up.
class postgres_listener {
 public:
  using heard_fn = std::function<void(std::string_view payload)>;
  using joined_fn = std::function<void(bool after_gap)>;

  postgres_listener(std::string url, std::string channel, heard_fn heard, joined_fn joined);
  ~postgres_listener();
  postgres_listener(const postgres_listener&) = delete;

  // Listens before it returns, so that no notice committed from then on is
  // missed; throws db_error when the database cannot be reached.
  void start();
  void stop();
  bool listening() const { return listening_.load(); }

 private:
  PGconn* open_listening(bool at_start);
  void run(PGconn* conn);
  bool hear(PGconn* conn);
  bool pause(int milliseconds);

  std::string url_;
  std::string channel_;
  heard_fn heard_;
  joined_fn joined_;
  int wake_fd_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> listening_{false};
  std::thread thread_;
};

}  // namespace orbilo::store
