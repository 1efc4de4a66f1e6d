#include "core/bridge/wipe.hpp"

#include <nlohmann/json.hpp>

namespace orbilo::bridge {

void wipe(std::string& text) {
  // Through a volatile pointer, so the stores are not dropped as dead before the free.
  volatile char* p = text.data();
  for (std::size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}

void wipe(nlohmann::json& value) {
  if (value.is_string()) {
    wipe(value.get_ref<std::string&>());
  } else if (value.is_structured()) {
    for (auto& item : value) wipe(item);
  }
}

}  // namespace orbilo::bridge
