#include "limits/sign_in_guard.hpp"

#include "limits/address.hpp"

namespace orbilo::limits {
namespace {

// Addresses hold no spaces, so the subject after the first one is whole.
std::string pair_key(const std::string& address, const std::string& subject) {
  return "pair:" + address + " " + subject;
}
std::string address_key_of(const std::string& address) { return "address:" + address; }
std::string account_key(const std::string& subject) { return "account:" + subject; }

}  // namespace

attempt_view sign_in_guard::view(const std::string& subject, const std::string& address, std::int64_t now) {
  return {failed_.find(pair_key(address, subject), now), failed_.find(address_key_of(address), now),
          failed_.find(account_key(subject), now), succeeded_.find(pair_key(address, subject), now).has_value()};
}

std::optional<std::int64_t> sign_in_guard::wait(const std::string& subject, const std::string& peer,
                                                std::int64_t now) {
  return attempt_wait(view(subject, address_key(peer), now), now);
}

void sign_in_guard::failed(const std::string& subject, const std::string& peer, std::int64_t now) {
  auto address = address_key(peer);
  auto v = view(subject, address, now);
  const auto& pair = pair_pacing(v);
  failed_.update(pair_key(address, subject), now, [&](auto before) { return after_failure(before, now, pair); });
  // A known address's typos are its person's own: they put neither the
  // address nor the account under watch.
  if (v.known) return;
  failed_.update(address_key_of(address), now, [&](auto before) { return after_failure(before, now, address_pacing); });
  // Counted only: an account's failures never make anyone wait by themselves.
  failed_.update(account_key(subject), now, [&](auto before) {
    auto f = before.value_or(failures{});
    f.count++;
    f.last = now;
    return f;
  });
}

void sign_in_guard::succeeded(const std::string& subject, const std::string& peer, std::int64_t now) {
  auto key = pair_key(address_key(peer), subject);
  failed_.update(key, now, [](auto) { return std::optional<failures>(); });
  succeeded_.update(key, now, [&](auto) { return success{now}; });
}

std::string wait_phrase(std::int64_t seconds) {
  if (seconds < 60) return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
  auto minutes = (seconds + 59) / 60;
  return std::to_string(minutes) + " minute" + (minutes > 1 ? "s" : "");
}

}  // namespace orbilo::limits
