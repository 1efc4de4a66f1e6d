#pragma once
// The small interface every operating-system credential store implements.
// The page sees one error text for every failure, but the host must still tell
// "nothing stored" apart from "store unreachable": a read of the first is an
// empty token, a read of the second must never look like one.

#include <string_view>
#include <utility>
#include <variant>

#include "secret_buffer.hpp"

namespace orbilo::credential {

enum class store_error {
  no_entry,     // nothing is stored under our name
  unavailable,  // no store, a locked store, or the store refused the call
  bad_data,     // an entry exists but does not hold a valid token
  too_long,     // the token exceeds max_token_units
};

std::string_view to_string(store_error error);

// A value or a store_error; `result<>` carries no value.
template <class T = std::monostate>
class [[nodiscard]] result {
 public:
  result() requires std::is_default_constructible_v<T> = default;
  result(T value) : state_(std::move(value)) {}
  result(store_error error) : state_(error) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  store_error error() const { return std::get<store_error>(state_); }

 private:
  std::variant<T, store_error> state_;
};

// One entry: the refresh token of service "com.corvane.quil", account "refresh".
// Tokens cross this interface as UTF-8; each backend keeps the format its
// platform expects.
class credential_store {
 public:
  virtual ~credential_store() = default;

  // The stored token, or no_entry.
  virtual result<secret_buffer> read() = 0;
  // Creates the entry or replaces its token in one step.
  virtual result<> write(std::string_view token) = 0;
  // Removes the entry; no_entry when there was none.
  virtual result<> remove() = 0;
};

inline constexpr std::string_view service_name = "com.corvane.quil";
inline constexpr std::string_view account_name = "refresh";

}  // namespace orbilo::credential
