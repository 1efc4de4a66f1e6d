#pragma once
#include <chrono>
#include <string>

#include "media/bounded_child.hpp"
#include "media/thumbnail.hpp"

namespace orbilo::media {

struct thumbnail_result {
  enum class outcome {
    made,        // `data_url` holds the thumbnail
    unreadable,  // the picture did not decode within the limits: the user's to fix
    failed,      // the decoder could not run: the server's fault
  };
  outcome what = outcome::failed;
  std::string data_url;
};

// Turns outside picture bytes into the thumbnail as a data: address.
class thumbnailer {
 public:
  virtual ~thumbnailer() = default;
  virtual thumbnail_result make(const std::string& bytes, image_kind kind) const = 0;
  virtual bool decodes_in_this_process() const { return false; }
};

// The server's: every picture is decoded by a process of its own, the program
// `orbilo-thumbnailer`, under decoder_limits and a filter of system calls. A
// limit that stops the process holds for any decoder bug, known or not (an
// arithmetic-coded JPEG once kept libjpeg busy without end); in the server's
// process such a bug would hold a thread, its memory or its secrets.
class child_thumbnailer final : public thumbnailer {
 public:
  explicit child_thumbnailer(std::string program) : program_(std::move(program)) {}
  // The decoder is built and installed beside the server (and its tests):
  // its path there, which may not exist.
  static std::string beside_this_program();
  static bool is_installed(const std::string& program);
  thumbnail_result make(const std::string& bytes, image_kind kind) const override;

 private:
  std::string program_;
};

// Decodes in the calling process, without limits: only for fuzzing the
// request path, whose decoders have a fuzz target of their own.
class in_process_thumbnailer final : public thumbnailer {
 public:
  thumbnail_result make(const std::string& bytes, image_kind kind) const override;
  bool decodes_in_this_process() const override { return true; }
};

constexpr const char* thumbnailer_program = "orbilo-thumbnailer";

// The largest picture accepted (40 megapixels) decodes in under a second of
// CPU here; two seconds leave room for a slower machine and nothing for a
// picture made to keep the decoder busy.
// Memory: a 40-megapixel progressive JPEG holds ~250 MiB of coefficients,
// beside the libraries mapped into the process.
// Wall: a process that waits instead of computing uses no CPU time; on a
// busy machine two seconds of CPU take longer than two seconds.
// Output: a 128-pixel JPEG is a few KiB.
constexpr child_limits decoder_limits{2, 512ull * 1024 * 1024, std::chrono::seconds(5), 256 * 1024};

// Exit statuses of orbilo-thumbnailer besides 0 (the thumbnail is written).
constexpr int thumbnailer_unreadable = 1;
constexpr int thumbnailer_unusable = 2;  // wrong arguments, or it could not confine itself

// Each decode may take two seconds of a core and decoder_limits' memory: two
// at once leave the other cores to the threads answering requests, and a
// burst of uploads waits its turn behind them (about three rounds at worst)
// before it is told the server is busy.
constexpr int decodes_at_once = 2;
constexpr int decodes_waiting = 6;

}  // namespace orbilo::media
