#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <iostream>
#include <thread>

#include "api/router.hpp"
#include "auth/crypto.hpp"
#include "auth/key_store.hpp"
#include "cluster/effects.hpp"
#include "cluster/relay.hpp"
#include "domain/files.hpp"
#include "domain/mail.hpp"
#include "domain/seed.hpp"
#include "git/service.hpp"
#include "git/worker.hpp"
#include "limits/stores.hpp"
#include "live/hub.hpp"
#include "media/thumbnailer.hpp"
#include "net/http.hpp"
#include "settings.hpp"
#include "store/connect.hpp"
#include "store/postgres_listener.hpp"
#include "store/postgres_records.hpp"

namespace {

using namespace std::chrono_literals;

// A running server hears of a new key within milliseconds; the rest is room
// for one that is slow or reconnecting, before the new key starts signing.
constexpr auto key_spread_wait = 5s;

int seed(orbilo::settings& cfg, orbilo::store::pool& pool, const orbilo::auth::keys& keys) {
  using namespace orbilo;
  auto& db = pool.local();
  std::cout << store::retry_conflicts([&] {
    domain::context c{db, cfg, keys, std::time(nullptr), {}};
    store::transaction tx(db, true);
    auto listing = domain::seed_demo(c, cfg.demo_password);
    tx.commit();
    return listing;
  });
  return 0;
}

int rotate(orbilo::settings& cfg, const orbilo::auth::key_home& home, orbilo::store::pool& pool, bool shared) {
  using namespace orbilo;
  cluster::relay relay(shared, {});
  auto done = auth::rotate_keys(
      home, pool.local(), cfg, [&](store::database& db) { relay.announce(db, {{cluster::notice_kind::keys_changed}}); },
      [] { std::this_thread::sleep_for(key_spread_wait); });
  std::cout << "orbilo-server: a new server key signs from now on; the one before is still accepted. "
            << done.resealed << " sealed values were sealed again with the new key." << std::endl;
  if (!home.in_database())
    std::cout << "orbilo-server: start every server that uses " << home.file << " again." << std::endl;
  return 0;
}

int start(orbilo::settings cfg) {
  using namespace orbilo;
  auth::crypto_init();
  // Everything the server writes is its own alone: the database, stored files
  // and mailed invitation codes, wherever --outbox puts them.
  ::umask(077);
  std::filesystem::create_directories(cfg.data_dir);
  std::filesystem::permissions(cfg.data_dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  auto pool = store::connect(cfg.database, cfg.data_dir);
  store::migrate(pool.local());
  // Servers on one PostgreSQL database share their work and their notices.
  bool shared = pool.kind() == store::dialect::postgres;
  auto home = auth::key_home_for(cfg, pool.kind());
  auth::key_ring keys(auth::load_keys(home, pool.local(), cfg));

  if (cfg.command == "seed-demo") return seed(cfg, pool, *keys.now());
  if (cfg.command == "rotate-key") return rotate(cfg, home, pool, shared);

  auto decoder = media::child_thumbnailer::beside_this_program();
  if (!media::child_thumbnailer::is_installed(decoder)) {
    std::cerr << "orbilo-server: the picture decoder " << decoder
              << " is missing or not executable; build or install it with the server\n";
    return 1;
  }

  if (int removed = domain::remove_unreferenced_files(pool.local(), cfg))
    std::cout << "orbilo-server: removed " << removed << " stored files no record names" << std::endl;
  if (int sent = domain::finish_staged_mail(pool.local(), cfg, std::time(nullptr)))
    std::cout << "orbilo-server: sent " << sent << " invitation mails staged before the last stop" << std::endl;

  auto tls = net::load_tls(cfg.tls_cert, cfg.tls_key, cfg.data_dir + "/tls");
  if (cfg.live_secret.empty()) cfg.live_secret = auth::live_secret_for(pool.local(), shared);
  live::hub hub(cfg);
  bool live_on = !cfg.live_key.empty();
  git::service git(cfg, keys);

  // Made below, before anything can hear a notice.
  git::worker* worker_at = nullptr;
  api::router* router_at = nullptr;
  cluster::targets targets;
  targets.hub = live_on ? &hub : nullptr;
  targets.forget_snapshots = [&](std::int64_t space) {
    if (router_at) router_at->forget_snapshots(space);
  };
  targets.wake_git = [&] {
    if (worker_at) worker_at->wake();
  };
  targets.reload_keys = [&] {
    try {
      keys.replace(auth::load_keys(home, pool.local(), cfg));
    } catch (const std::exception& e) {
      std::cerr << "orbilo-server: the server keys could not be read again: " << e.what() << "\n";
    }
  };
  cluster::relay relay(shared, [&](const cluster::notice& n) { cluster::act(targets, n); });
  git::worker worker(git, cfg, pool, &relay);
  worker_at = &worker;

  // Servers that share a database share their limits too: a second server
  // must not double anyone's allowance.
  std::unique_ptr<store::postgres_records> limit_records;
  if (shared) limit_records = std::make_unique<store::postgres_records>(cfg.database);
  api::router router(cfg, pool, keys, &relay, live_on ? &hub : nullptr, &git,
                     std::make_unique<media::child_thumbnailer>(decoder),
                     limit_records ? limits::shared_stores(*limit_records) : limits::memory_stores());
  router_at = &router;

  std::unique_ptr<store::postgres_listener> listener;
  if (shared) {
    listener = std::make_unique<store::postgres_listener>(
        cfg.database, cluster::notice_channel, [&](std::string_view payload) { relay.heard(payload); },
        [&](bool after_gap) {
          if (after_gap) cluster::catch_up(targets);
        });
    listener->start();
    relay.set_hearing([&] { return listener->listening(); });
  }
  int status = net::serve(cfg.listen, cfg.port, cfg.threads, tls, router, [&](std::uint16_t port) {
    // Runs before any request is served, so the router sees the final value.
    if (cfg.public_url.empty()) cfg.public_url = "https://localhost:" + std::to_string(port);
    worker.start();  // picks up work left over from the last run
    std::cout << "orbilo-server listening on https://" << cfg.listen << ":" << port << std::endl;
  }, live_on ? &hub : nullptr, cfg.max_connections_per_peer, [&router] {
    auto kept = router.snapshot_figures();
    std::cout << "orbilo-server: snapshot cache holds " << kept.entries << " workspace parts (" << kept.bytes
              << " bytes), " << kept.hits << " hits, " << kept.misses << " misses" << std::endl;
    auto size = router.limit_size();
    std::cout << "orbilo-server: throttle tables hold " << size.sign_ins << " sign-in and " << size.registrations
              << " registration entries, and " << size.requests << " request paces" << std::endl;
  }, cfg.proxy_from);
  worker.stop();
  if (listener) listener->stop();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = orbilo::parse_settings(argc, argv);
  if (parsed.help) {
    std::cout << orbilo::help_text();
    return 0;
  }
  if (!parsed.value) {
    std::cerr << "orbilo-server: " << parsed.error << "\n";
    return 2;
  }
  auto cfg = *parsed.value;
  if (cfg.command == "seed-demo" && cfg.demo_password.size() < 6) {
    std::cerr << "orbilo-server: set a demo password of at least 6 characters (--demo-password or "
                 "ORBILO_DEMO_PASSWORD).\n";
    return 2;
  }
  try {
    return start(cfg);
  } catch (const std::exception& e) {
    std::cerr << "orbilo-server: " << e.what() << "\n";
    return 1;
  }
}
