#pragma once
// A SQLite VFS over the default one that fails the n-th write-side call (write, sync,
// truncate) with a chosen error, as a failing disk would. Installed as the default VFS
// while it lives, so every connection the code under test opens goes through it.
struct sqlite3_vfs;

namespace orbilo::testing {

class faulty_vfs {
 public:
  faulty_vfs();
  ~faulty_vfs();
  faulty_vfs(const faulty_vfs&) = delete;

  // The `n`-th write-side call from now on fails with `error` (an SQLITE_IOERR_* or
  // SQLITE_FULL), and so does every one after it until clear().
  void fail_from(int n, int error);
  void clear();
  // Write-side calls counted since the last fail_from or clear.
  int calls() const;
};

}  // namespace orbilo::testing
