#include "media/thumbnail.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <webp/decode.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "media/image_size.hpp"
#include "media/jpeg_layout.hpp"

namespace orbilo::media {
namespace {

struct unref {
  void operator()(GdkPixbuf* p) const { g_object_unref(p); }
};
using pixbuf = std::unique_ptr<GdkPixbuf, unref>;

// Large photos are scaled while they are decoded, so they never need a full-size buffer.
constexpr int decode_side_max = 1024;

// Fed in pieces so that a refusal in size-prepared stops the decoding early.
constexpr std::size_t loader_chunk = 64 * 1024;

// The header was checked before decoding; this catches a loader that reads
// other dimensions than the header reader did.
void limit_size(GdkPixbufLoader* loader, gint w, gint h, gpointer refused) {
  if (static_cast<long long>(w) * h > max_pixels) {
    *static_cast<bool*>(refused) = true;
    gdk_pixbuf_loader_set_size(loader, 1, 1);
    return;
  }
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
  bool refused = false;
  g_signal_connect(loader, "size-prepared", G_CALLBACK(limit_size), &refused);
  bool ok = true;
  for (std::size_t at = 0; ok && !refused && at < bytes.size(); at += loader_chunk) {
    auto n = std::min(loader_chunk, bytes.size() - at);
    ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data() + at), n, &error);
  }
  g_clear_error(&error);
  ok = ok && !refused && gdk_pixbuf_loader_close(loader, &error);
  g_clear_error(&error);
  pixbuf out;
  if (ok) {
    // Phones store photos sideways and say so in EXIF; the thumbnail drops
    // that metadata, so the rotation is applied to the pixels instead.
    if (GdkPixbuf* p = gdk_pixbuf_loader_get_pixbuf(loader)) out.reset(gdk_pixbuf_apply_embedded_orientation(p));
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return out;
}

pixbuf decode_webp(const std::string& bytes) {
  auto data = reinterpret_cast<const uint8_t*>(bytes.data());
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config) || WebPGetFeatures(data, bytes.size(), &config.input) != VP8_STATUS_OK)
    return nullptr;
  int w = config.input.width, h = config.input.height;
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > max_pixels) return nullptr;
  if (int longest = std::max(w, h); longest > decode_side_max) {
    config.options.use_scaling = 1;
    config.options.scaled_width = std::max(1, w * decode_side_max / longest);
    config.options.scaled_height = std::max(1, h * decode_side_max / longest);
  }
  config.output.colorspace = MODE_RGBA;
  if (WebPDecode(data, bytes.size(), &config) != VP8_STATUS_OK) return nullptr;
  const auto& out = config.output;
  pixbuf copy(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, out.width, out.height));
  if (copy) {
    int stride = gdk_pixbuf_get_rowstride(copy.get());
    guchar* pixels = gdk_pixbuf_get_pixels(copy.get());
    for (int y = 0; y < out.height; ++y)
      std::memcpy(pixels + static_cast<std::size_t>(y) * stride, out.u.RGBA.rgba + static_cast<std::size_t>(y) * out.u.RGBA.stride,
                  static_cast<std::size_t>(out.width) * 4);
  }
  WebPFreeDecBuffer(&config.output);
  return copy;
}

}  // namespace

image_kind sniff_image(const std::string& bytes) {
  if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return image_kind::png;
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xff\xd8\xff") == 0) return image_kind::jpeg;
  if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WEBP") == 0)
    return image_kind::webp;
  return image_kind::unknown;
}

std::optional<std::string> thumbnail_jpeg(const std::string& bytes, image_kind kind) {
  auto declared = read_image_size(bytes, kind);
  if (!declared || declared->pixels() > max_pixels) return std::nullopt;
  if (kind == image_kind::jpeg && !is_common_jpeg(bytes)) return std::nullopt;
  pixbuf source;
  if (kind == image_kind::webp) source = decode_webp(bytes);
  else if (kind == image_kind::png) source = decode_with_loader(bytes, "png");
  else if (kind == image_kind::jpeg) source = decode_with_loader(bytes, "jpeg");
  if (!source) return std::nullopt;

  int w = gdk_pixbuf_get_width(source.get()), h = gdk_pixbuf_get_height(source.get());
  if (w <= 0 || h <= 0) return std::nullopt;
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
  return jpeg;
}

std::string jpeg_data_url(const std::string& jpeg) {
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(jpeg.data()), jpeg.size());
  std::string url = std::string("data:image/jpeg;base64,") + text;
  g_free(text);
  return url;
}

std::optional<std::string> thumbnail_data_url(const std::string& bytes, image_kind kind) {
  auto jpeg = thumbnail_jpeg(bytes, kind);
  if (!jpeg) return std::nullopt;
  return jpeg_data_url(*jpeg);
}

}  // namespace orbilo::media
