// The Windows window shell: one Win32 window holding a WebView2 web view.

#include <windows.h>
#include <bcrypt.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/app/origin.hpp"
#include "core/bridge/page_call.hpp"
#include "core/shell/window_shell.hpp"
#include "platform/windows/shell/asset_requests.hpp"
#include "platform/windows/shell/com_handler.hpp"
#include "platform/windows/shell/message_path.hpp"
#include "platform/windows/shell/navigation.hpp"
#include "platform/windows/shell/page_script.hpp"
#include "platform/windows/shell/permissions.hpp"
#include "platform/windows/shell/webview2.hpp"
#include "platform/windows/shell/wide_text.hpp"

using Microsoft::WRL::ComPtr;

namespace orbilo::shell {
namespace {

using namespace webview2;

constexpr wchar_t window_class[] = L"Orbilo";
constexpr int product_icon = 1;  // the icon group of the executable's resources

// The window's web view as the bridge's message path sees it.
class webview_port final : public web_view_port {
 public:
  explicit webview_port(ICoreWebView2* webview) : webview_(webview) {}
  std::string top_level_uri() const override {
    LPWSTR uri = nullptr;
    return SUCCEEDED(webview_->get_Source(&uri)) ? take_string(uri) : std::string{};
  }
  void post_json(std::string_view json) override {
    std::wstring text = to_wide(json);
    webview_->PostWebMessageAsJson(text.c_str());
    wipe(text);
  }

 private:
  ICoreWebView2* webview_;
};

struct shell_state {
  shell_state(const app::app_context& a, const command_handler& c) : app(a), config(a.windows.front()), commands(c) {}

  const app::app_context& app;
  const app::window_config& config;
  const command_handler& commands;
  webview2::create_environment_fn create_environment = nullptr;
  HWND window = nullptr;
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2Controller> controller;
  ComPtr<ICoreWebView2> webview;
  std::unique_ptr<webview_port> port;
  std::unique_ptr<message_path> bridge;
  std::optional<std::string> error;
};

std::string hresult_text(const char* what, HRESULT result) {
  char code[16];
  wsprintfA(code, "0x%08lX", static_cast<unsigned long>(result));
  return std::string(what) + " (" + code + ")";
}

// Ends the event loop; run() then reports `why`. Returns what a WebView2 handler answers.
HRESULT fail(shell_state& state, std::string why) {
  if (!state.error) state.error = std::move(why);
  DestroyWindow(state.window);
  return S_OK;
}

std::string make_run_key() {
  unsigned char bytes[32];
  if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) return {};
  static constexpr char hex[] = "0123456789abcdef";
  std::string key;
  for (unsigned char b : bytes) key += {hex[b >> 4], hex[b & 15]};
  SecureZeroMemory(bytes, sizeof bytes);
  return key;
}

// Per user and fixed, so that local storage (the client's preferences) survives restarts.
std::optional<std::wstring> user_data_folder(const app::app_context& app) {
  PWSTR local = nullptr;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local))) {
    CoTaskMemFree(local);
    return std::nullopt;
  }
  std::filesystem::path folder(local);
  CoTaskMemFree(local);
  return (folder / to_wide(app.id.identifier) / L"WebView2").wstring();
}

