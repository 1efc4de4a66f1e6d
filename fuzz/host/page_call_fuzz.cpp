// A message as the bridge receives it from the page, run through the whole
// path: the call is parsed and checked for this run's key, then dispatched
// to the command table over an in-memory credential store.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/bridge/commands.hpp"
#include "core/bridge/page_call.hpp"
#include "fake_store.hpp"

namespace {

constexpr std::string_view run_key = "k3y-of-this-run";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orbilo;
  auto call = bridge::parse_page_call(std::string_view(reinterpret_cast<const char*>(data), size), run_key);
  auto* parsed = std::get_if<bridge::page_call>(&call);
  if (!parsed) return 0;
  // What the host echoes back into the page must stay JSON.
  if (nlohmann::json::parse(parsed->id_json, nullptr, false).is_discarded()) std::abort();

  credential::fake_store store;
  bridge::command_table table([&](const std::optional<std::string>& value) {
    return credential::run_credential_command(store, value);
  });
  if (auto reply = table.dispatch(parsed->command, parsed->args_json)) {
    if (nlohmann::json::parse(reply->json, nullptr, false).is_discarded()) std::abort();
  } else if (parsed->command == "quil_credential") {
    std::abort();
  }
  return 0;
}
