#include "media/thumbnail.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <webp/decode.h>

#include <algorithm>
#include <memory>

#include "auth/crypto.hpp"

namespace orbilo::media {
namespace {

struct unref {
  void operator()(GdkPixbuf* p) const { g_object_unref(p); }
};
using pixbuf = std::unique_ptr<GdkPixbuf, unref>;

// Decoding bombs: refuse pictures whose pixel count would need a huge buffer.
constexpr long long max_pixels = 40'000'000;

// Huge pictures are scaled while they are decoded, so a small file with
// enormous dimensions never needs a huge buffer.
constexpr int decode_side_max = 1024;

void limit_size(GdkPixbufLoader* loader, gint w, gint h, gpointer) {
  int longest = std::max(w, h);
  if (longest <= decode_side_max) return;
  gdk_pixbuf_loader_set_size(loader, std::max(1, w * decode_side_max / longest),
                             std::max(1, h * decode_side_max / longest));
}

pixbuf decode_with_loader(const std::string& bytes, const char* type) {
  GError* error = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, &error);
  if (!loader) {
    g_clear_error(&error);
    return nullptr;
  }
  g_signal_connect(loader, "size-prepared", G_CALLBACK(limit_size), nullptr);
  bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error) &&
            gdk_pixbuf_loader_close(loader, &error);
  g_clear_error(&error);
  pixbuf out;
  if (ok) {
    if (GdkPixbuf* p = gdk_pixbuf_loader_get_pixbuf(loader)) out.reset(GDK_PIXBUF(g_object_ref(p)));
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return out;
}

void free_webp(guchar* pixels, gpointer) { WebPFree(pixels); }

pixbuf decode_webp(const std::string& bytes) {
  int w = 0, h = 0;
  auto data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (!WebPGetInfo(data, bytes.size(), &w, &h) || static_cast<long long>(w) * h > max_pixels) return nullptr;
  uint8_t* rgba = WebPDecodeRGBA(data, bytes.size(), &w, &h);
  if (!rgba) return nullptr;
  return pixbuf(gdk_pixbuf_new_from_data(rgba, GDK_COLORSPACE_RGB, TRUE, 8, w, h, w * 4, free_webp, nullptr));
}

}  // namespace

image_kind sniff_image(const std::string& bytes) {
  if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return image_kind::png;
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xff\xd8\xff") == 0) return image_kind::jpeg;
  if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WEBP") == 0)
    return image_kind::webp;
  return image_kind::unknown;
}

std::optional<std::string> thumbnail_data_url(const std::string& bytes, image_kind kind) {
  pixbuf source;
  if (kind == image_kind::webp) source = decode_webp(bytes);
  else if (kind == image_kind::png) source = decode_with_loader(bytes, "png");
  else if (kind == image_kind::jpeg) source = decode_with_loader(bytes, "jpeg");
  if (!source) return std::nullopt;

  int w = gdk_pixbuf_get_width(source.get()), h = gdk_pixbuf_get_height(source.get());
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > max_pixels) return std::nullopt;
  // Centre square crop, then scale, onto white so transparency looks right in a JPEG.
  int side = std::min(w, h);
  pixbuf square(gdk_pixbuf_new_subpixbuf(source.get(), (w - side) / 2, (h - side) / 2, side, side));
  int out_side = std::min(side, thumbnail_size);
  pixbuf scaled(gdk_pixbuf_composite_color_simple(square.get(), out_side, out_side, GDK_INTERP_BILINEAR, 255, 8,
                                                  0xffffffff, 0xffffffff));
  if (!scaled) return std::nullopt;
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  if (!gdk_pixbuf_save_to_buffer(scaled.get(), &buffer, &size, "jpeg", &error, "quality", "85", nullptr)) {
    g_clear_error(&error);
    return std::nullopt;
  }
  std::string jpeg(buffer, size);
  g_free(buffer);
  return "data:image/jpeg;base64," + auth::base64(jpeg);
}

}  // namespace orbilo::media
