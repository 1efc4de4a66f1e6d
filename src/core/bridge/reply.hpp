#pragma once
// The JSON text the host writes to the page: the answer to a call, and the texts in it.

#include <string>
#include <string_view>

namespace orbilo::bridge {

// `text` as a JSON string: quotes, backslashes and every control character escaped as JSON
// requires, bytes that are not UTF-8 replaced by U+FFFD. Whatever a command or a refusal
// names, the page gets JSON it can read, so its call always settles.
std::string json_text(std::string_view text);

// The answer to one call: {"ok":…,"value":…}, led by the page script's call id when the
// path back needs one to match the answer to its call. `value_json` is JSON already.
std::string reply_envelope(bool ok, std::string_view value_json, std::string_view id_json = {});

}  // namespace orbilo::bridge
