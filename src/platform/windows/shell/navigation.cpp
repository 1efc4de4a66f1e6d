#include "platform/windows/shell/navigation.hpp"

#include <shellapi.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <filesystem>
#include <string>

#include "core/app/origin.hpp"
#include "core/shell/navigation_rules.hpp"
#include "platform/windows/shell/com_handler.hpp"
#include "platform/windows/shell/wide_text.hpp"

using Microsoft::WRL::ComPtr;

namespace orbilo::shell {
namespace {

namespace fs = std::filesystem;
using namespace webview2;

fs::path downloads_folder(const fs::path& fallback) {
  PWSTR folder = nullptr;
  fs::path path = fallback;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_CREATE, nullptr, &folder))) path = folder;
  CoTaskMemFree(folder);
  return path;
}

// NavigationStarting is the window's own page only; frames raise FrameNavigationStarting.
HRESULT on_navigation_starting(ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
  LPWSTR uri = nullptr;
  if (FAILED(args->get_Uri(&uri)) || !may_show_in_window(take_string(uri), app::windows_app_origin))
    args->put_Cancel(TRUE);
  return S_OK;
}

// Never a second web view: only http and https leave, for the system's browser.
HRESULT on_new_window(ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
  args->put_Handled(TRUE);
  LPWSTR uri = nullptr;
  if (FAILED(args->get_Uri(&uri))) return S_OK;
  const std::string address = take_string(uri);
  if (opens_in_system_browser(address))
    ShellExecuteW(nullptr, L"open", to_wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return S_OK;
}

// WebView2 proposes the Downloads folder and the server's file name; the name is made
// safe and, when taken, numbered, since WebView2 would overwrite the file at that path.
HRESULT on_download_starting(ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
  LPWSTR proposed = nullptr;
  if (FAILED(args->get_ResultFilePath(&proposed))) return S_OK;
  const fs::path path(std::wstring(proposed ? proposed : L""));
  CoTaskMemFree(proposed);

  const fs::path folder = downloads_folder(path.parent_path());
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  const auto utf8 = path.filename().u8string();
  const std::string name = unused_name(safe_download_name(std::string(utf8.begin(), utf8.end())), [&](const std::string& n) {
    return fs::exists(folder / to_wide(n), ignored);
  });
  if (FAILED(args->put_ResultFilePath((folder / to_wide(name)).c_str()))) args->put_Cancel(TRUE);
  return S_OK;
}

template <class Handler, class Add>
bool add(const GUID& iid, auto call, Add&& add_to) {
  auto* handler = make_handler<Handler>(iid, call);
  EventRegistrationToken token{};
  const HRESULT added = add_to(handler, &token);
  handler->Release();
  return SUCCEEDED(added);
}

}  // namespace

bool install_navigation(ICoreWebView2* webview) {
  bool ok = add<ICoreWebView2NavigationStartingEventHandler>(
      iid_navigation_starting, on_navigation_starting, [&](auto* h, auto* t) { return webview->add_NavigationStarting(h, t); });
  // Frames' documents pass the same rule; the content policy limits them further.
  ok = ok && add<ICoreWebView2NavigationStartingEventHandler>(iid_navigation_starting, on_navigation_starting,
                                                              [&](auto* h, auto* t) { return webview->add_FrameNavigationStarting(h, t); });
  ok = ok && add<ICoreWebView2NewWindowRequestedEventHandler>(
                 iid_new_window_requested, on_new_window, [&](auto* h, auto* t) { return webview->add_NewWindowRequested(h, t); });
  // Runtimes too old for DownloadStarting save downloads in their own way.
  ComPtr<ICoreWebView2_4> webview4;
  if (ok && SUCCEEDED(webview->QueryInterface(iid_core_webview2_4, reinterpret_cast<void**>(webview4.GetAddressOf()))))
    ok = add<ICoreWebView2DownloadStartingEventHandler>(iid_download_starting, on_download_starting,
                                                        [&](auto* h, auto* t) { return webview4->add_DownloadStarting(h, t); });
  return ok;
}

}  // namespace orbilo::shell
