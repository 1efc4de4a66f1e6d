// An upload's Content-Type line, then its body: the boundary is taken from the
// header when it names one, so both the header and the body parser are fed.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "api/multipart.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto newline = input.find('\n');
  auto content_type = input.substr(0, newline);
  auto body = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

  auto boundary = orbilo::api::boundary_of(content_type);
  if (boundary && (boundary->empty() || boundary->size() > 70)) std::abort();
  auto parts = orbilo::api::parse_multipart(body, boundary ? *boundary : "orbilo");
  if (parts) {
    std::size_t total = 0;
    for (auto& part : *parts) total += part.data.size();
    // Every part's data is a slice of the body.
    if (total > body.size()) std::abort();
  }
  return 0;
}