SIZE scaled(const app::size& logical, UINT dpi) {
  RECT rect{0, 0, MulDiv(logical.width, static_cast<int>(dpi), 96), MulDiv(logical.height, static_cast<int>(dpi), 96)};
  AdjustWindowRectExForDpi(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

void fit_webview(shell_state& state) {
  if (!state.controller) return;
  RECT bounds;
  GetClientRect(state.window, &bounds);
  state.controller->put_Bounds(bounds);
}

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
  }
  auto* state = reinterpret_cast<shell_state*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!state) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_GETMINMAXINFO: {
      const SIZE min = scaled(state->config.min_inner_size, GetDpiForWindow(window));
      reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = {min.cx, min.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      fit_webview(*state);
      return 0;
    case WM_SETFOCUS:
      if (state->controller) state->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      return 0;
    case asset_ready_message:
      finish_asset_request(lparam);
      return 0;
    case WM_DESTROY:
      if (state->controller) state->controller->Close();
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

HWND create_window(shell_state& state) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = window_proc;
  type.hInstance = instance;
  type.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(product_icon));
  type.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(product_icon), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  type.lpszClassName = window_class;
  if (!RegisterClassExW(&type)) return nullptr;

  // The system places the window; only its size is ours, in logical pixels of its monitor.
  const std::wstring title = to_wide(state.config.title);
  HWND window = CreateWindowExW(0, window_class, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, &state);
  if (!window) return nullptr;
  const SIZE size = scaled(state.config.inner_size, GetDpiForWindow(window));
  SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return window;
}

void configure(ICoreWebView2Settings* settings, const app::window_config& config) {
  settings->put_IsZoomControlEnabled(config.keyboard_zoom);
  settings->put_AreDefaultContextMenusEnabled(FALSE);
  settings->put_AreDevToolsEnabled(FALSE);
  settings->put_AreHostObjectsAllowed(FALSE);
  settings->put_IsWebMessageEnabled(TRUE);
}

// Routes the page's web messages, and the window's change of page, to the message path.
bool install_bridge(shell_state& state, const std::string& run_key) {
  state.port = std::make_unique<webview_port>(state.webview.Get());
  state.bridge = std::make_unique<message_path>(*state.port, app::windows_app_origin, run_key, state.commands);

  auto* messages = make_handler<ICoreWebView2WebMessageReceivedEventHandler>(
      iid_web_message_received, [&state](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
        web_message message;
        LPWSTR source = nullptr;
        if (FAILED(args->get_Source(&source))) return S_OK;
        message.source = take_string(source);
        // This event is raised for the top-level document alone; a frame's messages
        // arrive on the frame's own object, which the shell never listens to.
        message.from_top_level = true;
        LPWSTR text = nullptr;
        if (SUCCEEDED(args->TryGetWebMessageAsString(&text))) message.text = take_string(text, true);
        state.bridge->receive(std::move(message));
        return S_OK;
      });
  auto* pages = make_handler<ICoreWebView2SourceChangedEventHandler>(
      iid_source_changed, [&state](ICoreWebView2* sender, ICoreWebView2SourceChangedEventArgs*) {
        LPWSTR uri = nullptr;
        state.bridge->page_shown(SUCCEEDED(sender->get_Source(&uri)) ? take_string(uri) : std::string{});
        return S_OK;
      });
  EventRegistrationToken token{};
  const bool ok = SUCCEEDED(state.webview->add_WebMessageReceived(messages, &token)) &&
                  SUCCEEDED(state.webview->add_SourceChanged(pages, &token));
  messages->Release();
  pages->Release();
  return ok;
}

