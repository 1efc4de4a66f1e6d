#include "limits/stores.hpp"

namespace orbilo::limits {

stores memory_stores(std::size_t capacity) {
  return {
      std::make_unique<memory_store<failures>>(capacity, forget_failures_after),
      std::make_unique<memory_store<success>>(capacity, remember_success_for),
      std::make_unique<memory_store<registrations>>(capacity, registration_window),
      // A pace is worth keeping only until its bucket is full again.
      std::make_unique<memory_store<request_pace>>(capacity, 0),
  };
}

}  // namespace orbilo::limits
