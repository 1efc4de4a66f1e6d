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
  EXPECT_EQ(ctx.content_policy, content_policy_for(built_device_api_origin(), bridge_sources));
  ASSERT_EQ(ctx.permissions.size(), 1u);
  EXPECT_EQ(ctx.permissions[0].kind, shell::permission_kind::notifications);
  EXPECT_EQ(ctx.permissions[0].origin, app_origin);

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

TEST(ContentPolicy, ConnectsOnlyToTheDeviceApiAndOpensNoFrames) {
  const std::string base =
      "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; font-src 'self' data:; "
      "connect-src 'self'";
  const std::string frames = "; frame-src 'none'; child-src 'none'";
  struct row {
    std::string_view origin;
    std::string connect;  // what follows connect-src's fixed sources
  };
  const row rows[] = {
      {"https://localhost:8443", " https://localhost:8443 wss://localhost:8443"},
      {"https://api.example.com", " https://api.example.com wss://api.example.com"},
      {"https://[::1]:9000", " https://[::1]:9000 wss://[::1]:9000"},
      {"http://api.example.com", ""},
      {"https://", ""},
      {"https://a.example https: wss:", ""},
      {"https://a.example; script-src *", ""},
      {"https://a.example/path", ""},
      {"", ""},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(content_policy_for(r.origin, linux_bridge_sources), base + r.connect + frames) << r.origin;
    EXPECT_EQ(content_policy_for(r.origin, windows_bridge_sources),
              base + " ipc: http://ipc.localhost" + r.connect + frames)
        << r.origin;
  }
}

// The window's page may reach the device API and, on Windows alone, the bridge's
// own addresses: nothing in plain http on Linux.
TEST(ContentPolicy, TheWindowsBridgeSourcesAreOnlyInTheWindowsPolicy) {
  const assets::asset_table table{};
  const std::string policy = build_context(table).content_policy;
  const auto connect = policy.substr(policy.find("connect-src"));
  const auto sources = connect.substr(0, connect.find(';'));
#if defined(_WIN32)
  EXPECT_NE(sources.find(" ipc: http://ipc.localhost"), std::string::npos) << sources;
#else
  EXPECT_EQ(sources.find("ipc"), std::string::npos) << sources;
  EXPECT_EQ(sources.find("http:"), std::string::npos) << sources;
#endif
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
