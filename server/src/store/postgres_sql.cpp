#include "store/postgres_sql.hpp"

#include <cctype>

namespace orbilo::store {
namespace {

bool word_char(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; }

}  // namespace

std::string postgres_sql(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int next = 0;
  for (std::size_t i = 0; i < sql.size();) {
    char ch = sql[i];
    if (ch == '\'' || ch == '"') {
      // A quoted literal or name, with its doubled quotes, is copied as it is.
      auto end = i + 1;
      while (end < sql.size() && !(sql[end] == ch && (end + 1 >= sql.size() || sql[end + 1] != ch)))
        end += sql[end] == ch ? 2 : 1;
      end = std::min(end + 1, sql.size());
      out.append(sql.substr(i, end - i));
      i = end;
    } else if (ch == '?') {
      auto digits = i + 1;
      while (digits < sql.size() && std::isdigit(static_cast<unsigned char>(sql[digits]))) ++digits;
      out += '$';
      if (digits > i + 1) out.append(sql.substr(i + 1, digits - i - 1));
      else out += std::to_string(++next);
      i = digits;
    } else if (word_char(ch)) {
      auto end = i;
      while (end < sql.size() && word_char(sql[end])) ++end;
      auto word = sql.substr(i, end - i);
      bool user = word.size() == 4 && (word[0] | 0x20) == 'u' && (word[1] | 0x20) == 's' && (word[2] | 0x20) == 'e' &&
                  (word[3] | 0x20) == 'r';
      if (user) out += "\"user\"";
      else out.append(word);
      i = end;
    } else {
      out += ch;
      ++i;
    }
  }
  return out;
}

}  // namespace orbilo::store
