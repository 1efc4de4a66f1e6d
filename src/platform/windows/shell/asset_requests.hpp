#pragma once

#include <windows.h>

#include "core/app/context.hpp"
#include "platform/windows/shell/webview2.hpp"

namespace orbilo::shell {

// Posted to the main window when a worker has answered a request; its LPARAM is the job.
inline constexpr UINT asset_ready_message = WM_APP + 1;

// Hands every request for the app origin to the asset table. Each is answered on a
// thread of the system's pool; the answer goes back to WebView2 on the main thread
// (asset_ready_message to `window`), as WebView2 objects must only be used there.
bool install_asset_requests(webview2::ICoreWebView2* webview, webview2::ICoreWebView2Environment* environment, HWND window,
                            const app::app_context& app);

// Called by the window for asset_ready_message.
void finish_asset_request(LPARAM job);

}  // namespace orbilo::shell
