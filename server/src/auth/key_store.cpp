#include "auth/key_store.hpp"

#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "store/durable_file.hpp"

namespace orbilo::auth {
namespace {

std::string as_bytes(const key& k) { return std::string(reinterpret_cast<const char*>(k.data()), k.size()); }

key random_key() {
  key k{};
  randombytes_buf(k.data(), k.size());
  return k;
}

std::optional<key> read_key_file(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  key k{};
  in.read(reinterpret_cast<char*>(k.data()), k.size());
  if (!in || in.gcount() != static_cast<std::streamsize>(k.size()) || in.peek() != std::char_traits<char>::eof())
    throw std::runtime_error("the server key " + path + " is damaged");
  return k;
}

void write_key_file(const std::string& path, const key& k) {
  if (auto ec = store::write_file_durably(path, as_bytes(k)))
    throw std::runtime_error("cannot write the server key " + path + ": " + ec.message());
}

// Written under a name of its own, then linked into place, which fails when
// the name exists: of two servers that start at once, one key wins and both
// read that one.
key read_or_make_key_file(const std::string& path) {
  if (auto k = read_key_file(path)) return *k;
  auto fresh = path + "." + hex(random_bytes(6)) + ".new";
  write_key_file(fresh, random_key());
  int linked = ::link(fresh.c_str(), path.c_str());
  int error = errno;
  ::unlink(fresh.c_str());
  if (linked != 0 && error != EEXIST)
    throw std::runtime_error("cannot write the server key " + path + ": " + std::strerror(error));
  if (auto ec = store::sync_folder_of(path))
    throw std::runtime_error("cannot write the server key " + path + ": " + ec.message());
  if (auto k = read_key_file(path)) return *k;
  throw std::runtime_error("the server key " + path + " went missing");
}

keys file_keys(const std::string& path) {
  keys out{{read_or_make_key_file(path)}};
  if (auto previous = read_key_file(path + ".previous")) out.accepted.push_back(*previous);
  return out;
}

key decode(const std::string& text) {
  auto raw = from_base64url(text);
  key k{};
  if (!raw || raw->size() != k.size()) throw std::runtime_error("a server key in the database is damaged");
  std::memcpy(k.data(), raw->data(), k.size());
  return k;
}

struct stored_key {
  std::int64_t id;
  key value;
};

// Signing key first, then the others newest first.
std::vector<stored_key> database_rows(store::database& db) {
  std::vector<stored_key> out;
  auto rows = db.query("SELECT id, secret FROM server_keys WHERE purpose = 'server' ORDER BY signing DESC, id DESC");
  while (rows.step()) out.push_back({rows.int64(0), decode(rows.text(1))});
  return out;
}

keys ring_of(const std::vector<stored_key>& rows) {
  keys out;
  for (auto& r : rows) out.accepted.push_back(r.value);
  return out;
}

keys database_keys(store::database& db, const settings& cfg) {
  return store::retry_conflicts([&] {
    store::transaction tx(db, true);
    auto rows = database_rows(db);
    if (rows.empty()) {
      auto adopted = read_key_file(cfg.data_dir + "/server.key");
      auto first = adopted ? *adopted : random_key();
      db.run("INSERT INTO server_keys(purpose, secret, signing, created_at) VALUES ('server', ?, 1, ?)", base64url(as_bytes(first)),
             static_cast<std::int64_t>(std::time(nullptr)));
      rows.push_back({0, first});
    }
    tx.commit();
    return ring_of(rows);
  });
}

// Seals again with `to` each value that opens with one of `from`. One that
// opens with none stays as it is: it was unreadable before too.
int reseal(store::database& db, const keys& from, const key& to) {
  struct value {
    std::string sealed;
    std::int64_t id;
    std::string provider;
  };
  auto collect = [&](const char* sql) {
    std::vector<value> out;
    auto rows = db.query(sql);
    while (rows.step()) out.push_back({rows.text(0), rows.int64(1), rows.is_null(2) ? "" : rows.text(2)});
    return out;
  };
  int count = 0;
  auto next = single_key(to);
  for (auto& v : collect("SELECT mfa_secret, id, NULL FROM users WHERE mfa_secret IS NOT NULL"))
    if (auto plain = open_sealed(from, v.sealed)) {
      db.run("UPDATE users SET mfa_secret = ? WHERE id = ?", seal(next, *plain), v.id);
      ++count;
    }
  for (auto& v : collect("SELECT tokens, space, provider FROM git_connections"))
    if (auto plain = open_sealed(from, v.sealed)) {
      db.run("UPDATE git_connections SET tokens = ? WHERE space = ? AND provider = ?", seal(next, *plain), v.id, v.provider);
      ++count;
    }
  return count;
}

rotation rotate_file(const std::string& path, store::database& db) {
  auto before = file_keys(path);
  // First everything under the signing key, so that the key before it may go.
  store::retry_conflicts([&] {
    store::transaction tx(db, true);
    reseal(db, before, before.signing());
    tx.commit();
  });
  auto fresh = random_key();
  write_key_file(path + ".previous", before.signing());
  write_key_file(path, fresh);
  rotation out;
  auto all = before;
  all.accepted.insert(all.accepted.begin(), fresh);
  store::retry_conflicts([&] {
    store::transaction tx(db, true);
    out.resealed = reseal(db, all, fresh);
    tx.commit();
  });
  return out;
}

rotation rotate_database(store::database& db, const settings& cfg, const std::function<void(store::database&)>& announce,
                         const std::function<void()>& spread) {
  database_keys(db, cfg);  // there is a signing key to rotate from
  auto fresh = random_key();
  store::retry_conflicts([&] {
    store::transaction tx(db, true);
    db.run("INSERT INTO server_keys(purpose, secret, signing, created_at) VALUES ('server', ?, 0, ?)", base64url(as_bytes(fresh)),
           static_cast<std::int64_t>(std::time(nullptr)));
    if (announce) announce(db);
    tx.commit();
  });
  if (spread) spread();
  rotation out;
  store::retry_conflicts([&] {
    store::transaction tx(db, true);
    auto rows = database_rows(db);
    std::int64_t fresh_id = 0;
    for (auto& r : rows)
      if (r.value == fresh) fresh_id = r.id;
    if (!fresh_id) throw std::runtime_error("the new server key went missing");
    auto signing_id = rows.front().id;
    out.resealed = reseal(db, ring_of(rows), fresh);
    db.run("UPDATE server_keys SET signing = CASE WHEN id = ? THEN 1 ELSE 0 END WHERE purpose = 'server'", fresh_id);
    db.run("DELETE FROM server_keys WHERE purpose = 'server' AND id <> ? AND id <> ?", fresh_id, signing_id);
    if (announce) announce(db);
    tx.commit();
  });
  return out;
}

}  // namespace

key_home key_home_for(const settings& cfg, store::dialect dialect) {
  if (!cfg.server_key_file.empty()) return {cfg.server_key_file};
  if (dialect == store::dialect::postgres) return {};
  return {cfg.data_dir + "/server.key"};
}

keys load_keys(const key_home& home, store::database& db, const settings& cfg) {
  return home.in_database() ? database_keys(db, cfg) : file_keys(home.file);
}

std::string live_secret_for(store::database& db, bool shared) {
  if (!shared) return random_token(32);
  return store::retry_conflicts([&] {
    store::transaction tx(db, true);
    auto secret = db.query("SELECT secret FROM server_keys WHERE purpose = 'live'");
    std::string out;
    if (secret.step()) out = secret.text(0);
    if (out.empty()) {
      out = random_token(32);
      db.run("INSERT INTO server_keys(purpose, secret, signing, created_at) VALUES ('live', ?, 1, ?)", out,
             static_cast<std::int64_t>(std::time(nullptr)));
    }
    tx.commit();
    return out;
  });
}

rotation rotate_keys(const key_home& home, store::database& db, const settings& cfg,
                     const std::function<void(store::database&)>& announce, const std::function<void()>& spread) {
  return home.in_database() ? rotate_database(db, cfg, announce, spread) : rotate_file(home.file, db);
}

}  // namespace orbilo::auth
