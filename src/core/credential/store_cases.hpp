#pragma once
// The edge cases every credential store must pass, run through the bridge
// command so that each backend is checked exactly as the page uses it.
// A backend's test instantiates them with ORBILO_STORE_CASES.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "credential_store.hpp"

namespace orbilo::credential::testing {

using bytes = std::vector<std::uint8_t>;

// How a test reaches one backend, including behind the host's back.
class store_fixture {
 public:
  virtual ~store_fixture() = default;
  virtual credential_store& store() = 0;
  // Removes any entry out of band, so that each case starts from nothing.
  virtual void reset() = 0;
  // Writes raw bytes as the stored form, as another program could.
  virtual void plant(std::span<const std::uint8_t> raw) = 0;
  // Stored forms this backend must refuse to read.
  virtual std::vector<bytes> corrupt_forms() const = 0;
};

// Returns nullptr when the backend cannot be reached from this test process;
// the cases are then skipped.
using fixture_factory = std::unique_ptr<store_fixture> (*)();

// Blobs that are not UTF-16LE: odd lengths and unpaired surrogates.
std::vector<bytes> utf16le_corrupt_forms();

struct step {
  std::optional<std::string> value;  // as run_credential_command takes it
  bool ok;
  std::string text;  // the outcome's text
};

struct store_case {
  std::string name;
  std::vector<step> steps;
};

// Shown by name in test output instead of as raw bytes.
inline void PrintTo(const store_case& c, std::ostream* os) { *os << c.name; }

const std::vector<store_case>& store_cases();
std::string case_name(const ::testing::TestParamInfo<std::tuple<fixture_factory, store_case>>& info);

class store_cases_test : public ::testing::TestWithParam<std::tuple<fixture_factory, store_case>> {};
class store_rules_test : public ::testing::TestWithParam<fixture_factory> {
 protected:
  void SetUp() override;
  std::unique_ptr<store_fixture> fixture_;
};

}  // namespace orbilo::credential::testing

#define ORBILO_STORE_CASES(backend, factory)                                                          \
  INSTANTIATE_TEST_SUITE_P(backend, store_cases_test,                                                  \
                           ::testing::Combine(::testing::Values(factory),                              \
                                              ::testing::ValuesIn(::orbilo::credential::testing::store_cases())), \
                           ::orbilo::credential::testing::case_name);                                  \
  INSTANTIATE_TEST_SUITE_P(backend, store_rules_test, ::testing::Values(factory))
