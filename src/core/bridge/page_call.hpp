#pragma once
// A call of the page as it reaches the host: one JSON message from the host's own page script.

#include <string>
#include <string_view>
#include <variant>

namespace orbilo::bridge {

struct page_call {
  std::string command;
  std::string args_json;
  std::string id_json = "null";  // the page script's own number for the call, echoed in the answer
};

enum class refusal {
  malformed,  // not a message of the host's page script
  wrong_key,  // without this run's key
};

std::string_view to_string(refusal r);

// Reads {"key": …, "command": …, "args": …, "id": …}; the key must equal this run's key
// exactly.
std::variant<page_call, refusal> parse_page_call(std::string_view message, std::string_view run_key);

// The host's page script with this run's key in place of its placeholder.
std::string with_run_key(std::string_view script, std::string_view run_key);

}  // namespace orbilo::bridge
