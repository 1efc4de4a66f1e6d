// The domain's SQL as PostgreSQL is sent it.
#include <gtest/gtest.h>

#include "store/postgres_sql.hpp"

namespace {

struct row {
  const char* sql;
  const char* postgres;
};

TEST(postgres_sql, PlaceholdersAreNumberedAndTheUserColumnIsQuoted) {
  const row rows[] = {
      {"SELECT 1", "SELECT 1"},
      {"SELECT role FROM memberships WHERE space = ? AND user = ?",
       "SELECT role FROM memberships WHERE space = $1 AND \"user\" = $2"},
      {"SELECT m.user, u.id FROM memberships m JOIN users u ON u.id = m.user",
       "SELECT m.\"user\", u.id FROM memberships m JOIN users u ON u.id = m.\"user\""},
      {"INSERT INTO sessions(user, name) VALUES (?, ?)", "INSERT INTO sessions(\"user\", name) VALUES ($1, $2)"},
      // Numbered placeholders keep their numbers.
      {"WHERE space = ?1 AND (kind = 'c' OR id IN (SELECT id FROM feed WHERE space = ?1 LIMIT ?2))",
       "WHERE space = $1 AND (kind = 'c' OR id IN (SELECT id FROM feed WHERE space = $1 LIMIT $2))"},
      // Words that only contain the name, and anything quoted, stay as they are.
      {"SELECT users.user_id, username, USER FROM users", "SELECT users.user_id, username, \"user\" FROM users"},
      {"UPDATE t SET body = 'the user? it''s ?' WHERE \"user\" = ?",
       "UPDATE t SET body = 'the user? it''s ?' WHERE \"user\" = $1"},
      {"SELECT 'unterminated ?", "SELECT 'unterminated ?"},
  };
  for (auto& r : rows) EXPECT_EQ(orbilo::store::postgres_sql(r.sql), r.postgres) << r.sql;
}

}  // namespace
