#pragma once
// A call of the page as it reaches the host: one JSON message from the host's own page script.

#include <string>
#include <string_view>
#include <variant>

namespace orbilo::bridge {

struct page_call {
  std::string command;
  std::string args_json;
};

enum class refusal {
  malformed,  // not a message of the host's page script
  wrong_key,  // without this run's key
};

std::string_view to_string(refusal r);

// Reads {"key": …, "command": …, "args": …}; the key must equal this run's key exactly.
std::variant<page_call, refusal> parse_page_call(std::string_view message, std::string_view run_key);

}  // namespace orbilo::bridge
