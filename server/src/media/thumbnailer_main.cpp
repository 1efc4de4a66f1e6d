// orbilo-thumbnailer KIND (png, jpeg or webp): reads a picture on standard
// input and writes its thumbnail, a JPEG, on standard output. The server runs
// one for each picture it decodes (media/thumbnailer.cpp), with limits of time
// and memory, so that whatever a decoder does with the bytes costs one
// short-lived process and never the server.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "media/decoder_sandbox.hpp"
#include "media/thumbnail.hpp"
#include "media/thumbnailer.hpp"

namespace {

using namespace orbilo::media;

std::string encode(GdkPixbuf* p, const char* type) {
  gchar* buffer = nullptr;
  gsize size = 0;
  std::string out;
  if (gdk_pixbuf_save_to_buffer(p, &buffer, &size, type, nullptr, nullptr)) out.assign(buffer, size);
  g_free(buffer);
  return out;
}

// gdk-pixbuf loads its PNG and JPEG modules from disk on first use; after the
// filter nothing can be opened, so a tiny picture of each goes through first.
bool load_decoders() {
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 2, 2);
  if (!p) return false;
  gdk_pixbuf_fill(p, 0x808080ff);
  auto png = encode(p, "png"), jpeg = encode(p, "jpeg");
  g_object_unref(p);
  return thumbnail_jpeg(png, image_kind::png) && thumbnail_jpeg(jpeg, image_kind::jpeg);
}

bool read_all(int fd, std::string& out) {
  char buffer[64 * 1024];
  for (;;) {
    auto n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    auto n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return thumbnailer_unusable;
  auto kind = std::strcmp(argv[1], "png") == 0    ? image_kind::png
              : std::strcmp(argv[1], "jpeg") == 0 ? image_kind::jpeg
              : std::strcmp(argv[1], "webp") == 0 ? image_kind::webp
                                                  : image_kind::unknown;
  if (kind == image_kind::unknown || !load_decoders() || !confine_to_open_streams()) return thumbnailer_unusable;
  std::string bytes;
  if (!read_all(STDIN_FILENO, bytes)) return thumbnailer_unusable;
  auto jpeg = thumbnail_jpeg(bytes, kind);
  if (!jpeg) return thumbnailer_unreadable;
  return write_all(STDOUT_FILENO, *jpeg) ? 0 : thumbnailer_unusable;
}
