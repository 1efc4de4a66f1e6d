#pragma once
#include <functional>
#include <string>

#include "auth/keys.hpp"
#include "settings.hpp"
#include "store/database.hpp"

namespace orbilo::auth {

// Where the server keys are kept. Every server that shares a database must
// use the same keys, so that a token one of them signed is good at all of them:
//
// - a key file: --server-key FILE, or DATA/server.key on SQLite. FILE holds
//   the signing key; FILE.previous, when a rotation left one, is still accepted.
//   Servers that share a data folder share the file.
// - on PostgreSQL without --server-key, the database itself (the table
//   server_keys), so that servers on several machines need nothing else.
struct key_home {
  std::string file;  // empty: in the database
  bool in_database() const { return file.empty(); }
};
key_home key_home_for(const settings& cfg, store::dialect dialect);

// The keys, made on first start. Of several servers that start at once on one
// data folder or database, one makes them and the others read them. A
// database that has none yet takes over DATA/server.key when there is one,
// so that what a server alone sealed before stays readable.
keys load_keys(const key_home& home, store::database& db, const settings& cfg);

// The live channel's secret when none is set: on a database that servers share,
// kept in it (made once), so that a channel signed by one server is accepted by
// the socket's; for a server alone, a random one per start.
std::string live_secret_for(store::database& db, bool shared);

// Rotation: a new signing key, with the one before it still accepted. What is
// kept sealed (two-factor secrets, Git tokens) is sealed again with the new
// key, so that the key before can go at the next rotation. Access tokens and
// download addresses signed with the key before stay good until they expire.
//
// In the database the new key is first added as accepted only, `spread` runs
// (the wait until every running server has it), and only then does it sign.
// A key file is written at once: the servers that use it start again.
struct rotation {
  int resealed = 0;  // sealed values sealed again
};
rotation rotate_keys(const key_home& home, store::database& db, const settings& cfg,
                     const std::function<void(store::database&)>& announce, const std::function<void()>& spread);

}  // namespace orbilo::auth
