#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orbilo::limits {

// Where one limit keeps its state, one record per key. The rules that read
// and change a record are plain functions; a store only keeps records and
// applies a change to one of them at a time, so a store shared by several
// server instances can stand in for this in-memory one.
template <class Record>
class store {
 public:
  using change = std::function<std::optional<Record>(std::optional<Record>)>;
  virtual ~store() = default;
  // The key's record, unless it is absent or forgotten.
  virtual std::optional<Record> find(const std::string& key, std::int64_t now) = 0;
  // Replaces the key's record with what `apply` makes of it, as one step
  // against other callers; nothing from `apply` drops the key.
  virtual void update(const std::string& key, std::int64_t now, const change& apply) = 0;
  virtual std::size_t size() const = 0;
};

// Records in memory. A record is forgotten once `forget_after` has passed
// since its `last` time; a full table first drops forgotten records, then the
// quietest sixteenth, so many new keys at once never grow it past `capacity`.
template <class Record>
class memory_store final : public store<Record> {
 public:
  using typename store<Record>::change;

  memory_store(std::size_t capacity, std::int64_t forget_after) : capacity_(capacity), forget_after_(forget_after) {}

  std::optional<Record> find(const std::string& key, std::int64_t now) override {
    std::lock_guard lock(mutex_);
    auto it = records_.find(key);
    if (it == records_.end()) return std::nullopt;
    if (forgotten(it->second, now)) {
      records_.erase(it);
      return std::nullopt;
    }
    return it->second;
  }

  void update(const std::string& key, std::int64_t now, const change& apply) override {
    std::lock_guard lock(mutex_);
    auto it = records_.find(key);
    std::optional<Record> current;
    if (it != records_.end() && !forgotten(it->second, now)) current = it->second;
    auto next = apply(current);
    if (!next) {
      if (it != records_.end()) records_.erase(it);
      return;
    }
    if (it != records_.end()) {
      it->second = std::move(*next);
      return;
    }
    if (records_.size() >= capacity_) make_room(now);
    records_.emplace(key, std::move(*next));
  }

  std::size_t size() const override {
    std::lock_guard lock(mutex_);
    return records_.size();
  }

 private:
  bool forgotten(const Record& r, std::int64_t now) const { return now - r.last > forget_after_; }

  void make_room(std::int64_t now) {
    std::erase_if(records_, [&](auto& entry) { return forgotten(entry.second, now); });
    if (records_.size() < capacity_) return;
    // The quietest go in one pass, so a flood of new keys pays for the scan
    // once per sixteenth of the table rather than once per key.
    std::vector<std::pair<std::int64_t, const std::string*>> ages;
    ages.reserve(records_.size());
    for (auto& [key, r] : records_) ages.emplace_back(r.last, &key);
    auto drop = std::max<std::size_t>(1, records_.size() / 16);
    std::nth_element(ages.begin(), ages.begin() + static_cast<std::ptrdiff_t>(drop - 1), ages.end());
    std::vector<std::string> doomed;
    doomed.reserve(drop);
    for (std::size_t i = 0; i < drop; ++i) doomed.push_back(*ages[i].second);
    for (auto& key : doomed) records_.erase(key);
  }

  std::size_t capacity_;
  std::int64_t forget_after_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Record> records_;
};

}  // namespace orbilo::limits
