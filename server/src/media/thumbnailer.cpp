#include "media/thumbnailer.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>

#include "net/log_throttle.hpp"

namespace orbilo::media {
namespace {

const char* kind_name(image_kind kind) {
  switch (kind) {
    case image_kind::png: return "png";
    case image_kind::jpeg: return "jpeg";
    case image_kind::webp: return "webp";
    default: return nullptr;
  }
}

// Pictures made to stop the decoder can come as fast as the decoders free up.
void note(const std::string& line) {
  using namespace std::chrono_literals;
  static net::log_throttle throttle(1s);
  auto held = throttle.admit(net::log_throttle::clock::now());
  if (!held) return;
  std::cerr << "orbilo-server: " << line;
  if (*held) std::cerr << " (" << *held << " more like it not shown)";
  std::cerr << "\n";
}

std::string signal_name(int signal) {
  if (signal == SIGXCPU) return "its CPU time ran out";
  if (signal == SIGKILL) return "it was stopped at its time or output limit";
  return std::string("signal ") + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

}  // namespace

std::string child_thumbnailer::beside_this_program() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path() / thumbnailer_program).string();
}

bool child_thumbnailer::is_installed(const std::string& program) {
  return program.starts_with("/") && ::access(program.c_str(), X_OK) == 0;
}

thumbnail_result child_thumbnailer::make(const std::string& bytes, image_kind kind) const {
  using outcome = thumbnail_result::outcome;
  auto name = kind_name(kind);
  if (!name) return {outcome::unreadable, {}};
  auto run = run_bounded({program_, name}, bytes, decoder_limits);
  using ending = child_result::ending;
  if (run.how == ending::not_started) {
    note("the picture decoder " + program_ + " could not start: " + std::strerror(run.code));
    return {outcome::failed, {}};
  }
  if (run.how == ending::stopped) {
    note("a picture's decoder was stopped: " + signal_name(run.code));
    return {outcome::unreadable, {}};
  }
  if (run.code == thumbnailer_unreadable) return {outcome::unreadable, {}};
  // Whatever the process wrote is shown to others only if it is a JPEG.
  if (run.code != 0 || sniff_image(run.output) != image_kind::jpeg) {
    note("the picture decoder " + program_ + " ended with status " + std::to_string(run.code));
    return {outcome::failed, {}};
  }
  return {outcome::made, jpeg_data_url(run.output)};
}

thumbnail_result in_process_thumbnailer::make(const std::string& bytes, image_kind kind) const {
  auto jpeg = thumbnail_jpeg(bytes, kind);
  if (!jpeg) return {thumbnail_result::outcome::unreadable, {}};
  return {thumbnail_result::outcome::made, jpeg_data_url(*jpeg)};
}

}  // namespace orbilo::media
