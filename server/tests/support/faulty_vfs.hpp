#pragma once
// A SQLite VFS over the default one that fails the n-th write-side call (write, sync,
// truncate) with a chosen error, as a failing disk would, or refuses the n-th lock, as
// another connection holding it would. Installed as the default VFS while it lives, so
// every connection the code under test opens goes through it.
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
  // The `n`-th lock request from now on (on the file or its shared memory) and the
  // `times - 1` after it answer `error` (SQLITE_BUSY or SQLITE_LOCKED); later ones pass.
  void refuse_locks(int n, int error, int times);
  void clear();
  // Write-side calls counted since the last fail_from or clear.
  int calls() const;
  // Lock requests counted since the last refuse_locks or clear.
  int lock_calls() const;
};

}  // namespace orbilo::testing
