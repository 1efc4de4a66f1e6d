#pragma once
// Real pictures for tests, encoded by gdk-pixbuf.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string>

namespace orbilo::testing {

// A `w` x `h` picture of one colour in `type` ("png", "jpeg").
inline std::string encode_image(int w, int h, const char* type) {
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
  gdk_pixbuf_fill(p, 0x3388ccff);
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(p, &buffer, &size, type, nullptr, nullptr);
  std::string out(buffer, size);
  g_free(buffer);
  g_object_unref(p);
  return out;
}

}  // namespace orbilo::testing
