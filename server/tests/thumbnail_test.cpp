/*
 * Checks how picture bytes are recognised, measured and turned into a JPEG data URL. Real pictures
 * come from the shared encoder, while damaged or huge ones are put together byte by byte, so a
 * header can declare any size without pixels behind it. Measuring looks at the declared size
 * alone; making a thumbnail must also decode the bytes, and gives no value when it refuses them.
 */
#include <gtest/gtest.h>

#include "auth/crypto.hpp"
#include "media/image_size.hpp"
#include "media/thumbnail.hpp"
#include "support/images.hpp"

using namespace orbilo::media;

namespace {
std::string encode(int w, int h, const char* type) { return orbilo::testing::encode_image(w, h, type); }
}  // namespace

TEST(Thumbnail, SniffsByContentNotName) {
  EXPECT_EQ(sniff_image(encode(4, 4, "png")), image_kind::png);
  EXPECT_EQ(sniff_image(encode(4, 4, "jpeg")), image_kind::jpeg);
  // The explicit length keeps the zero bytes; built from the bare literal, the string would end
  // after "RIFF".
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
  // The PNG signature is intact, so recognising the type is not enough to reject these bytes.
  EXPECT_FALSE(thumbnail_data_url("\x89PNG\r\n\x1a\n broken", image_kind::png));
  EXPECT_FALSE(thumbnail_data_url(std::string("RIFF\0\0\0\0WEBPVP8 ", 16), image_kind::webp));
}

namespace {

std::string be32(unsigned v) {
  // PNG stores numbers with the highest byte first: 300 becomes 00 00 01 2C.
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// Only a header: the dimensions are all that is read before a bomb is refused.
std::string png_header(unsigned w, unsigned h) {
  // The 13 is the length of the IHDR data: four bytes of width, four of height and the five at the
  // end.
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + std::string("\x08\x02\0\0\0", 5);
}

// An APP1 segment right after SOI, as cameras write EXIF.
std::string with_app1(const std::string& jpeg, const std::string& payload) {
  // A JPEG segment's length counts its own two bytes, so a 15-byte payload is written as 17. With
  // two bytes for the length, a payload can be at most 65533 bytes.
  auto length = payload.size() + 2;
  std::string segment = "\xff\xe1";
  segment += static_cast<char>(length >> 8);
  segment += static_cast<char>(length & 0xff);
  return jpeg.substr(0, 2) + segment + payload + jpeg.substr(2);
}

}  // namespace

TEST(ImageSize, ReadsTheDeclaredDimensionsWithoutDecoding) {
  // A frame header inside EXIF (an embedded thumbnail) must not be taken for the picture's.
  auto fake_frame = std::string("Exif\0\0\xff\xc0\0\x11\x08\x00\x10\x00\x10", 15);
  // The frame hidden in the EXIF row declares 16 x 16, so a reader that searched for the marker
  // instead of stepping over segments would miss 64 x 48. Cutting the PNG at 20 bytes leaves its
  // width whole and its height gone. The broken JPEG segment claims length 1, less than the length
  // field itself. Sides are long long so that 0xfdfffffd stays positive.
  struct row {
    const char* what;
    std::string bytes;
    image_kind kind;
    long long w, h;  // 0: no size
  } rows[] = {
      {"png", encode(300, 200, "png"), image_kind::png, 300, 200},
      {"png header only", png_header(20000, 20000), image_kind::png, 20000, 20000},
      {"png without IHDR", std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IDAT" + be32(5) + be32(5), image_kind::png, 0, 0},
      {"png of zero width", png_header(0, 10), image_kind::png, 0, 0},
      {"png of PNG's largest sides", png_header(0x7fffffff, 0x7fffffff), image_kind::png, 0x7fffffff, 0x7fffffff},
      {"png past PNG's largest side", png_header(0xfdfffffd, 0xfcfaffff), image_kind::png, 0, 0},
      {"truncated png", png_header(10, 10).substr(0, 20), image_kind::png, 0, 0},
      {"jpeg", encode(320, 240, "jpeg"), image_kind::jpeg, 320, 240},
      {"jpeg with exif", with_app1(encode(64, 48, "jpeg"), fake_frame), image_kind::jpeg, 64, 48},
      {"jpeg cut before its frame", encode(64, 48, "jpeg").substr(0, 20), image_kind::jpeg, 0, 0},
      {"jpeg with a broken segment", std::string("\xff\xd8\xff\xe0\x00\x01", 6), image_kind::jpeg, 0, 0},
      {"not a jpeg", std::string("\xff\xd8\xff<svg/>", 9), image_kind::jpeg, 0, 0},
      {"broken webp", std::string("RIFF\0\0\0\0WEBPVP8 ", 16), image_kind::webp, 0, 0},
  };
  for (auto& r : rows) {
    auto size = read_image_size(r.bytes, r.kind);
    if (r.w == 0) {
      EXPECT_FALSE(size) << r.what;
    } else {
      // ASSERT leaves the test here, before the lines below would read an empty value.
      ASSERT_TRUE(size) << r.what;
      EXPECT_EQ(size->width, r.w) << r.what;
      EXPECT_EQ(size->height, r.h) << r.what;
    }
  }
}

TEST(Thumbnail, RefusesTooManyPixelsBeforeDecoding) {
  // These headers declare 400 million, 40,000,001 and about 4.6e18 pixels. The last product
  // overflows 32 bits but still fits a signed 64-bit number.
  EXPECT_FALSE(thumbnail_data_url(png_header(20000, 20000), image_kind::png));
  EXPECT_FALSE(thumbnail_data_url(png_header(40'000'001, 1), image_kind::png));
  EXPECT_FALSE(thumbnail_data_url(png_header(0x7fffffff, 0x7fffffff), image_kind::png));
}

TEST(Thumbnail, KeepsNoMetadataOfTheOriginal) {
  auto photo = with_app1(encode(200, 200, "jpeg"), std::string("Exif\0\0GPS 52.52N 13.40E", 23));
  auto url = thumbnail_data_url(photo, image_kind::jpeg);
  ASSERT_TRUE(url);
  auto prefix = std::string("data:image/jpeg;base64,");
  gsize n = 0;
  // The decoded buffer belongs to the caller and may hold zero bytes, so it is copied by its
  // length and then freed.
  guchar* raw = g_base64_decode(url->substr(prefix.size()).c_str(), &n);
  std::string jpeg(reinterpret_cast<char*>(raw), n);
  g_free(raw);
  // Confirms that the result really is a JPEG; otherwise a failed decode would also contain
  // neither string.
  EXPECT_EQ(jpeg.rfind("\xff\xd8\xff", 0), 0u);
  EXPECT_EQ(jpeg.find("Exif"), std::string::npos);
  EXPECT_EQ(jpeg.find("GPS"), std::string::npos);
}
