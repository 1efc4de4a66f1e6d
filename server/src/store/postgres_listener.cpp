#include "store/postgres_listener.hpp"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "store/database.hpp"

namespace orbilo::store {
namespace {

// A database that is away is asked again after this, doubling up to the cap.
constexpr int first_retry_ms = 100;
constexpr int longest_retry_ms = 2000;
// A connection whose peer vanished without a word (a machine gone) is noticed
// within about idle + interval × count seconds.
const char* const keepalive_idle = "5";
const char* const keepalive_interval = "2";
const char* const keepalive_count = "3";
constexpr const char* connect_timeout_seconds = "10";

std::string trimmed(const char* message) {
  std::string out = message ? message : "";
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace

postgres_listener::postgres_listener(std::string url, std::string channel, heard_fn heard, joined_fn joined)
    : url_(std::move(url)), channel_(std::move(channel)), heard_(std::move(heard)), joined_(std::move(joined)) {
  wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

postgres_listener::~postgres_listener() {
  stop();
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

void postgres_listener::start() {
  auto* conn = open_listening(true);
  thread_ = std::thread([this, conn] { run(conn); });
}

void postgres_listener::stop() {
  stopping_ = true;
  std::uint64_t one = 1;
  if (wake_fd_ >= 0 && ::write(wake_fd_, &one, sizeof one) < 0) {
  }
  if (thread_.joinable()) thread_.join();
}

// A connection that listens, or null (or, at start, an error) when the
// database cannot be reached now.
PGconn* postgres_listener::open_listening(bool at_start) {
  const char* keys[] = {"connect_timeout", "application_name", "keepalives", "keepalives_idle", "keepalives_interval",
                        "keepalives_count", "dbname", nullptr};
  auto name = "orbilo-server " + std::to_string(::getpid()) + " notices";
  const char* values[] = {connect_timeout_seconds, name.c_str(), "1", keepalive_idle, keepalive_interval,
                          keepalive_count, url_.c_str(), nullptr};
  PGconn* conn = PQconnectdbParams(keys, values, 1);
  std::string problem;
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    problem = conn ? trimmed(PQerrorMessage(conn)) : "out of memory";
  } else {
    // The channel is our own constant; LISTEN takes no bound values.
    PGresult* r = PQexec(conn, ("LISTEN " + channel_).c_str());
    if (PQresultStatus(r) != PGRES_COMMAND_OK) problem = trimmed(PQresultErrorMessage(r));
    PQclear(r);
  }
  if (problem.empty() && PQsetnonblocking(conn, 1) != 0) problem = trimmed(PQerrorMessage(conn));
  if (problem.empty()) return conn;
  if (conn) PQfinish(conn);
  if (at_start) throw db_error("PostgreSQL listener: " + problem, fault::busy);
  return nullptr;
}

void postgres_listener::run(PGconn* conn) {
  bool first = true;
  int retry_ms = first_retry_ms;
  std::string last_problem;
  while (!stopping_) {
    if (!conn) conn = open_listening(false);
    if (!conn) {
      if (!pause(retry_ms)) break;
      retry_ms = std::min(retry_ms * 2, longest_retry_ms);
      continue;
    }
    retry_ms = first_retry_ms;
    listening_ = true;
    if (joined_) joined_(!first);
    first = false;
    bool kept = hear(conn);
    listening_ = false;
    if (!kept && !stopping_) std::cerr << "orbilo-server: the notice connection was lost: " << trimmed(PQerrorMessage(conn))
                                       << "; listening again\n";
    PQfinish(conn);
    conn = nullptr;
  }
  if (conn) PQfinish(conn);
}

// Hands on every notice until the connection is lost (false) or the listener stops.
bool postgres_listener::hear(PGconn* conn) {
  pollfd fds[2] = {{PQsocket(conn), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  while (!stopping_) {
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return false;
    if (fds[1].revents) return true;
    if (!fds[0].revents) continue;
    if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK) return false;
    while (PGnotify* n = PQnotifies(conn)) {
      std::string payload = n->extra ? n->extra : "";
      PQfreemem(n);
      if (heard_) heard_(payload);
    }
  }
  return true;
}

// Waits, unless told to stop meanwhile (false).
bool postgres_listener::pause(int milliseconds) {
  pollfd wake{wake_fd_, POLLIN, 0};
  ::poll(&wake, 1, milliseconds);
  return !stopping_;
}

}  // namespace orbilo::store
