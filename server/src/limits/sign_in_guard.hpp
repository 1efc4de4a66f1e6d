#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "limits/sign_in_rules.hpp"
#include "limits/store.hpp"

namespace orbilo::limits {

// Slows down guessing of passwords and codes without letting anyone lock a
// person out: failures count per account and address, per address and per
// account, and only the trying address's own failures make a try wait (see
// sign_in_rules.hpp). `subject` names what is guessed at: an account's email
// address, or a signed-in user's security settings.
class sign_in_guard {
 public:
  sign_in_guard(store<failures>& failed, store<success>& succeeded) : failed_(failed), succeeded_(succeeded) {}

  // Seconds to wait before this try is weighed, or nothing.
  std::optional<std::int64_t> wait(const std::string& subject, const std::string& peer, std::int64_t now);
  void failed(const std::string& subject, const std::string& peer, std::int64_t now);
  void succeeded(const std::string& subject, const std::string& peer, std::int64_t now);

 private:
  attempt_view view(const std::string& subject, const std::string& address, std::int64_t now);

  store<failures>& failed_;
  store<success>& succeeded_;
};

// "30 seconds", "2 minutes": how long a throttled caller has to wait.
std::string wait_phrase(std::int64_t seconds);

}  // namespace orbilo::limits
