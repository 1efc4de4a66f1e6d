#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "limits/registrations.hpp"
#include "limits/requests.hpp"
#include "limits/sign_in_rules.hpp"

namespace orbilo::limits {

// A limit's record as the text a shared store keeps ("3 1767225600 1767225630"),
// and back; nothing for text of no known form, which counts as no record.
std::string to_text(const failures& r);
std::string to_text(const success& r);
std::string to_text(const registrations& r);
std::string to_text(const request_pace& r);

template <class Record>
std::optional<Record> from_text(std::string_view text);
template <>
std::optional<failures> from_text<failures>(std::string_view text);
template <>
std::optional<success> from_text<success>(std::string_view text);
template <>
std::optional<registrations> from_text<registrations>(std::string_view text);
template <>
std::optional<request_pace> from_text<request_pace>(std::string_view text);

}  // namespace orbilo::limits
