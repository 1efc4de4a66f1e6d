// Raw HTTP requests as a peer sends them, read by Beast's request parser with
// the server's own head and body limits and answered by the real router over a
// seeded database. "@TOKEN@" in the input becomes a valid access token of the
// demo workspace owner, so the fuzzer reaches the signed-in actions too.
//
// The database keeps what earlier inputs changed; every reset_every inputs it
// starts again from the seeded copy, so one deleted workspace does not hide
// the rest of the actions for the whole run.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "api/router.hpp"
#include "net/answer_text.hpp"
#include "auth/sessions.hpp"
#include "domain/seed.hpp"
#include "net/http.hpp"
#include "store/sqlite.hpp"

namespace {

namespace http = boost::beast::http;
namespace fs = std::filesystem;
using namespace orbilo;

constexpr int reset_every = 2000;
constexpr int token_lifetime = 10 * 365 * 24 * 3600;

struct server {
  fs::path dir;
  settings cfg;
  auth::key_ring keys{auth::single_key({})};
  std::string token;
  int runs = 0;
  int generation = 0;
  std::unique_ptr<store::pool> pool;
  std::unique_ptr<api::router> router;

  fs::path pristine() const { return dir / "seeded.db"; }

  void reset() {
    router.reset();
    // The old pool's connection stays open in its thread's table; the file is
    // unlinked, so a few thousand runs cost one handle each.
    auto path = dir / ("work-" + std::to_string(++generation) + ".db");
    fs::remove(dir / ("work-" + std::to_string(generation - 1) + ".db"));
    fs::copy_file(pristine(), path);
    pool = std::make_unique<store::pool>(store::sqlite_pool(path.string()));
    // Photos decode in this process: the decoders have a target of their own
    // (fuzz_image), and a process per input would only slow this one.
    router = std::make_unique<api::router>(cfg, *pool, keys, nullptr, nullptr, nullptr,
                                           std::make_unique<media::in_process_thumbnailer>());
    runs = 0;
  }
};

server* the_server = nullptr;

void set_up() {
  auto s = new server;
  auto base = fs::temp_directory_path() / "orbilo-fuzz-http-XXXXXX";
  std::string templ = base.string();
  if (!mkdtemp(templ.data())) std::abort();
  s->dir = templ;
  s->cfg.data_dir = (s->dir / "data").string();
  s->cfg.outbox_dir = (s->dir / "outbox").string();
  s->cfg.public_url = "https://localhost:8443";
  s->cfg.live_secret = "fuzz-secret";
  fs::create_directories(s->cfg.data_dir);
  auth::crypto_init();
  auth::key key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<unsigned char>(i * 7 + 1);
  s->keys.replace(auth::single_key(key));
  auto signing = s->keys.now();
  {
    auto seeding = store::sqlite_pool(s->pristine().string());
    auto& db = seeding.local();
    store::migrate(db);
    domain::context c{db, s->cfg, *signing, std::time(nullptr), {}};
    store::transaction tx(db, true);
    domain::seed_demo(c, "fuzz-password");
    auto owner = db.scalar("SELECT id FROM users WHERE email = 'maya@example.com'");
    s->token = auth::open_session(db, *signing, *owner, "fuzz", std::time(nullptr), token_lifetime).access;
    tx.commit();
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  s->reset();
  the_server = s;
}

std::string with_token(std::string_view input) {
  std::string out(input);
  for (auto at = out.find("@TOKEN@"); at != std::string::npos; at = out.find("@TOKEN@", at))
    out.replace(at, 7, the_server->token);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  set_up();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& s = *the_server;
  if (++s.runs > reset_every) s.reset();
  auto bytes = with_token(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string_view rest(bytes);

  http::request_parser<http::string_body> parser;
  parser.header_limit(net::header_limit);
  // As the server does: no body limit until the head says what the request is.
  parser.body_limit(boost::none);
  parser.eager(false);
  boost::beast::error_code ec;
  auto put = [&] {
    auto n = parser.put(boost::asio::buffer(rest.data(), rest.size()), ec);
    rest.remove_prefix(n);
    return n;
  };
  // Input that ends before the head does is a peer still sending: no answer yet.
  while (!parser.is_header_done())
    if (rest.empty() || put() == 0 || ec) return 0;

  auto& req = parser.get();
  auto limit = s.router->body_limit(std::string(req.method_string()), std::string(req.target()),
                                    std::string(req[http::field::content_type]));
  bool too_large = false;
  if (auto length = parser.content_length(); length && *length > limit) {
    too_large = true;
  } else {
    parser.body_limit(limit);
    parser.eager(true);
    while (!parser.is_done()) {
      if (rest.empty() || put() == 0) return 0;
      if (ec == http::error::body_limit) {
        too_large = true;
        break;
      }
      if (ec) return 0;
    }
  }

  net::http_request in;
  in.method = std::string(req.method_string());
  in.target = std::string(req.target());
  in.origin = std::string(req[http::field::origin]);
  in.authorization = std::string(req[http::field::authorization]);
  in.content_type = std::string(req[http::field::content_type]);
  in.body = too_large ? std::string() : std::move(req.body());
  in.body_too_large = too_large;
  in.peer = "127.0.0.1";
  in.websocket_upgrade = boost::beast::iequals(req[http::field::upgrade], "websocket");
  auto out = s.router->handle(in);

  // A 500 is an exception nobody expected: a fault, not an answer.
  if (out.status < 200 || out.status > 499) std::abort();
  if (out.file_path.empty() && out.content_type == "application/json") {
    auto text = orbilo::net::answer_text(out);
    if (!text || nlohmann::json::parse(*text, nullptr, false).is_discarded()) std::abort();
  }
  return 0;
}
