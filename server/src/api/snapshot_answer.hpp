#pragma once
#include <nlohmann/json.hpp>
#include <optional>

#include "domain/access.hpp"
#include "domain/context.hpp"
#include "domain/snapshot_cache.hpp"
#include "net/http.hpp"

namespace orbilo::api {

// A workspace part written in a transaction that wrote: kept only once that
// transaction has committed, since a rollback takes its version back.
struct part_to_keep {
  domain::snapshot_cache::key key;
  domain::snapshot_cache::text part;
};

// The snapshot answer for this reader, with `fields` added, Brotli-compressed
// when `brotli`: the workspace part from `cache` when one is kept for this
// view and version, else written now (and kept, or put into `later` when the
// transaction wrote).
net::http_response snapshot_answer(domain::context& c, const domain::membership& m, const nlohmann::json& fields,
                                   bool brotli, domain::snapshot_cache& cache, std::optional<part_to_keep>& later);

}  // namespace orbilo::api
