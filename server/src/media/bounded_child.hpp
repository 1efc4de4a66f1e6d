#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orbilo::media {

// What a child process may spend before it is stopped.
struct child_limits {
  int cpu_seconds;                  // RLIMIT_CPU: SIGXCPU, then SIGKILL a second later
  std::uint64_t memory_bytes;       // RLIMIT_AS: allocations past it fail
  std::chrono::milliseconds wall;   // killed past it, also when it spends no CPU
  std::size_t output_max;           // killed when it writes more
};

struct child_result {
  enum class ending {
    exited,       // `code` is its exit status
    stopped,      // ended by a signal (`code`): its limits, a crash, or killed here
    not_started,  // `code` is the errno
  };
  ending how = ending::not_started;
  int code = 0;
  std::string output;
};

// Runs `argv` (argv[0] a full path) with `input` on its standard input and
// returns what it wrote to its standard output. The child gets nothing else
// of this process: no other descriptor (its standard error is /dev/null), an
// empty environment, "/" as its folder, default signal handling. Its limits
// are in force before it is sent the first byte of input. Blocks the calling
// thread until the child has ended and been reaped.
child_result run_bounded(const std::vector<std::string>& argv, const std::string& input, const child_limits& limits);

}  // namespace orbilo::media