// The web view exists: set it up, bring the bridge into every document, then load the app.
HRESULT on_controller(shell_state& state, HRESULT result, ICoreWebView2Controller* controller) {
  if (FAILED(result) || !controller) return fail(state, hresult_text("the web view cannot be created", result));
  state.controller = controller;
  if (FAILED(controller->get_CoreWebView2(&state.webview)))
    return fail(state, "the web view cannot be created");
  fit_webview(state);

  ComPtr<ICoreWebView2Settings> settings;
  if (SUCCEEDED(state.webview->get_Settings(&settings))) configure(settings.Get(), state.config);

  const std::string run_key = make_run_key();
  if (run_key.empty() || !install_bridge(state, run_key)) return fail(state, "cannot set up the host bridge");
  if (!install_asset_requests(state.webview.Get(), state.environment.Get(), state.window, state.app))
    return fail(state, "cannot serve the app origin");
  if (!install_navigation(state.webview.Get())) return fail(state, "cannot watch the web view's navigation");
  if (!install_permissions(state.webview.Get(), state.app.permissions))
    return fail(state, "cannot answer the web view's permission requests");

  std::wstring script = to_wide(bridge::with_run_key(page_script, run_key));
  auto* added = make_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      iid_add_script_completed, [&state](HRESULT result, LPCWSTR) {
        if (FAILED(result)) return fail(state, hresult_text("cannot set up the host bridge", result));
        // Only now: the first document must already get the bridge.
        const std::wstring address = to_wide(std::string(app::windows_app_origin) + "/" + state.config.url);
        state.webview->Navigate(address.c_str());
        return S_OK;
      });
  const HRESULT queued = state.webview->AddScriptToExecuteOnDocumentCreated(script.c_str(), added);
  added->Release();
  wipe(script);
  if (FAILED(queued)) fail(state, hresult_text("cannot set up the host bridge", queued));
  return S_OK;
}

HRESULT on_environment(shell_state& state, HRESULT result, ICoreWebView2Environment* environment) {
  if (FAILED(result) || !environment)
    return fail(state, hresult_text("the WebView2 Runtime cannot start", result));
  state.environment = environment;
  auto* created = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      iid_controller_completed,
      [&state](HRESULT r, ICoreWebView2Controller* controller) { return on_controller(state, r, controller); });
  const HRESULT started = environment->CreateCoreWebView2Controller(state.window, created);
  created->Release();
  if (FAILED(started)) fail(state, hresult_text("the web view cannot be created", started));
  return S_OK;
}

// WebView2Loader.dll finds the installed WebView2 Runtime; it ships beside the program.
std::optional<std::string> load_webview2(shell_state& state) {
  HMODULE loader = LoadLibraryW(L"WebView2Loader.dll");
  if (!loader) return "the Microsoft Edge WebView2 Runtime cannot be used: WebView2Loader.dll is missing";
  const auto version_of = reinterpret_cast<runtime_version_fn>(
      reinterpret_cast<void*>(GetProcAddress(loader, runtime_version_export)));
  state.create_environment = reinterpret_cast<create_environment_fn>(
      reinterpret_cast<void*>(GetProcAddress(loader, create_environment_export)));
  if (!version_of || !state.create_environment)
    return "the Microsoft Edge WebView2 Runtime cannot be used: WebView2Loader.dll is damaged";
  LPWSTR version = nullptr;
  const HRESULT found = version_of(nullptr, &version);
  const bool installed = SUCCEEDED(found) && version && *version;
  CoTaskMemFree(version);
  if (!installed) return "the Microsoft Edge WebView2 Runtime is not installed";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> run(const app::app_context& app, const command_handler& commands) {
  if (app.windows.empty()) return std::string("no window to open");
  shell_state state(app, commands);
  if (auto missing = load_webview2(state)) return missing;

  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return std::string("COM cannot be initialised");
  struct com_scope {
    ~com_scope() { CoUninitialize(); }
  } com;
  const auto folder = user_data_folder(app);
  if (!folder) return std::string("the local application data folder cannot be found");

  state.window = create_window(state);
  if (!state.window) return hresult_text("the main window cannot be created", HRESULT_FROM_WIN32(GetLastError()));
  ShowWindow(state.window, SW_SHOWDEFAULT);
  UpdateWindow(state.window);

  auto* created = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      iid_environment_completed,
      [&state](HRESULT r, ICoreWebView2Environment* environment) { return on_environment(state, r, environment); });
  const HRESULT started = state.create_environment(nullptr, folder->c_str(), nullptr, created);
  created->Release();
  if (FAILED(started)) fail(state, hresult_text("the WebView2 Runtime cannot start", started));

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  state.bridge.reset();
  state.webview.Reset();
  state.controller.Reset();
  state.environment.Reset();
  return state.error;
}

}  // namespace orbilo::shell
