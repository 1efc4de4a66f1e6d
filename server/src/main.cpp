#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <iostream>

#include "api/router.hpp"
#include "auth/crypto.hpp"
#include "domain/files.hpp"
#include "domain/mail.hpp"
#include "domain/seed.hpp"
#include "git/service.hpp"
#include "git/worker.hpp"
#include "live/hub.hpp"
#include "media/thumbnailer.hpp"
#include "net/http.hpp"
#include "settings.hpp"
#include "store/connect.hpp"

namespace {

int start(orbilo::settings cfg) {
  using namespace orbilo;
  auth::crypto_init();
  // Everything the server writes is its own alone: the database, stored files
  // and mailed invitation codes, wherever --outbox puts them.
  ::umask(077);
  std::filesystem::create_directories(cfg.data_dir);
  std::filesystem::permissions(cfg.data_dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  auto key = auth::load_or_create_key(cfg.data_dir + "/server.key");
  auto pool = store::connect(cfg.database, cfg.data_dir);
  store::migrate(pool.local());

  if (cfg.command == "seed-demo") {
    auto& db = pool.local();
    std::cout << store::retry_conflicts([&] {
      domain::context c{db, cfg, key, std::time(nullptr), {}};
      store::transaction tx(db, true);
      auto listing = domain::seed_demo(c, cfg.demo_password);
      tx.commit();
      return listing;
    });
    return 0;
  }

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
  // Authorizations are tied to sockets of this process, so a secret that is
  // not configured need not outlive it.
  if (cfg.live_secret.empty()) cfg.live_secret = auth::random_token(32);
  live::hub hub(cfg);
  auto publish = [&hub](std::int64_t space) { hub.publish(space); };
  git::service git(cfg, key);
  git::worker worker(git, cfg, pool, publish);
  git.set_waker([&worker] { worker.wake(); });
  api::router router(cfg, pool, key, publish, cfg.live_key.empty() ? nullptr : &hub, &git,
                     std::make_unique<media::child_thumbnailer>(decoder));
  return net::serve(cfg.listen, cfg.port, cfg.threads, tls, router, [&](std::uint16_t port) {
    // Runs before any request is served, so the router sees the final value.
    if (cfg.public_url.empty()) cfg.public_url = "https://localhost:" + std::to_string(port);
    worker.start();  // picks up work left over from the last run
    std::cout << "orbilo-server listening on https://" << cfg.listen << ":" << port << std::endl;
  }, cfg.live_key.empty() ? nullptr : &hub, cfg.max_connections_per_peer, [&router] {
    auto kept = router.snapshot_figures();
    std::cout << "orbilo-server: snapshot cache holds " << kept.entries << " workspace parts (" << kept.bytes
              << " bytes), " << kept.hits << " hits, " << kept.misses << " misses" << std::endl;
    auto size = router.limit_size();
    std::cout << "orbilo-server: throttle tables hold " << size.sign_ins << " sign-in and " << size.registrations
              << " registration entries, and " << size.requests << " request paces" << std::endl;
  });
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
