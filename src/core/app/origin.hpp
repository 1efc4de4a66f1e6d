#pragma once
// The origin the client is served from. The web view keys local storage by origin, so
// these values must never change from one release to the next.

#include <string_view>

namespace orbilo::app {

inline constexpr std::string_view app_host = "orbilo.localhost";

// WebKitGTK hands requests to the host only for a scheme of its own, which is registered
// as secure and CORS-enabled; WebView2 intercepts plain http under ".localhost".
inline constexpr std::string_view linux_app_scheme = "orbilo";
inline constexpr std::string_view linux_app_origin = "orbilo://orbilo.localhost";
inline constexpr std::string_view windows_app_origin = "http://orbilo.localhost";

#if defined(_WIN32)
inline constexpr std::string_view app_origin = windows_app_origin;
#else
inline constexpr std::string_view app_origin = linux_app_origin;
#endif

}  // namespace orbilo::app
