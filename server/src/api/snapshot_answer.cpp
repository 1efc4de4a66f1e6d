#include "api/snapshot_answer.hpp"

#include "domain/snapshot.hpp"
#include "net/brotli_parts.hpp"

namespace orbilo::api {
namespace {

// The workspace part goes to the encoder in pieces of this size, so neither
// the plain text of a huge workspace nor a copy of it is ever whole in memory.
constexpr std::size_t piece_size = 256 * 1024;
// A part is written once per version and sent to every reader of it, so it is
// worth a quality that shrinks it well...
constexpr int kept_quality = 5;
// ...except in workspaces so large that writing it would keep the first
// reader after a change waiting: from this many tasks on, the fast encoder.
constexpr std::int64_t large_workspace_tasks = 20000;
constexpr int large_quality = 1;

domain::snapshot_cache::text write_part(domain::context& c, const domain::snapshot_view& view, bool packed) {
  auto out = std::make_shared<domain::workspace_text>();
  domain::json_writer w;
  if (!packed) {
    domain::write_workspace_part(c, view, w);
    out->bytes = std::move(w.text());
    out->plain_size = out->bytes.size();
    return out;
  }
  auto tasks = c.db.scalar("SELECT count(*) FROM tasks WHERE space = ?", view.space).value_or(0);
  net::brotli_encoder encoder(tasks >= large_workspace_tasks ? large_quality : kept_quality, 0);
  bool ok = true;
  w.drain_into(
      [&](std::string_view piece) {
        out->plain_size += piece.size();
        ok = ok && encoder.add(piece);
      },
      piece_size);
  domain::write_workspace_part(c, view, w);
  w.finish();
  if (!ok || !encoder.flush()) throw std::runtime_error("the snapshot could not be compressed");
  out->bytes = std::move(encoder.output());
  out->packed = true;
  return out;
}

}  // namespace

net::http_response snapshot_answer(domain::context& c, const domain::membership& m, const nlohmann::json& fields,
                                   bool brotli, domain::snapshot_cache& cache, std::optional<part_to_keep>& later) {
  auto view = domain::view_of(c.db, m);
  domain::snapshot_cache::key key{m.space, view.key(), domain::space_version(c.db, m.space)};
  auto part = cache.find(key);
  if (!part) {
    // Kept parts are always compressed: the app asks for Brotli.
    part = write_part(c, view, brotli || cache.enabled());
    if (cache.enabled() && part->packed) {
      if (c.db.writing()) later = part_to_keep{key, part};
      else cache.keep(key, part);
    }
  }
  auto reader = domain::json_writer::inside_object();
  domain::write_reader_part(c, m, fields, reader);

  net::http_response r;
  if (brotli && part->packed) {
    r.shared_body = std::shared_ptr<const std::string>(part, &part->bytes);
    r.body = net::brotli_plain_end(reader.text());
    r.headers.emplace_back("Content-Encoding", "br");
  } else if (part->packed) {
    // Decoded while it is sent, never whole in memory.
    r.shared_body = std::shared_ptr<const std::string>(part, &part->bytes);
    r.shared_plain_size = part->plain_size;
    r.body = std::move(reader.text());
  } else {
    r.shared_body = std::shared_ptr<const std::string>(part, &part->bytes);
    r.body = std::move(reader.text());
  }
  return r;
}

}  // namespace orbilo::api
