#include <gtest/gtest.h>

#include "api/multipart.hpp"

using namespace orbilo::api;

TEST(Multipart, FindsTheBoundary) {
  EXPECT_EQ(boundary_of("multipart/form-data; boundary=----abc"), "----abc");
  EXPECT_EQ(boundary_of("Multipart/Form-Data; boundary=\"a b\""), "a b");
  EXPECT_FALSE(boundary_of("application/json"));
  EXPECT_FALSE(boundary_of("multipart/form-data"));
}

TEST(Multipart, ReadsTextAndFileFields) {
  std::string body =
      "--XY\r\nContent-Disposition: form-data; name=\"task\"\r\n\r\n12\r\n"
      "--XY\r\nContent-Disposition: form-data; name=\"file\"; filename=\"notes \\\"v2\\\".txt\"\r\n"
      "Content-Type: text/plain\r\n\r\nline one\r\n--XYZ is not a boundary\r\n"
      "--XY--\r\n";
  auto parts = parse_multipart(body, "XY");
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->size(), 2u);
  EXPECT_EQ((*parts)[0].name, "task");
  EXPECT_EQ((*parts)[0].data, "12");
  EXPECT_FALSE((*parts)[0].file_name);
  EXPECT_EQ((*parts)[1].file_name, "notes \"v2\".txt");
  EXPECT_EQ((*parts)[1].content_type, "text/plain");
  EXPECT_EQ((*parts)[1].data, "line one\r\n--XYZ is not a boundary");
}

TEST(Multipart, KeepsBinaryBytes) {
  std::string bytes("\x00\xff\r\n\x89PNG", 8);
  std::string body = "--B\r\nContent-Disposition: form-data; name=\"avatar\"; filename=\"a.png\"\r\n\r\n" + bytes + "\r\n--B--";
  auto parts = parse_multipart(body, "B");
  ASSERT_TRUE(parts);
  EXPECT_EQ((*parts)[0].data, bytes);
}

TEST(Multipart, RefusesBrokenForms) {
  for (std::string body : {std::string(""), std::string("--B\r\nContent-Disposition: form-data\r\n\r\nx\r\n--B--"),
                           std::string("--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nunterminated"),
                           std::string("--B\r\nno blank line")})
    EXPECT_FALSE(parse_multipart(body, "B")) << body;
}
