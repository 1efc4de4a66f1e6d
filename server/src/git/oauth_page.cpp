#include "git/oauth_page.hpp"

namespace orbilo::git {

std::string oauth_page(const std::string& text) {
  std::string escaped;
  for (char ch : text) {
    switch (ch) {
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '&': escaped += "&amp;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += ch;
    }
  }
  return "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Orbilo</title>"
         "<style>body{font:16px system-ui,sans-serif;margin:4rem auto;max-width:32rem;color:#1d1b26}</style>"
         "</head><body><h1>Orbilo</h1><p>" +
         escaped + "</p></body></html>";
}

std::string percent_decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') out += ' ';
    else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
             std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else out += text[i];
  }
  return out;
}

}  // namespace orbilo::git
