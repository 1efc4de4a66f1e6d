// The server's decoder: orbilo-thumbnailer in a process of its own, found
// beside this test as it is beside the server.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "media/decoder_sandbox.hpp"
#include "media/thumbnailer.hpp"
#include "support/images.hpp"

using namespace orbilo::media;
using outcome = thumbnail_result::outcome;

TEST(ChildThumbnailer, MakesThumbnailsAndRefusesWhatDoesNotDecode) {
  auto program = child_thumbnailer::beside_this_program();
  ASSERT_TRUE(child_thumbnailer::is_installed(program)) << program << " is built beside the tests";
  child_thumbnailer pictures(program);
  struct row {
    const char* what;
    std::string bytes;
    image_kind kind;
    outcome expected;
  } rows[] = {
      {"png", orbilo::testing::encode_image(600, 300, "png"), image_kind::png, outcome::made},
      {"jpeg", orbilo::testing::encode_image(300, 600, "jpeg"), image_kind::jpeg, outcome::made},
      {"broken png", "\x89PNG\r\n\x1a\n broken", image_kind::png, outcome::unreadable},
      {"broken webp", std::string("RIFF\0\0\0\0WEBPVP8 ", 16), image_kind::webp, outcome::unreadable},
      {"not a picture", "hello", image_kind::unknown, outcome::unreadable},
  };
  for (auto& r : rows) {
    auto made = pictures.make(r.bytes, r.kind);
    EXPECT_EQ(made.what, r.expected) << r.what;
    if (r.expected == outcome::made) EXPECT_EQ(made.data_url.rfind("data:image/jpeg;base64,", 0), 0u) << r.what;
  }
  EXPECT_EQ(child_thumbnailer("/nonexistent/orbilo-thumbnailer").make(rows[0].bytes, image_kind::png).what, outcome::failed);
}

// In a child of this test: after confining itself a process still writes to
// what it holds, and nothing else works.
TEST(DecoderSandbox, LeavesOnlyTheOpenStreams) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!confine_to_open_streams()) ::_exit(10);
    if (::open("/etc/hostname", O_RDONLY) != -1 || errno != EPERM) ::_exit(11);
    if (::socket(AF_INET, SOCK_STREAM, 0) != -1 || errno != EPERM) ::_exit(12);
    if (::mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) != MAP_FAILED || errno != EPERM) ::_exit(13);
    if (::kill(::getppid(), 0) != -1 || errno != EPERM) ::_exit(14);
    if (::fork() != -1 || errno != EPERM) ::_exit(15);
    if (::mmap(nullptr, 1 << 20, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) == MAP_FAILED) ::_exit(16);
    ::_exit(::write(out[1], "ok", 2) == 2 ? 0 : 17);
  }
  ::close(out[1]);
  char said[3] = {};
  auto n = ::read(out[0], said, 2);
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that failed: exit status 10 + n";
  EXPECT_EQ(n, 2);
  EXPECT_STREQ(said, "ok");
}
