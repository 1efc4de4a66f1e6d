#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace orbilo::domain {

std::string trim(std::string_view text);
std::string lower(std::string_view text);
std::size_t char_count(std::string_view utf8);  // code points
std::string truncate_chars(std::string text, std::size_t max_chars);  // never splits a character
bool valid_utf8(std::string_view text);
// Without the invisible marks that reorder text, which make "exe.pdf" show as "fdp.exe".
std::string without_bidi_controls(std::string_view utf8);
bool valid_email(std::string_view address);      // the client's address rule
bool valid_day(std::string_view day);            // YYYY-MM-DD, a real date
bool valid_project_code(std::string_view code);  // [A-Z][A-Z0-9]{1,7}
bool valid_color(std::string_view color);        // #rrggbb
std::string readable_size(std::uint64_t bytes);  // "10 MB", "1.5 MB"

}  // namespace orbilo::domain
