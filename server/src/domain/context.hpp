#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "auth/crypto.hpp"
#include "settings.hpp"
#include "store/sqlite.hpp"

namespace orbilo::domain {

// Called after a change to a workspace is committed; the live channel hangs
// its "changed" broadcast here.
using change_notifier = std::function<void(std::int64_t space)>;

struct context {
  store::database& db;
  const settings& cfg;
  const auth::key& key;
  std::int64_t now;  // seconds since the epoch
  change_notifier notify;
  // Stored files whose rows this request deleted; removed from disk only
  // after the transaction commits, so a rollback loses nothing.
  std::vector<std::string> doomed_files;
  // Files this request wrote; removed again when the transaction fails.
  std::vector<std::string> new_files;
  std::vector<std::int64_t> changed_spaces;
};

std::string utc_time(std::int64_t seconds, const char* format);  // strftime in UTC
std::string iso_time(std::int64_t seconds);  // 2026-12-18T21:48:10Z

}  // namespace orbilo::domain
