// A request URL of the app origin as the web view hands it to the asset
// table: whatever it holds, the keys tried are clean absolute keys.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/assets/asset_path.hpp"
#include "utf16.hpp"

namespace {

bool clean_key(const std::string& key) {
  if (key.empty() || key.front() != '/' || key.find('\\') != std::string::npos) return false;
  if (key.size() > 1 && key.back() == '/') return false;
  return key.find("//") == std::string::npos && key.find("/./") == std::string::npos && !key.ends_with("/.");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orbilo::assets;
  std::string_view url(reinterpret_cast<const char*>(data), size);
  auto decoded = percent_decode(url);
  if (!orbilo::credential::is_utf8(decoded) || decoded.size() > 3 * url.size()) std::abort();
  auto path = requested_path(url);
  if (!orbilo::credential::is_utf8(path)) std::abort();
  for (auto& key : candidate_keys(path))
    if (!clean_key(key)) std::abort();
  if (!clean_key(to_key(url))) std::abort();
  return 0;
}
