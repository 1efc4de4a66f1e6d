#pragma once
#include <memory>

#include "store/database.hpp"

namespace orbilo::testing {

// A connection in front of another one whose next write transactions fail at
// their commit as if a concurrent transaction had committed first, as
// PostgreSQL's serializable writes do: the change is rolled back and the
// caller runs it again.
class colliding_db : public store::database {
 public:
  colliding_db(std::unique_ptr<store::database> inner, int& collisions)
      : inner_(std::move(inner)), collisions_(collisions) {}

  void exec(const std::string& script) override { inner_->exec(script); }
  int changes() const override { return inner_->changes(); }
  bool writing() const override { return inner_->writing(); }
  void begin(bool write) override {
    write_ = write;
    inner_->begin(write);
  }
  void commit() override {
    if (write_ && collisions_ > 0) {
      --collisions_;
      inner_->rollback();
      throw store::db_error("could not serialize access (forced)", store::fault::conflict);
    }
    inner_->commit();
  }
  void rollback() override { inner_->rollback(); }
  store::dialect kind() const override { return inner_->kind(); }
  void lock(std::int64_t key) override { inner_->lock(key); }
  bool try_lock(std::int64_t key) override { return inner_->try_lock(key); }
  void unlock(std::int64_t key) override { inner_->unlock(key); }
  std::unique_ptr<store::cursor> prepare(std::string_view sql) override { return inner_->prepare(sql); }

 private:
  std::unique_ptr<store::database> inner_;
  int& collisions_;
  bool write_ = false;
};

}  // namespace orbilo::testing
