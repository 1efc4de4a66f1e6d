// A child process under limits: whatever it does, it ends within them, gets
// nothing of the parent beyond its input, and the parent carries on.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "media/bounded_child.hpp"

using namespace orbilo::media;
using namespace std::chrono_literals;
using ending = child_result::ending;

namespace {

std::string stand_in() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "orbilo_child_stand_in").string();
}

// Generous everywhere but where a case sets its own.
constexpr child_limits roomy{10, 256ull << 20, 20s, 8 << 20};

child_result run(const std::string& mode, const std::string& input = {}, child_limits limits = roomy) {
  return run_bounded({stand_in(), mode}, input, limits);
}

}  // namespace

TEST(BoundedChild, PassesInputAndOutputBothWays) {
  // More than the socket buffers hold, so sending and reading must interleave.
  std::string input(3 << 20, '\0');
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>(i * 7);
  auto r = run("echo", input);
  EXPECT_EQ(r.how, ending::exited);
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.output == input);
}

TEST(BoundedChild, EndsAChildAtEachLimit) {
  struct row {
    const char* mode;
    child_limits limits;
    ending how;
    int code;
  } rows[] = {
      {"spin", {1, 256ull << 20, 20s, 1024}, ending::stopped, SIGXCPU},
      {"wait", {10, 256ull << 20, 300ms, 1024}, ending::stopped, SIGKILL},
      {"flood", {10, 256ull << 20, 20s, 64 * 1024}, ending::stopped, SIGKILL},
      {"eat", {10, 256ull << 20, 20s, 1024}, ending::exited, 3},  // the allocation is refused
  };
  for (auto& r : rows) {
    auto result = run(r.mode, {}, r.limits);
    EXPECT_EQ(result.how, r.how) << r.mode;
    EXPECT_EQ(result.code, r.code) << r.mode;
    EXPECT_LE(result.output.size(), r.limits.output_max) << r.mode;
  }
}

TEST(BoundedChild, GetsNothingOfTheParentButItsInput) {
  // A descriptor without close-on-exec and a secret in the environment, as a
  // server holds its sockets, database and settings.
  int kept = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(kept, 0);
  ASSERT_EQ(::dup2(kept, 50), 50);
  ::setenv("ORBILO_LIVE_SECRET", "not-for-decoders", 1);
  auto r = run("report");
  ::close(50);
  ::close(kept);
  ::unsetenv("ORBILO_LIVE_SECRET");
  EXPECT_EQ(r.how, ending::exited);
  EXPECT_EQ(r.output, "descriptors:\nenvironment:\nfolder: /\n");
}

TEST(BoundedChild, SurvivesAChildThatIgnoresItsInputOrCannotStart) {
  // The child is gone before the input is sent: no SIGPIPE ends this process.
  auto quits = run("no such mode", std::string(4 << 20, 'x'));
  EXPECT_EQ(quits.how, ending::exited);
  EXPECT_EQ(quits.code, 2);

  auto missing = run_bounded({"/nonexistent/decoder", "png"}, "x", roomy);
  EXPECT_EQ(missing.how, ending::not_started);
  EXPECT_EQ(missing.code, ENOENT);
}
