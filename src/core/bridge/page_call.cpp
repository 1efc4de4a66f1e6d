/*
 * Turns one raw JSON message from the page into a command with its arguments, or into a reason for
 * refusal, and puts the run key into the page script. The key is checked before the command is
 * looked at, so a message with a wrong key and a bad command is reported as wrong_key.
 */
#include "core/bridge/page_call.hpp"

#include <nlohmann/json.hpp>

#include "core/bridge/wipe.hpp"

namespace orbilo::bridge {

std::string_view to_string(refusal r) {
  switch (r) {
    case refusal::malformed: return "malformed bridge message";
    case refusal::wrong_key: return "the call does not come from the app's own page";
  }
  return "refused";
}

namespace {

// Compares without an early exit, so the time taken does not tell how much of a guess matched.
bool same_key(std::string_view a, std::string_view b) {
  // Equal lengths also keep b[i] in range below.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

std::variant<page_call, refusal> parse_page_call(std::string_view message, std::string_view run_key) {
  // With exceptions off, a parse error gives a discarded value, which is refused below.
  auto json = nlohmann::json::parse(message, nullptr, false);
  struct wipe_on_exit {
    nlohmann::json& j;
    ~wipe_on_exit() { wipe(j); }
  } guard{json};
  // Declared after `json`, the guard is destroyed first and wipes a live value on every return.
  if (json.is_discarded() || !json.is_object()) return refusal::malformed;
  const auto key = json.find("key");
  // An empty run key is refused explicitly, because same_key would find two empty strings equal.
  if (key == json.end() || !key->is_string() || run_key.empty() || !same_key(key->get_ref<const std::string&>(), run_key))
    return refusal::wrong_key;
  const auto command = json.find("command");
  if (command == json.end() || !command->is_string()) return refusal::malformed;
  const auto args = json.find("args");
  const auto id = json.find("id");
  return page_call{command->get<std::string>(), args == json.end() ? "{}" : args->dump(),
                   id == json.end() ? "null" : id->dump()};
}

std::string with_run_key(std::string_view script, std::string_view run_key) {
  constexpr std::string_view placeholder = "__ORBILO_RUN_KEY__";
  std::string source(script);
  // The search resumes behind the inserted key, so the key's own text is never scanned.
  for (auto at = source.find(placeholder); at != std::string::npos; at = source.find(placeholder, at + run_key.size()))
    source.replace(at, placeholder.size(), run_key);
  return source;
}

}  // namespace orbilo::bridge
