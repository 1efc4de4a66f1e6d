// A download's suggested file name, which the page or a server chooses: the
// name kept must stay inside the download folder and be one a file can have.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/shell/navigation_rules.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view suggested(reinterpret_cast<const char*>(data), size);
  auto name = orbilo::shell::safe_download_name(suggested);
  if (name.empty() || name == "." || name == ".." || name.front() == '.' || name.front() == ' ') std::abort();
  if (name.find_first_of("/\\") != std::string::npos) std::abort();
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) std::abort();
  if (name.back() == '.' || name.back() == ' ') std::abort();
  // With room for the " (12)" a second copy gets, it still fits a file name.
  auto numbered = orbilo::shell::unused_name(name, [](const std::string& n) { return n.find('(') == std::string::npos; });
  if (numbered.size() > 255) std::abort();
  return 0;
}
