#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orbilo::domain {

// Writes JSON text straight into a string. The snapshot of a big workspace
// is written this way: building it as a document tree first cost ten times
// more than the database reads.
class json_writer {
 public:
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
  std::vector<bool> first_;  // per open container: nothing written yet
  bool after_key_ = false;
};

}  // namespace orbilo::domain
