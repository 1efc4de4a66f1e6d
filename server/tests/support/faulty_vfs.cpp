#include "support/faulty_vfs.hpp"

#include <sqlite3.h>

#include <cstring>

namespace orbilo::testing {
namespace {

sqlite3_vfs* real_vfs = nullptr;
sqlite3_vfs wrapper{};
// Calls of one kind, counted; from the armed one on, `left` of them fail with `error`.
struct armed_fault {
  int countdown = 0;  // 0: nothing armed
  int left = 0;       // -1: every one from then on
  int error = SQLITE_IOERR;
  int counted = 0;

  void arm(int n, int with, int times) { *this = {n, times, with, 0}; }
  // True when this call is to fail.
  bool hit() {
    ++counted;
    if (countdown == 0) return false;
    if (countdown > 1) {
      --countdown;
      return false;
    }
    if (left == 0) return false;
    if (left > 0) --left;
    return true;
  }
};

armed_fault write_fault;
armed_fault lock_fault;

struct faulty_file {
  sqlite3_file base;
  sqlite3_file* real;  // the default VFS's file, right after this struct
};

sqlite3_file* real_of(sqlite3_file* f) { return reinterpret_cast<faulty_file*>(f)->real; }

int x_close(sqlite3_file* f) { return real_of(f)->pMethods->xClose(real_of(f)); }
int x_read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  return real_of(f)->pMethods->xRead(real_of(f), buf, amount, offset);
}
int x_write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  if (write_fault.hit()) return write_fault.error;
  return real_of(f)->pMethods->xWrite(real_of(f), buf, amount, offset);
}
int x_truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (write_fault.hit()) return write_fault.error == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_TRUNCATE;
  return real_of(f)->pMethods->xTruncate(real_of(f), size);
}
int x_sync(sqlite3_file* f, int flags) {
  if (write_fault.hit()) return write_fault.error == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_FSYNC;
  return real_of(f)->pMethods->xSync(real_of(f), flags);
}
int x_file_size(sqlite3_file* f, sqlite3_int64* size) { return real_of(f)->pMethods->xFileSize(real_of(f), size); }
int x_lock(sqlite3_file* f, int level) {
  if (lock_fault.hit()) return lock_fault.error;
  return real_of(f)->pMethods->xLock(real_of(f), level);
}
int x_unlock(sqlite3_file* f, int level) { return real_of(f)->pMethods->xUnlock(real_of(f), level); }
int x_check_reserved(sqlite3_file* f, int* out) {
  return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
}
int x_file_control(sqlite3_file* f, int op, void* arg) {
  return real_of(f)->pMethods->xFileControl(real_of(f), op, arg);
}
int x_sector_size(sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); }
int x_device_characteristics(sqlite3_file* f) { return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f)); }
int x_shm_map(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return real_of(f)->pMethods->xShmMap(real_of(f), page, size, extend, out);
}
int x_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
  if ((flags & SQLITE_SHM_LOCK) && lock_fault.hit()) return lock_fault.error;
  return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags);
}
void x_shm_barrier(sqlite3_file* f) { real_of(f)->pMethods->xShmBarrier(real_of(f)); }
int x_shm_unmap(sqlite3_file* f, int remove) { return real_of(f)->pMethods->xShmUnmap(real_of(f), remove); }

const sqlite3_io_methods methods{
    2,           x_close,      x_read,          x_write,     x_truncate,          x_sync,
    x_file_size, x_lock,       x_unlock,        x_check_reserved, x_file_control, x_sector_size,
    x_device_characteristics, x_shm_map, x_shm_lock, x_shm_barrier, x_shm_unmap, nullptr, nullptr};

int x_open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out_flags) {
  auto* f = reinterpret_cast<faulty_file*>(file);
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  int rc = real_vfs->xOpen(real_vfs, name, f->real, flags, out_flags);
  // SQLite calls xClose only when pMethods is set, and the real file needs it only when open.
  f->base.pMethods = f->real->pMethods ? &methods : nullptr;
  return rc;
}

int x_delete(sqlite3_vfs*, const char* name, int sync) { return real_vfs->xDelete(real_vfs, name, sync); }
int x_access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return real_vfs->xAccess(real_vfs, name, flags, out);
}
int x_full_pathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return real_vfs->xFullPathname(real_vfs, name, n, out);
}
int x_randomness(sqlite3_vfs*, int n, char* out) { return real_vfs->xRandomness(real_vfs, n, out); }
int x_sleep(sqlite3_vfs*, int micro) { return real_vfs->xSleep(real_vfs, micro); }
int x_current_time(sqlite3_vfs*, double* out) { return real_vfs->xCurrentTime(real_vfs, out); }
int x_last_error(sqlite3_vfs*, int n, char* out) { return real_vfs->xGetLastError(real_vfs, n, out); }
int x_current_time64(sqlite3_vfs*, sqlite3_int64* out) { return real_vfs->xCurrentTimeInt64(real_vfs, out); }

}  // namespace

faulty_vfs::faulty_vfs() {
  real_vfs = sqlite3_vfs_find(nullptr);
  wrapper = sqlite3_vfs{};
  wrapper.iVersion = 2;
  wrapper.szOsFile = static_cast<int>(sizeof(faulty_file)) + real_vfs->szOsFile;
  wrapper.mxPathname = real_vfs->mxPathname;
  wrapper.zName = "orbilo-faulty";
  wrapper.xOpen = x_open;
  wrapper.xDelete = x_delete;
  wrapper.xAccess = x_access;
  wrapper.xFullPathname = x_full_pathname;
  wrapper.xRandomness = x_randomness;
  wrapper.xSleep = x_sleep;
  wrapper.xCurrentTime = x_current_time;
  wrapper.xGetLastError = x_last_error;
  wrapper.xCurrentTimeInt64 = x_current_time64;
  sqlite3_vfs_register(&wrapper, 1);
  clear();
}

faulty_vfs::~faulty_vfs() {
  sqlite3_vfs_unregister(&wrapper);
  sqlite3_vfs_register(real_vfs, 1);
}

void faulty_vfs::fail_from(int n, int error) { write_fault.arm(n, error, -1); }  // the disk keeps failing
void faulty_vfs::refuse_locks(int n, int error, int times) { lock_fault.arm(n, error, times); }

void faulty_vfs::clear() {
  write_fault = {};
  lock_fault = {};
}

int faulty_vfs::calls() const { return write_fault.counted; }
int faulty_vfs::lock_calls() const { return lock_fault.counted; }

}  // namespace orbilo::testing
