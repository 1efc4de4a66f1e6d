#include <gtest/gtest.h>

#include "net/proxy_header.hpp"

using namespace orbilo::net;

namespace {

std::string v2(unsigned char command, unsigned char family, const std::string& addresses, const std::string& tail = "") {
  std::string out("\r\n\r\n\0\r\nQUIT\n", 12);
  out += static_cast<char>(0x20 | command);
  out += static_cast<char>(family);
  auto length = addresses.size() + tail.size();
  out += static_cast<char>(length >> 8);
  out += static_cast<char>(length & 0xff);
  return out + addresses + tail;
}

const std::string ipv4{"\xc0\x00\x02\x07" "\x0a\x00\x00\x01" "\x1f\x90" "\x20\xfb", 12};
const std::string ipv6 = std::string("\x20\x01\x0d\xb8", 4) + std::string(11, '\0') + "\x01" + std::string(16, '\0') + "\x1f\x90\x20\xfb";

}  // namespace

TEST(ProxyHeader, NamesTheClientOfEachForm) {
  struct row {
    std::string bytes;
    std::size_t length;
    std::optional<std::string> source;
  };
  const std::vector<row> rows{
      {"PROXY TCP4 192.0.2.7 10.0.0.1 56324 8443\r\n", 42, "192.0.2.7"},
      {"PROXY TCP6 2001:db8:0:0::1 ::1 56324 8443\r\n", 43, "2001:db8::1"},
      {"PROXY UNKNOWN\r\n", 15, std::nullopt},
      {"PROXY UNKNOWN ffff::1 ::1 1 2\r\n", 31, std::nullopt},
      {v2(1, 0x11, ipv4), 28, "192.0.2.7"},
      {v2(1, 0x21, ipv6), 52, "2001:db8::1"},
      {v2(1, 0x11, ipv4, std::string("\x04\x00\x01z", 4)), 32, "192.0.2.7"},  // with an extension
      {v2(0, 0x00, ""), 16, std::nullopt},                      // a health check's LOCAL
      {v2(1, 0x00, ""), 16, std::nullopt},                      // unspecified family
  };
  for (auto& r : rows) {
    // The client's TLS bytes follow at once and are not the header's.
    auto got = read_proxy_header(r.bytes + "\x16\x03\x01");
    EXPECT_EQ(got.state, proxy_reading::complete) << r.bytes;
    EXPECT_EQ(got.length, r.length) << r.bytes;
    EXPECT_EQ(got.source, r.source) << r.bytes;
  }
}

TEST(ProxyHeader, AsksForNoMoreThanTheHeaderCanTake) {
  auto header = v2(1, 0x11, ipv4);
  EXPECT_EQ(read_proxy_header(header.substr(0, 15)).length, 16u);
  EXPECT_EQ(read_proxy_header(header.substr(0, 16)).length, 28u);
  EXPECT_EQ(read_proxy_header(header.substr(0, 20)).length, 28u);
  std::string line = "PROXY TCP4 192.0.2.7 10.0.0.1 56324 8443\r\n";
  for (std::size_t have = 15; have < line.size(); ++have) {
    auto got = read_proxy_header(line.substr(0, have));
    ASSERT_EQ(got.state, proxy_reading::incomplete) << have;
    EXPECT_EQ(got.length, have + 1) << have;
  }
}

TEST(ProxyHeader, RefusesWhatIsNoHeader) {
  for (std::string bytes : {std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\x00\x00\x00\x00", 15),
                            std::string("GET / HTTP/1.1\r\n"), std::string("PROXY TCP4 192.0.2.7\r\n"),
                            std::string("PROXY TCP4 192.0.2.7 10.0.0.1 56324 99999\r\n"),
                            std::string("PROXY TCP4 192.0.2.300 10.0.0.1 1 2\r\n"),
                            std::string("PROXY TCP6 192.0.2.7 10.0.0.1 1 2\r\n"),
                            std::string("PROXY TCP4 192.0.2.7 10.0.0.1 1 2 3\r\n"),
                            std::string("PROXY TCP4  192.0.2.7 10.0.0.1 1 2\r\n"),
                            "PROXY " + std::string(120, 'x'), v2(2, 0x11, ipv4), v2(1, 0x11, ipv4.substr(0, 8)),
                            v2(1, 0x21, ipv4)})
    EXPECT_EQ(read_proxy_header(bytes).state, proxy_reading::invalid) << bytes;
  auto version1 = v2(1, 0x11, ipv4);
  version1[12] = 0x11;
  EXPECT_EQ(read_proxy_header(version1).state, proxy_reading::invalid);
  std::string huge = v2(1, 0x11, ipv4);
  huge[14] = '\x10';  // a length past the cap
  EXPECT_EQ(read_proxy_header(huge).state, proxy_reading::invalid);
}
