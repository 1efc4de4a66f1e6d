// A child process that misbehaves on request, to check the limits a bounded
// child runs under: orbilo_child_stand_in MODE.
//   echo    copies its input to its output
//   spin    computes forever
//   eat     asks for 1 GiB at once; exits 3 when that is refused
//   wait    waits forever, using no CPU
//   flood   writes without end
//   report  writes what it was given: open descriptors past 2, environment, folder
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

void write_all(const std::string& s) {
  std::size_t at = 0;
  while (at < s.size()) {
    auto n = ::write(1, s.data() + at, s.size() - at);
    if (n <= 0) std::_Exit(4);
    at += static_cast<std::size_t>(n);
  }
}

// The limits are put on the child after it starts, before its input is sent:
// like the decoder, it misbehaves only once it has read its input.
void read_input() {
  char buffer[4096];
  while (::read(0, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "spin" || mode == "eat" || mode == "flood") read_input();
  if (mode == "echo") {
    char buffer[65536];
    for (ssize_t n; (n = ::read(0, buffer, sizeof buffer)) > 0;) write_all(std::string(buffer, static_cast<std::size_t>(n)));
    return 0;
  }
  if (mode == "spin") {
    for (;;) __asm__ volatile("" ::: "memory");  // not optimised away
  }
  if (mode == "eat") {
    auto* p = static_cast<char*>(std::malloc(std::size_t{1} << 30));
    if (!p) return 3;
    std::memset(p, 1, std::size_t{1} << 30);
    return 0;
  }
  if (mode == "wait") {
    for (;;) ::pause();
  }
  if (mode == "flood") {
    std::string line(4096, 'x');
    for (;;) write_all(line);
  }
  if (mode == "report") {
    std::string out = "descriptors:";
    for (int fd = 3; fd < 1024; ++fd)
      if (::fcntl(fd, F_GETFD) != -1) out += " " + std::to_string(fd);
    out += "\nenvironment:";
    for (char** e = environ; *e; ++e) out += std::string(" ") + *e;
    char folder[4096] = {};
    out += std::string("\nfolder: ") + (::getcwd(folder, sizeof folder) ? folder : "?") + "\n";
    write_all(out);
    return 0;
  }
  return 2;
}
