#include "core/app/context.hpp"

#include <gtest/gtest.h>

#include "core/app/big_stack_thread.hpp"
#include "core/app/origin.hpp"

#include <pthread.h>
#if defined(_WIN32)
#include <windows.h>
#endif

namespace orbilo::app {
namespace {

// The stack the calling thread was given.
std::size_t current_stack_size() {
#if defined(_WIN32)
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return high - low;
#else
  std::size_t stack = 0;
  pthread_attr_t attr;
  pthread_getattr_np(pthread_self(), &attr);
  pthread_attr_getstacksize(&attr, &stack);
  pthread_attr_destroy(&attr);
  return stack;
#endif
}

TEST(Context, HoldsTheFixedIdentityAndWindow) {
  const assets::asset_table table{};
  const app_context ctx = build_context(table);
  EXPECT_EQ(ctx.id.product_name, "Orbilo");
  EXPECT_EQ(ctx.id.product_version.to_string(), "0.1.0");
  EXPECT_EQ(ctx.id.identifier, "com.corvane.quil");
  EXPECT_EQ(ctx.id.package_name, "orbilo");
  EXPECT_EQ(ctx.assets, &table);
  EXPECT_EQ(ctx.content_policy, content_policy);

  ASSERT_EQ(ctx.windows.size(), 1u);
  const window_config& main = ctx.windows.front();
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.title, "Orbilo");
  EXPECT_EQ(main.url, "index.html");
  EXPECT_EQ(main.inner_size, (size{1360, 880}));
  EXPECT_EQ(main.min_inner_size, (size{390, 620}));
  EXPECT_TRUE(main.resizable);
  EXPECT_FALSE(main.keyboard_zoom);
}

TEST(Origin, IsFixedPerPlatform) {
  EXPECT_EQ(linux_app_origin, "orbilo://orbilo.localhost");
  EXPECT_EQ(windows_app_origin, "http://orbilo.localhost");
}

TEST(BigStackThread, RunsTheJobOnAThreadWithTheRequestedStack) {
  std::size_t stack = 0;
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  const auto error = run_on_thread(context_stack_size, [&] {
    other_thread = !pthread_equal(caller, pthread_self());
    stack = current_stack_size();
  });
  EXPECT_FALSE(error);
  EXPECT_TRUE(other_thread);
  EXPECT_GE(stack, context_stack_size);
}

TEST(BigStackThread, ReportsTheSystemErrorWhenNoThreadCanBeMade) {
#if defined(_WIN32)
  GTEST_SKIP() << "winpthreads takes any stack size, so no request is refused before the thread starts";
#endif
  // A stack size below the system minimum is refused by pthread_attr_setstacksize.
  bool ran = false;
  const auto error = run_on_thread(1, [&] { ran = true; });
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->empty());
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace orbilo::app
