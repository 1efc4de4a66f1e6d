#include "media/bounded_child.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace orbilo::media {
namespace {

using clock = std::chrono::steady_clock;

// One send or receive at most; the socket buffers are smaller anyway.
constexpr std::size_t io_chunk = 64 * 1024;

class descriptor {
 public:
  explicit descriptor(int fd = -1) : fd_(fd) {}
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  ~descriptor() { reset(); }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

struct spawn_setup {
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attributes;
  spawn_setup() {
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attributes);
  }
  ~spawn_setup() {
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
  }
};

// The server blocks or ignores some signals (SIGPIPE, those asio waits on);
// the child starts with none blocked and every one at its default, so that
// SIGXCPU ends it.
bool prepare(spawn_setup& s, int child_end) {
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  return posix_spawn_file_actions_adddup2(&s.files, child_end, STDIN_FILENO) == 0 &&
         posix_spawn_file_actions_adddup2(&s.files, child_end, STDOUT_FILENO) == 0 &&
         posix_spawn_file_actions_addopen(&s.files, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
         posix_spawn_file_actions_addclosefrom_np(&s.files, STDERR_FILENO + 1) == 0 &&
         posix_spawn_file_actions_addchdir_np(&s.files, "/") == 0 &&
         posix_spawnattr_setsigmask(&s.attributes, &none) == 0 &&
         posix_spawnattr_setsigdefault(&s.attributes, &all) == 0 &&
         posix_spawnattr_setflags(&s.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID) == 0;
}

bool apply_limits(pid_t pid, const child_limits& limits) {
  auto cpu = static_cast<rlim_t>(limits.cpu_seconds);
  rlimit cpu_limit{cpu, cpu + 1};
  rlimit memory_limit{limits.memory_bytes, limits.memory_bytes};
  rlimit nothing{0, 0};  // no core dumps, no files written
  return prlimit(pid, RLIMIT_CPU, &cpu_limit, nullptr) == 0 && prlimit(pid, RLIMIT_AS, &memory_limit, nullptr) == 0 &&
         prlimit(pid, RLIMIT_CORE, &nothing, nullptr) == 0 && prlimit(pid, RLIMIT_FSIZE, &nothing, nullptr) == 0;
}

int milliseconds_until(clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Sends the input and reads the output until the child closes it; false when
// the child must be killed (over its time or output).
bool exchange(int socket, const std::string& input, const child_limits& limits, clock::time_point deadline,
              std::string& output) {
  std::size_t sent = 0;
  bool sending = true;
  char buffer[io_chunk];
  for (;;) {
    if (sending && sent == input.size()) {
      ::shutdown(socket, SHUT_WR);  // the child reads to the end of its input
      sending = false;
    }
    pollfd p{socket, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0};
    int wait = milliseconds_until(deadline);
    if (wait == 0) return false;
    int ready = ::poll(&p, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    if (sending && (p.revents & POLLOUT)) {
      auto n = ::send(socket, input.data() + sent, std::min(io_chunk, input.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) sent += static_cast<std::size_t>(n);
      else if (n < 0 && errno != EAGAIN && errno != EINTR) sending = false;  // it stopped reading
    }
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
      auto n = ::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0) return true;
      if (n > 0) {
        auto room = limits.output_max - output.size();
        output.append(buffer, std::min(room, static_cast<std::size_t>(n)));
        if (static_cast<std::size_t>(n) > room) return false;
      } else if (errno != EAGAIN && errno != EINTR) {
        return true;
      }
    }
  }
}

// Waits for the child to end by itself until the deadline; false when it did not.
bool await_end(int pidfd, clock::time_point deadline) {
  if (pidfd < 0) return true;  // without a pidfd (before Linux 5.3) the CPU limit alone ends it
  for (;;) {
    pollfd p{pidfd, POLLIN, 0};
    int ready = ::poll(&p, 1, milliseconds_until(deadline));
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

}  // namespace

child_result run_bounded(const std::vector<std::string>& argv, const std::string& input, const child_limits& limits) {
  child_result result;
  auto deadline = clock::now() + limits.wall;
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    result.code = errno;
    return result;
  }
  descriptor ours(pair[0]), theirs(pair[1]);

  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  char* no_environment[] = {nullptr};
  spawn_setup setup;
  if (!prepare(setup, theirs.get())) {
    result.code = EINVAL;
    return result;
  }
  pid_t pid = -1;
  if (int error = posix_spawn(&pid, args[0], &setup.files, &setup.attributes, args.data(), no_environment)) {
    result.code = error;
    return result;
  }
  theirs.reset();
  // Called directly: glibc 2.36's <sys/pidfd.h> cannot be included from C++.
  descriptor pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

  auto reap = [pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  };
  if (!apply_limits(pid, limits)) {
    result.code = errno;
    ::kill(pid, SIGKILL);
    reap();
    return result;
  }
  if (!exchange(ours.get(), input, limits, deadline, result.output) || !await_end(pidfd.get(), deadline))
    ::kill(pid, SIGKILL);
  int status = reap();
  if (WIFEXITED(status)) {
    result.how = child_result::ending::exited;
    result.code = WEXITSTATUS(status);
  } else {
    result.how = child_result::ending::stopped;
    result.code = WIFSIGNALED(status) ? WTERMSIG(status) : SIGKILL;
  }
  return result;
}

}  // namespace orbilo::media
