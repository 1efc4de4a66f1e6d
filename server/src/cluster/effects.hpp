#pragma once
#include <functional>

#include "cluster/notice.hpp"
#include "live/hub.hpp"

namespace orbilo::cluster {

// What notices act on, on this server.
struct targets {
  live::hub* hub = nullptr;  // none when live updates are off
  std::function<void(std::int64_t space)> forget_snapshots;
  std::function<void()> wake_git;
  std::function<void()> reload_keys;
};

void act(const targets& t, const notice& n);

// After a gap in which notices may have been lost (the database went away
// for a while): the live channel catches up and the keys are read again.
void catch_up(const targets& t);

}  // namespace orbilo::cluster
