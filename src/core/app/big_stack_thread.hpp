#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace orbilo::app {

inline constexpr std::size_t context_stack_size = 8u * 1024 * 1024;

// Runs `job` on a new thread with the given stack size and waits for it. Returns the
// system's description of the error when the thread cannot be created.
std::optional<std::string> run_on_thread(std::size_t stack_size, const std::function<void()>& job);

}  // namespace orbilo::app
