#pragma once
// The content policy's hash sources for the inline scripts and styles of an HTML file.

#include <string>
#include <vector>

namespace orbilo::tools {

// 'sha256-…' with the Base64 form of the digest.
std::string sha256_source(const std::string& text);

struct inline_hash {
  bool script = false;
  std::string source;
};

// The <script> elements without src and the <style> elements, in document order.
std::vector<inline_hash> inline_hashes(const std::string& html);

}  // namespace orbilo::tools
