#pragma once
#include <atomic>
#include <string>

#include "limits/record_text.hpp"
#include "limits/store.hpp"
#include "store/postgres_records.hpp"

namespace orbilo::limits {

// A limit's records kept in the database that several servers share, so that
// each server counts what the others counted: a second server does not
// double anyone's allowance. A record is forgotten, as in memory, once
// `forget_after` has passed since its `last` time; forgotten rows are swept
// out now and then.
template <class Record>
class shared_store final : public store<Record> {
 public:
  using typename store<Record>::change;

  shared_store(orbilo::store::postgres_records& records, std::string kind, std::int64_t forget_after, std::int64_t sweep_every)
      : records_(records), kind_(std::move(kind)), forget_after_(forget_after), sweep_every_(sweep_every) {}

  std::optional<Record> find(const std::string& key, std::int64_t now) override {
    auto found = records_.find(kind_, key);
    return found ? current(*found, now) : std::nullopt;
  }

  void update(const std::string& key, std::int64_t now, const change& apply) override {
    sweep(now);
    records_.update(kind_, key, [&](std::optional<orbilo::store::postgres_records::record> before)
                                    -> std::optional<orbilo::store::postgres_records::record> {
      auto next = apply(before ? current(*before, now) : std::nullopt);
      if (!next) return std::nullopt;
      return orbilo::store::postgres_records::record{to_text(*next), next->last};
    });
  }

  std::size_t size() const override { return records_.size(kind_); }

 private:
  std::optional<Record> current(const orbilo::store::postgres_records::record& r, std::int64_t now) const {
    if (now - r.last > forget_after_) return std::nullopt;
    return from_text<Record>(r.text);
  }

  // Once per `sweep_every` on this server; the other servers sweep too, and a
  // row swept twice is gone all the same.
  void sweep(std::int64_t now) {
    auto last = last_sweep_.load();
    if (now - last < sweep_every_ || !last_sweep_.compare_exchange_strong(last, now)) return;
    records_.forget(kind_, now - forget_after_);
  }

  orbilo::store::postgres_records& records_;
  std::string kind_;
  std::int64_t forget_after_;
  std::int64_t sweep_every_;
  std::atomic<std::int64_t> last_sweep_{0};
};

}  // namespace orbilo::limits
