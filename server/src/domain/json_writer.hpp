#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orbilo::domain {

// Writes JSON text straight into a string. The snapshot of a big workspace
// is written this way: building it as a document tree first cost ten times
// more than the database reads.
class json_writer {
 public:
  json_writer() = default;
  // Goes on inside an object that already has keys (written by another writer).
  static json_writer inside_object();
  // From now on, whenever a record ends with `at` bytes or more written, hands
  // them to `sink` and starts again empty: a snapshot of tens of megabytes is
  // then never whole in memory.
  void drain_into(std::function<void(std::string_view)> sink, std::size_t at);
  // Hands what is left to the sink, if there is one.
  void finish();

  json_writer& begin_object();
  json_writer& end_object();
  json_writer& begin_array();
  json_writer& end_array();
  json_writer& key(std::string_view k);
  json_writer& value(std::int64_t v);
  json_writer& value(std::uint64_t v);
  json_writer& value(int v) { return value(static_cast<std::int64_t>(v)); }
  json_writer& value(bool v);
  json_writer& value(std::string_view v);
  json_writer& value(const std::string& v) { return value(std::string_view(v)); }
  json_writer& value(const char* v) { return value(std::string_view(v)); }
  json_writer& null();
  json_writer& raw(std::string_view json);  // already valid JSON text
  std::string& text() { return out_; }

 private:
  void separate();
  std::string out_;
  std::function<void(std::string_view)> sink_;
  std::size_t drain_at_ = 0;
  std::vector<bool> first_;  // per open container: nothing written yet
  bool after_key_ = false;
};

}  // namespace orbilo::domain
