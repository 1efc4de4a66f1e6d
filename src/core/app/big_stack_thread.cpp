#include "core/app/big_stack_thread.hpp"

#include <pthread.h>

#include <cstring>

namespace orbilo::app {
namespace {

void* run_job(void* job) {
  (*static_cast<const std::function<void()>*>(job))();
  return nullptr;
}

}  // namespace

// std::thread cannot set a stack size, so this uses POSIX threads (winpthreads on mingw).
std::optional<std::string> run_on_thread(std::size_t stack_size, const std::function<void()>& job) {
  pthread_attr_t attr;
  if (int err = pthread_attr_init(&attr)) return std::strerror(err);
  int err = pthread_attr_setstacksize(&attr, stack_size);
  pthread_t thread{};
  if (!err) err = pthread_create(&thread, &attr, run_job, const_cast<std::function<void()>*>(&job));
  pthread_attr_destroy(&attr);
  if (err) return std::strerror(err);
  pthread_join(thread, nullptr);
  return std::nullopt;
}

}  // namespace orbilo::app
