#pragma once
#include <exception>
#include <string>

namespace orbilo::domain {

// A refusal the user sees: the HTTP status, the readable message and an
// optional machine-readable code. Raised inside one request and turned into
// the answer at the router; it never crosses a thread.
struct api_error : std::exception {
  api_error(int s, std::string m, std::string c = {}) : status(s), message(std::move(m)), code(std::move(c)) {}
  const char* what() const noexcept override { return message.c_str(); }
  int status;
  std::string message;
  std::string code;
};

[[noreturn]] inline void fail(int status, std::string message, std::string code = {}) {
  throw api_error(status, std::move(message), std::move(code));
}

}  // namespace orbilo::domain
