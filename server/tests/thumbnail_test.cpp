#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include "auth/crypto.hpp"
#include "media/thumbnail.hpp"

using namespace orbilo::media;

namespace {

std::string encode(int w, int h, const char* type) {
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

}  // namespace

TEST(Thumbnail, SniffsByContentNotName) {
  EXPECT_EQ(sniff_image(encode(4, 4, "png")), image_kind::png);
  EXPECT_EQ(sniff_image(encode(4, 4, "jpeg")), image_kind::jpeg);
  EXPECT_EQ(sniff_image(std::string("RIFF\0\0\0\0WEBPVP8 ", 16)), image_kind::webp);
  EXPECT_EQ(sniff_image("GIF89a......"), image_kind::unknown);
  EXPECT_EQ(sniff_image("<svg xmlns=...>"), image_kind::unknown);
}

TEST(Thumbnail, MakesASmallSquareJpegDataAddress) {
  auto url = thumbnail_data_url(encode(600, 300, "png"), image_kind::png);
  ASSERT_TRUE(url);
  ASSERT_EQ(url->rfind("data:image/jpeg;base64,", 0), 0u);
  EXPECT_LT(url->size(), 20000u);
}

TEST(Thumbnail, RefusesBytesThatDoNotDecode) {
  EXPECT_FALSE(thumbnail_data_url("\x89PNG\r\n\x1a\n broken", image_kind::png));
  EXPECT_FALSE(thumbnail_data_url(std::string("RIFF\0\0\0\0WEBPVP8 ", 16), image_kind::webp));
}
