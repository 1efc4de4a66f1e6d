#include "api/router.hpp"

#include <algorithm>
#include <chrono>
#include <future>
#include <iostream>

#include "api/actions.hpp"
#include "api/multipart.hpp"
#include "api/replay.hpp"
#include "api/snapshot_answer.hpp"
#include "auth/sessions.hpp"
#include "net/compression.hpp"
#include "domain/errors.hpp"
#include "domain/files.hpp"
#include "domain/mail.hpp"
#include "domain/snapshot.hpp"
#include "git/oauth_page.hpp"
#include "git/service.hpp"

namespace orbilo::api {
namespace {

using nlohmann::json;

// Room for a form's boundaries and text fields around its one file.
constexpr std::uint64_t form_overhead = 64 * 1024;
constexpr int preflight_max_age = 600;
// The headers every client of the action catalogue sends; a server that keeps request
// ids also allows the one that names them, and says so in every answer.
constexpr const char* catalogue_headers = "Authorization, Content-Type, Accept";
constexpr const char* catalogue_and_request_id_headers = "Authorization, Content-Type, Accept, Orbilo-Request";
// Below this a compressed answer saves less than the encoding costs.
constexpr std::size_t min_compressed_size = 1024;

net::http_response json_answer(int status, const json& body) {
  net::http_response r;
  r.status = status;
  r.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
  return r;
}

net::http_response error_answer(int status, const std::string& message, const std::string& code = {}) {
  json body{{"message", message}};
  if (!code.empty()) body["code"] = code;
  return json_answer(status, body);
}

std::int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Wall-clock time, which instances sharing a limit's state agree on.
std::int64_t now_microseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

net::http_response too_many_requests(std::int64_t wait_microseconds) {
  auto seconds = std::max<std::int64_t>(1, (wait_microseconds + 999999) / 1000000);
  auto answer = error_answer(429, "Too many requests from this address. Wait " + limits::wait_phrase(seconds) +
                                      " and try again.");
  answer.headers.emplace_back("Retry-After", std::to_string(seconds));
  // Nothing more is read from the connection before the time the answer names:
  // a sender that does not wait gets no further with the server sooner.
  answer.hold = std::chrono::seconds(seconds);
  return answer;
}

std::string query_value(const std::string& query, const std::string& key) {
  std::size_t pos = 0;
  while (pos <= query.size()) {
    auto amp = query.find('&', pos);
    auto pair = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
    if (pair.rfind(key + "=", 0) == 0) return pair.substr(key.size() + 1);
    if (amp == std::string::npos) break;
    pos = amp + 1;
  }
  return {};
}

bool digits(const std::string& s) {
  return !s.empty() && s.size() < 18 && s.find_first_not_of("0123456789") == std::string::npos;
}

// RFC 6266 file name: an ASCII fallback plus the UTF-8 name, percent-encoded.
std::string disposition(const std::string& name) {
  std::string fallback, encoded;
  static const char* hexdigits = "0123456789ABCDEF";
  for (unsigned char ch : name) {
    fallback += (ch >= 0x20 && ch < 0x7f && ch != '"' && ch != '\\') ? static_cast<char>(ch) : '_';
    if (std::isalnum(ch) || ch == '.' || ch == '-' || ch == '_') encoded += static_cast<char>(ch);
    else {
      encoded += '%';
      encoded += hexdigits[ch >> 4];
      encoded += hexdigits[ch & 15];
    }
  }
  return "attachment; filename=\"" + fallback + "\"; filename*=UTF-8''" + encoded;
}

constexpr const char* busy_message = "The server is busy. Please try again in a moment.";

// Another connection holding the lock past the wait is no fault of the server's:
// the sender may simply try again.
net::http_response database_failure(const std::string& what, const store::db_error& e) {
  std::cerr << "orbilo-server: " << what << ": " << e.what() << "\n";
  // Transactions that kept colliding are load as well: the next try may pass.
  if (e.busy() || e.conflict()) return error_answer(503, busy_message);
  return error_answer(500, "Something went wrong on the server. Please try again.");
}

}  // namespace

router::router(const settings& cfg, store::pool& pool, const auth::key_ring& keys, const cluster::relay* relay,
               domain::live_access* live, const git::service* git,
               std::unique_ptr<media::thumbnailer> pictures, limits::stores limits)
    : cfg_(cfg),
      pool_(pool),
      keys_(keys),
      relay_(relay),
      live_(live),
      limits_(std::move(limits)),
      sign_ins_(*limits_.sign_in_failures, *limits_.sign_in_successes),
      registrations_(*limits_.new_accounts, cfg.registrations_per_hour),
      requests_(*limits_.requests, limits::request_rule_for(cfg.request_rate, cfg.request_burst)),
      git_(git),
      snapshots_(static_cast<std::size_t>(cfg.snapshot_cache_bytes)),
      pictures_(pictures ? std::move(pictures)
                         : std::make_unique<media::child_thumbnailer>(media::child_thumbnailer::beside_this_program())) {}

router::limit_sizes router::limit_size() const {
  return {limits_.sign_in_failures->size() + limits_.sign_in_successes->size(), limits_.new_accounts->size(),
          limits_.requests->size()};
}

// A change's snapshot is read once it has committed, in a read of its own.
net::http_response router::committed_snapshot(domain::context& c, const domain::membership& m, const json& fields,
                                              bool brotli) {
  return store::retry_conflicts([&] {
    store::transaction tx(c.db, false);
    std::optional<part_to_keep> later;
    auto answer = snapshot_answer(c, m, fields, brotli, snapshots_, later);
    tx.commit();
    return answer;
  });
}

// Commits the change with its notices, then does once whatever follows it.
// Cleared as it is done, so that a failure afterwards takes back nothing
// that was kept.
void router::commit_change(domain::context& c, store::transaction& tx) {
  auto notices = cluster::notices_of(c);
  if (relay_) relay_->announce(c.db, notices);
  tx.commit();
  c.new_files.clear();
  c.new_file_locks.clear();
  domain::send_staged_mail(cfg_, c.staged_mail);
  c.staged_mail.clear();
  for (auto& then : c.on_commit) then();
  c.on_commit.clear();
  domain::remove_files(cfg_, c.doomed_files);
  // Only after the commit: a rolled-back removal or sign-out leaves every connection open.
  if (relay_) relay_->committed(notices);
}

// The transaction failed or runs again: nothing it wrote outside the database stays.
void router::discard(domain::context& c) {
  domain::remove_files(cfg_, c.new_files);
  c.new_file_locks.clear();
  domain::drop_staged_mail(cfg_, c.staged_mail);
}

bool router::origin_allowed(const std::string& origin) const {
  for (auto& o : cfg_.origins)
    if (o == origin) return true;
  return false;
}

std::uint64_t router::body_limit(const std::string& method, const std::string& target,
                                 const std::string& content_type) const {
  if (method != "POST") return 0;
  if (boundary_of(content_type)) {
    if (target == "/device/upload-attachment") return cfg_.attachment_max_bytes + form_overhead;
    if (target == "/device/upload-avatar") return cfg_.avatar_max_bytes + form_overhead;
  }
  return cfg_.json_max_bytes;
}

void router::handle_async(net::http_request incoming, net::answer_callback done) {
  auto request = std::make_shared<const net::http_request>(std::move(incoming));
  net::answer_callback finish = [this, request, done = std::move(done)](net::http_response answer) {
    done(decorate(*request, std::move(answer)));
  };
  bool cross_origin = !request->origin.empty();
  auto path = request->target.substr(0, request->target.find('?'));
  std::optional<net::http_response> answer;  // nothing yet: a decode thread answers
  // Nothing may escape to the connection: a database that cannot even be opened (no
  // descriptor left for a thread's first connection) costs this request, not the server.
  try {
    // Every request counts, refused ones too: each costs the server its reading.
    if (auto wait = request_wait(request->peer)) {
      answer = too_many_requests(*wait);
    } else if (cross_origin && !origin_allowed(request->origin)) {
      answer = error_answer(403, "This app origin is not allowed to use the server.");
    } else if (request->websocket_upgrade) {
      answer = error_answer(404, "Live updates are not available on this server yet.");
    } else if (request->method == "OPTIONS") {
      answer.emplace();
      answer->status = 204;
      answer->content_type.clear();
      answer->headers = {{"Access-Control-Allow-Methods", "POST, GET, OPTIONS"},
                         {"Access-Control-Allow-Headers", cfg_.request_ids ? catalogue_and_request_id_headers : catalogue_headers},
                         {"Access-Control-Max-Age", std::to_string(preflight_max_age)}};
    } else if (path.rfind("/device/", 0) == 0) {
      if (request->method != "POST") answer = error_answer(405, "Send actions with POST.");
      else if (request->body_too_large) answer = error_answer(413, "The request is too large.");
      else answer = run(path.substr(8), request, finish);
    } else if (path.rfind("/files/", 0) == 0 && request->method == "GET") {
      answer = download(*request);
    } else if (path.rfind("/api/oauth/", 0) == 0 && request->method == "GET") {
      auto rest = path.substr(11);
      if (rest == "github/callback" || rest == "gitlab/callback") answer = oauth_callback(rest.substr(0, 6), *request);
      else answer = error_answer(404, "Not found.");
    } else if (path == "/health" && request->method == "GET") {
      answer = health();
    } else {
      answer = error_answer(404, "Not found.");
    }
  } catch (const store::db_error& e) {
    answer = database_failure(path, e);
  } catch (const std::exception& e) {
    std::cerr << "orbilo-server: " << path << ": " << e.what() << "\n";
    answer = error_answer(500, "Something went wrong on the server. Please try again.");
  }
  if (answer) finish(std::move(*answer));
}

net::http_response router::handle(const net::http_request& request) {
  auto answer = std::make_shared<std::promise<net::http_response>>();
  auto later = answer->get_future();
  handle_async(request, [answer](net::http_response r) { answer->set_value(std::move(r)); });
  try {
    return later.get();
  } catch (const std::future_error&) {  // dropped unanswered: the router stopped
    return error_answer(503, busy_message);
  }
}

net::http_response router::decorate(const net::http_request& request, net::http_response answer) {
  bool allowed = !request.origin.empty() && origin_allowed(request.origin);
  // Only JSON answers are compressed: a snapshot shrinks several times, and the
  // stored files are mostly compressed already. A snapshot answer comes in its
  // final form (snapshot_answer): compressed once, for every reader.
  bool compressible = answer.file_path.empty() && answer.content_type == "application/json" &&
                      (answer.shared_body || answer.body.size() >= min_compressed_size);
  if (compressible && !answer.shared_body && net::accepts_brotli(request.accept_encoding))
    if (auto packed = net::brotli_compress(answer.body)) {
      answer.body = std::move(*packed);
      answer.headers.emplace_back("Content-Encoding", "br");
    }
  if (cfg_.request_ids) answer.headers.emplace_back("Orbilo-Features", "request-id");
  if (allowed) {
    answer.headers.emplace_back("Access-Control-Allow-Origin", request.origin);
    // Else the page could not read it: a cross-origin answer shows only the plain headers.
    if (cfg_.request_ids) answer.headers.emplace_back("Access-Control-Expose-Headers", "Orbilo-Features");
  }
  if (allowed || compressible)
    answer.headers.emplace_back("Vary", allowed && compressible ? "Origin, Accept-Encoding"
                                        : allowed               ? "Origin"
                                                                : "Accept-Encoding");
  answer.headers.emplace_back("Cache-Control", "no-store");
  answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
  return answer;
}

// A device action as read from its request.
struct router::action_request {
  std::string name;
  json body = json::object();
  std::vector<form_part> files;
  std::string bearer;
  request_id_check request_id = request_id_check::absent;
};

std::optional<net::http_response> router::run(const std::string& action,
                                              std::shared_ptr<const net::http_request> request,
                                              const net::answer_callback& finish) {
  if (!is_known_action(action)) return error_answer(404, "Unknown action " + action + ".");
  auto a = std::make_shared<action_request>();
  a->name = action;
  // A server that keeps no request ids reads none: a re-sent change runs again.
  a->request_id = cfg_.request_ids ? check_request_id(request->request_id) : request_id_check::absent;
  if (a->request_id == request_id_check::invalid) return error_answer(400, "The request id is not valid.");
  if (auto boundary = boundary_of(request->content_type)) {
    if (!is_upload_action(action)) return error_answer(415, "Send this action as JSON.");
    auto parts = parse_multipart(request->body, *boundary);
    if (!parts) return error_answer(400, "The upload form could not be read.");
    for (auto& part : *parts) {
      if (part.file_name) a->files.push_back(std::move(part));
      else a->body[part.name] = part.data;
    }
  } else if (is_upload_action(action)) {
    return error_answer(415, "Send the file as a multipart form.");
  } else if (!request->body.empty()) {
    a->body = json::parse(request->body, nullptr, false);
    if (a->body.is_discarded() || !a->body.is_object()) return error_answer(400, "The request body must be a JSON object.");
  }
  if (request->authorization.rfind("Bearer ", 0) == 0) a->bearer = request->authorization.substr(7);
  if (!needs_preparing(action)) return commit(*a, *request, {});

  // Signed-in senders only: nobody else gets the server to decode pictures.
  bool signed_in = false;
  try {
    auto& db = pool_.local();
    store::transaction tx(db, false);
    signed_in = !a->bearer.empty() && auth::check_access(db, *keys_.now(), a->bearer, now_seconds());
  } catch (const store::db_error& e) {
    return database_failure(action, e);
  }
  if (!signed_in) return error_answer(401, "Please sign in.");
  try {
    check_before_preparing(action, cfg_, a->files);
  } catch (const domain::api_error& e) {
    return error_answer(e.status, e.message, e.code);
  }
  // Fuzzing decodes in its own process, on the thread that sent the input:
  // threads of the queue would only make its runs differ.
  if (pictures_->decodes_in_this_process()) return prepare_and_commit(*a, *request);
  bool queued = decodes_.submit([this, a, request, finish] {
    try {
      finish(prepare_and_commit(*a, *request));
    } catch (const std::exception& e) {  // the connection closes unanswered; the thread goes on
      std::cerr << "orbilo-server: " << a->name << ": " << e.what() << "\n";
    }
  });
  if (!queued) return error_answer(503, busy_message);
  return std::nullopt;
}

// On a decode thread: nothing may escape it.
net::http_response router::prepare_and_commit(const action_request& a, const net::http_request& request) {
  try {
    prepared_input ready;
    try {
      ready = prepare_action(a.name, cfg_, a.files, *pictures_);
    } catch (const domain::api_error& e) {
      return error_answer(e.status, e.message, e.code);
    }
    return commit(a, request, ready);
  } catch (const store::db_error& e) {
    return database_failure(a.name, e);
  } catch (const std::exception& e) {
    std::cerr << "orbilo-server: " << a.name << ": " << e.what() << "\n";
    return error_answer(500, "Something went wrong on the server. Please try again.");
  }
}

net::http_response router::commit(const action_request& a, const net::http_request& request,
                                  const prepared_input& ready) {
  const auto& action = a.name;
  const auto& bearer = a.bearer;
  auto request_id = a.request_id;
  bool write = !is_read_only_action(action);
  auto form = keeps_answer(action);
  // Worked out before the write lock is taken: a form's file is hashed whole.
  std::string digest;
  if (write && request_id == request_id_check::valid) digest = request_digest(a.body, a.files);
  for (int attempt = 0;; ++attempt) {
    auto& db = pool_.local();
    auto keys = keys_.now();
    domain::context c{db, cfg_, *keys, now_seconds(), {}, live_};
    c.git = git_;
    try {
      store::transaction tx(db, write);
      std::optional<auth::principal> who;
      if (!bearer.empty()) who = auth::check_access(db, *keys, bearer, c.now);
      bool named = write && who && request_id == request_id_check::valid;
      if (named)
        if (auto kept = find_answer(db, who->user, request.request_id, c.now)) {
          // The same id with another action, workspace or body is not a re-send.
          if (kept->action != action || kept->digest != digest)
            return error_answer(409, "This request id was already used for another change.");
          net::http_response again;
          if (form == kept_form::afresh)
            again.body = answer_afresh(action, c, who->user).dump(-1, ' ', false, json::error_handler_t::replace);
          else if (kept->space)
            again.body = domain::write_snapshot(c, domain::require_member(db, *kept->space, who->user),
                                                json::parse(kept->fields));
          else
            again.body = kept->fields;
          tx.commit();
          return again;
        }
      action_input in{c, a.body, a.files, who, request.peer, sign_ins_, registrations_, ready};
      net::http_response ok;
      std::optional<part_to_keep> later;
      json after;
      bool brotli = net::accepts_brotli(request.accept_encoding);
      try {
        auto fields = run_action(action, in);
        auto own = fields.dump(-1, ' ', false, json::error_handler_t::replace);
        // A change's snapshot is read once it has committed, in a read of its own:
        // read inside the change, it would make every other change of the
        // workspace at the same time collide with this one (on PostgreSQL) or
        // wait for it (on SQLite).
        after = fields;
        if (!write && in.snapshot) ok = snapshot_answer(c, *in.snapshot, fields, brotli, snapshots_, later);
        else if (!in.snapshot) ok.body = own;
        // Kept with the change itself: a re-send either finds both or neither.
        if (named && form != kept_form::none && !in.after_commit)
          keep_answer(db, who->user, request.request_id,
                      {action, in.snapshot ? std::optional(in.snapshot->space) : std::nullopt,
                       form == kept_form::whole ? std::move(own) : std::string("{}"), digest},
                      c.now);
      } catch (const domain::api_error& e) {
        if (e.keep_changes) commit_change(c, tx);
        throw;
      }
      commit_change(c, tx);
      if (later) snapshots_.keep(later->key, later->part);
      if (in.after_commit) {
        ok = {};
        ok.body = in.after_commit().dump(-1, ' ', false, json::error_handler_t::replace);
      }
      // Committed: whatever fails from here on must not run the change again.
      if (write && in.snapshot) {
        try {
          ok = committed_snapshot(c, *in.snapshot, after, brotli);
        } catch (const store::db_error& e) {
          return database_failure(action, e);
        }
      }
      return ok;
    } catch (const domain::api_error& e) {
      discard(c);
      return error_answer(e.status, e.message, e.code);
    } catch (const store::db_error& e) {
      discard(c);
      // A read that had to write met another writer, or may not write at all:
      // run it again as a write. A write has already waited its full turn for
      // the lock.
      if (attempt == 0 && !write && (e.busy() || e.read_only())) {
        write = true;
        continue;
      }
      // Another transaction committed first what this one read: nothing of this
      // one stayed, so it runs again on what is there now.
      if (e.conflict() && attempt + 1 < store::conflict_attempts) {
        store::conflict_pause(attempt + 1);
        continue;
      }
      return database_failure(action, e);
    } catch (const json::exception&) {
      discard(c);
      return error_answer(400, "The request is malformed.");
    } catch (const std::exception& e) {
      discard(c);
      std::cerr << "orbilo-server: " << action << ": " << e.what() << "\n";
      return error_answer(500, "Something went wrong on the server. Please try again.");
    }
  }
}

// A share kept in a database that does not answer holds nothing back: the
// request then fails on its own for want of the database, and /health says why.
std::optional<std::int64_t> router::request_wait(const std::string& peer) {
  try {
    return requests_.take(peer, now_microseconds());
  } catch (const store::db_error&) {
    return std::nullopt;
  }
}

// For a load balancer: a server whose database does not answer, or that does
// not hear the other servers' changes, should get no new connections.
net::http_response router::health() {
  try {
    auto& db = pool_.local();
    store::transaction tx(db, false);
    db.scalar("SELECT 1");
    tx.commit();
  } catch (const store::db_error& e) {
    return json_answer(503, {{"ok", false}, {"message", "The database does not answer."}});
  }
  if (relay_ && !relay_->hearing())
    return json_answer(503, {{"ok", false}, {"message", "This server does not hear the other servers' changes."}});
  return json_answer(200, {{"ok", true}});
}

net::http_response router::oauth_callback(const std::string& provider, const net::http_request& request) {
  auto query = request.target.find('?') == std::string::npos ? "" : request.target.substr(request.target.find('?') + 1);
  auto page = [](int status, const std::string& text) {
    net::http_response r;
    r.status = status;
    r.content_type = "text/html; charset=utf-8";
    r.body = git::oauth_page(text);
    r.headers = {{"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'"}};
    return r;
  };
  auto name = git::display_name(provider);
  auto* p = git_ ? git_->find(provider) : nullptr;
  if (!p) return page(404, name + " is not set up on this server.");
  auto now = now_seconds();
  auto code = git::percent_decode(query_value(query, "code"));
  auto& db = pool_.local();
  try {
    // Used up before the code is exchanged: a second callback with the same
    // state connects nothing, whatever became of the first.
    auto state = store::retry_conflicts(
        [&] { return git_->take_state(db, git::percent_decode(query_value(query, "state")), provider, now); });
    if (!state) return page(400, "This authorization is not valid or has expired. Start again from Integrations.");
    if (code.empty()) return page(400, name + " access was not granted.");
    auto tokens = p->exchange_code(code, git_->callback_address(provider));
    auto account = p->account_name(tokens);
    std::vector<cluster::notice> changed{{cluster::notice_kind::changed, state->space}};
    bool owner = store::retry_conflicts([&] {
      store::transaction tx(db, true);
      auto m = domain::find_membership(db, state->space, state->user);
      if (!m || !m->is_owner()) return false;
      git_->store_tokens(db, state->space, provider, tokens, account, now);
      if (relay_) relay_->announce(db, changed);
      tx.commit();
      return true;
    });
    if (!owner) return page(403, "Only workspace owners can connect providers.");
    if (relay_) relay_->committed(changed);
  } catch (const git::provider_error& e) {
    return page(502, e.what());
  } catch (const net::transport_error&) {
    return page(504, name + " did not answer. Try again from Integrations.");
  } catch (const std::exception& e) {
    std::cerr << "orbilo-server: " << provider << " callback: " << e.what() << "\n";
    return page(500, "Something went wrong on the server. Try again from Integrations.");
  }
  return page(200, name + " is connected. You can close this window and return to Orbilo.");
}

net::http_response router::download(const net::http_request& request) {
  auto path = request.target.substr(0, request.target.find('?'));
  auto query = request.target.find('?') == std::string::npos ? "" : request.target.substr(request.target.find('?') + 1);
  auto id = path.substr(7);
  auto expires = query_value(query, "expires");
  auto signature = query_value(query, "signature");
  if (!digits(id) || !digits(expires) || signature.empty())
    return error_answer(404, "This download address is not valid.");
  auto& db = pool_.local();
  auto keys = keys_.now();
  domain::context c{db, cfg_, *keys, now_seconds(), {}};
  std::optional<domain::download> file;
  try {
    file = domain::open_download(c, std::stoll(id), std::stoll(expires), signature);
  } catch (const store::db_error& e) {
    return database_failure("download", e);
  } catch (const std::exception& e) {
    std::cerr << "orbilo-server: download: " << e.what() << "\n";
    return error_answer(500, "Something went wrong on the server. Please try again.");
  }
  if (!file) return error_answer(404, "This download address has expired. Download the file again from the task.");
  net::http_response r;
  r.content_type = "application/octet-stream";
  r.file_path = file->path;
  r.headers = {{"Content-Disposition", disposition(file->name)},
               {"Content-Security-Policy", "default-src 'none'; sandbox"}};
  return r;
}

}  // namespace orbilo::api
