// A task as a client sends it. The rules may refuse it only with a readable
// error; any other exception escapes and counts as a crash.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "domain/errors.hpp"
#include "domain/tasks.hpp"
#include "domain/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto body = nlohmann::json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
  if (body.is_discarded()) return 0;
  try {
    auto task = orbilo::domain::parse_task(body);
    if (task.title.empty() || orbilo::domain::char_count(task.title) > 180) std::abort();
    if (task.id < 0 || task.checks.size() > 200) std::abort();
    if (task.start_date && task.due && *task.start_date > *task.due) std::abort();
  } catch (const orbilo::domain::api_error& e) {
    if (e.status != 400 && e.status != 413 && e.status != 422) std::abort();
  }
  return 0;
}
