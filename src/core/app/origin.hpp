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

// The sources the bridge itself needs in the page's connect-src. WebView2 reaches the
// host through ipc: and http://ipc.localhost; WebKitGTK's message handler needs no source
// at all, and a plain-http one there would let the page send to and read from any service
// on port 80 of the machine.
inline constexpr std::string_view linux_bridge_sources = "";
inline constexpr std::string_view windows_bridge_sources = "ipc: http://ipc.localhost";

#if defined(_WIN32)
inline constexpr std::string_view app_origin = windows_app_origin;
inline constexpr std::string_view bridge_sources = windows_bridge_sources;
#else
inline constexpr std::string_view app_origin = linux_app_origin;
inline constexpr std::string_view bridge_sources = linux_bridge_sources;
#endif

}  // namespace orbilo::app
