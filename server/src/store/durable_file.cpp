#include "store/durable_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace orbilo::store {
namespace {

std::atomic<file_fault> fault{nullptr};

std::error_code last_error() { return {errno, std::generic_category()}; }

std::error_code injected(file_step step) {
  auto f = fault.load(std::memory_order_relaxed);
  return f ? f(step) : std::error_code();
}

std::error_code write_all(int fd, std::string_view bytes) {
  if (auto ec = injected(file_step::write)) return ec;
  while (!bytes.empty()) {
    auto n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return last_error();
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::error_code sync(int fd, file_step step) {
  if (auto ec = injected(step)) return ec;
  return ::fsync(fd) == 0 ? std::error_code() : last_error();
}

// The data reaches the disk before its name does, so a crash after the commit
// cannot leave a row naming an empty file. With `held`, the descriptor stays
// open, holding its lock.
std::error_code write_part(const std::string& part, std::string_view bytes, file_lock* held) {
  int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return last_error();
  std::error_code ec;
  if (held && ::flock(fd, LOCK_SH) != 0) ec = last_error();
  if (!ec) ec = write_all(fd, bytes);
  if (!ec) ec = sync(fd, file_step::sync);
  if (held && !ec) {
    *held = file_lock(fd);
    return ec;
  }
  if (::close(fd) != 0 && !ec) ec = last_error();
  return ec;
}

std::error_code sync_folder(const std::string& path) {
  auto slash = path.find_last_of('/');
  auto folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return last_error();
  auto ec = sync(fd, file_step::sync_folder);
  ::close(fd);
  return ec;
}

}  // namespace

file_lock& file_lock::operator=(file_lock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

file_lock::~file_lock() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor lets go of its lock
}

std::error_code write_file_durably(const std::string& path, std::string_view bytes, file_lock* held) {
  auto part = path + ".part";
  file_lock lock;
  auto ec = write_part(part, bytes, held ? &lock : nullptr);
  if (!ec) ec = injected(file_step::rename);
  if (!ec && std::rename(part.c_str(), path.c_str()) != 0) ec = last_error();
  if (ec) {
    ::unlink(part.c_str());
    return ec;
  }
  if ((ec = sync_folder(path))) {
    ::unlink(path.c_str());
    return ec;
  }
  if (held) *held = std::move(lock);
  return ec;
}

bool lock_alone(const std::string& path, file_lock& held) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  held = file_lock(fd);
  return true;
}

std::error_code sync_folder_of(const std::string& path) { return sync_folder(path); }

void set_file_fault(file_fault f) { fault.store(f, std::memory_order_relaxed); }

}  // namespace orbilo::store
