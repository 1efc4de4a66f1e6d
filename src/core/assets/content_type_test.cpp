#include "core/assets/content_type.hpp"

#include <gtest/gtest.h>

#include <string>

namespace orbilo::assets {
namespace {

std::span<const std::uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(ContentType, FollowsTheRequestedExtensionAndSignature) {
  const std::string png{"\x89PNG\r\n\x1a\n rest", 13};
  const std::string woff2 = "wOF2 rest";
  const std::string html = "<!doctype html>";
  const struct {
    std::string path;
    const std::string& body;
    std::string type;
  } rows[] = {
      {"index.html", html, "text/html"},
      {"assets/x.js", html, "text/javascript"},
      {"assets/x.JS", html, "text/javascript"},
      {"assets/x.css", html, "text/css"},
      {"pwa/orbilo-32.png", png, "image/png"},
      {"pwa/orbilo-32.PNG", png, "image/png"},
      {"pwa/missing.png", html, "application/octet-stream"},
      {"assets/inter.woff2", woff2, "font/woff2"},
      {"assets/inter.woff2", html, "application/octet-stream"},
      {"pwa/manifest.webmanifest", html, "text/html"},
      {"assets", html, "application/octet-stream"},
      {"a.dir/file", html, "application/octet-stream"},
      {"a\\b.svg", html, "image/svg+xml"},
  };
  for (const auto& r : rows) EXPECT_EQ(content_type(r.path, bytes(r.body)), r.type) << r.path;
}

}  // namespace
}  // namespace orbilo::assets
