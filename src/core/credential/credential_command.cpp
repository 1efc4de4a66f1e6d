#include "credential_command.hpp"

#include "credential_store.hpp"
#include "utf16.hpp"

namespace orbilo::credential {
namespace {

// The page learns nothing about the cause of a failure.
constexpr const char* unavailable_text = "OS credential store unavailable";

command_outcome failed() { return {false, unavailable_text}; }
command_outcome done() { return {true, {}}; }

}  // namespace

std::string_view to_string(store_error error) {
  switch (error) {
    case store_error::no_entry: return "no entry";
    case store_error::unavailable: return "store unavailable";
    case store_error::bad_data: return "stored entry is not a valid token";
    case store_error::too_long: return "token too long";
  }
  return "unknown error";
}

command_outcome run_credential_command(credential_store& store, const std::optional<std::string>& value) {
  if (!value) {
    auto token = store.read();
    if (token) {
      // Copied once, into the outcome itself: no temporary holds the token.
      command_outcome outcome = done();
      outcome.text.assign(token.value().text());
      return outcome;
    }
    return token.error() == store_error::no_entry ? done() : failed();
  }
  if (value->empty()) {
    const auto removed = store.remove();
    return removed || removed.error() == store_error::no_entry ? done() : failed();
  }
  // Checked here, before any backend is asked, so an oversized token leaves the
  // stored one as it was on every platform.
  const auto units = utf16_length(*value);
  if (!units || units.value() > max_token_units) return failed();
  return store.write(*value) ? done() : failed();
}

}  // namespace orbilo::credential
