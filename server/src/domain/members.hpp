#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "domain/access.hpp"
#include "domain/context.hpp"

namespace orbilo::domain {

struct invite_result {
  int sent = 0;
  std::vector<std::string> existing;
  std::vector<std::string> failed;
};

invite_result invite_to_project(context& c, const membership& m, std::int64_t project,
                                const std::vector<std::string>& emails);
void remove_member(context& c, const membership& m, std::int64_t person);

// Project codes and colours; `provider`-style Git options are refused until
// a provider can be connected.
std::int64_t create_project(context& c, const membership& m, const std::string& name, const std::string& code,
                            const std::string& color);
void delete_project(context& c, const membership& m, std::int64_t project, const std::string& typed_code);

}  // namespace orbilo::domain
