#pragma once
// The few WebView2 COM interfaces the shell uses, declared by us from the public WebView2
// API reference (Win32 C++): the interface ids, the methods in their published order, and
// the two entry points of WebView2Loader.dll. The SDK's own header is not used.
//
// A COM interface is a table of methods, so each one below lists every method up to the
// last one the shell calls, in the published order. Methods the shell never calls keep
// their names but no parameters: they only hold their place in the table.
// Included only by the shell's Win32 sources.

#include <windows.h>
#include <eventtoken.h>
#include <objidl.h>
#include <unknwn.h>

namespace orbilo::webview2 {

// {4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d}
inline constexpr GUID iid_environment_completed = {0x4e8a3389, 0xc9d8, 0x4bd2, {0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d}};
// {6c4819f3-c9b7-4260-8127-c9f5bde7f68c}
inline constexpr GUID iid_controller_completed = {0x6c4819f3, 0xc9b7, 0x4260, {0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c}};
// {b99369f3-9b11-47b5-bc6f-8e7895fcea17}
inline constexpr GUID iid_add_script_completed = {0xb99369f3, 0x9b11, 0x47b5, {0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17}};
// {57213f19-00e6-49fa-8e07-898ea01ecbd2}
inline constexpr GUID iid_web_message_received = {0x57213f19, 0x00e6, 0x49fa, {0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2}};
// {ab00b74c-15f1-4646-80e8-e76341d25d71}
inline constexpr GUID iid_web_resource_requested = {0xab00b74c, 0x15f1, 0x4646, {0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71}};
// {9adbe429-f36d-432b-9ddc-f8881fbd76e3}
inline constexpr GUID iid_navigation_starting = {0x9adbe429, 0xf36d, 0x432b, {0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3}};
// {3c067f9f-5388-4772-8b48-79f7ef1ab37c}
inline constexpr GUID iid_source_changed = {0x3c067f9f, 0x5388, 0x4772, {0x8b, 0x48, 0x79, 0xf7, 0xef, 0x1a, 0xb3, 0x7c}};
// {d4c185fe-c81c-4989-97af-2d3fa7ab5651}
inline constexpr GUID iid_new_window_requested = {0xd4c185fe, 0xc81c, 0x4989, {0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51}};
// {efedc989-c396-41ca-83f7-07f845a55724}
inline constexpr GUID iid_download_starting = {0xefedc989, 0xc396, 0x41ca, {0x83, 0xf7, 0x07, 0xf8, 0x45, 0xa5, 0x57, 0x24}};
// {7079a1f0-cf14-4046-8e26-46bf54163673}
inline constexpr GUID iid_permission_requested = {0x7079a1f0, 0xcf14, 0x4046, {0x8e, 0x26, 0x46, 0xbf, 0x54, 0x16, 0x36, 0x73}};
// {20d02d59-6df2-42dc-bd06-f98a694b1302}: ICoreWebView2_4, which adds DownloadStarting.
inline constexpr GUID iid_core_webview2_4 = {0x20d02d59, 0x6df2, 0x42dc, {0xbd, 0x06, 0xf9, 0x8a, 0x69, 0x4b, 0x13, 0x02}};

enum COREWEBVIEW2_WEB_RESOURCE_CONTEXT { COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL = 0 };
enum COREWEBVIEW2_MOVE_FOCUS_REASON { COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC = 0 };
enum COREWEBVIEW2_PERMISSION_KIND {
  COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION = 0,
  COREWEBVIEW2_PERMISSION_KIND_MICROPHONE = 1,
  COREWEBVIEW2_PERMISSION_KIND_CAMERA = 2,
  COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION = 3,
  COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS = 4,
};
enum COREWEBVIEW2_PERMISSION_STATE {
  COREWEBVIEW2_PERMISSION_STATE_DEFAULT = 0,
  COREWEBVIEW2_PERMISSION_STATE_ALLOW = 1,
  COREWEBVIEW2_PERMISSION_STATE_DENY = 2,
};

struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;

struct ICoreWebView2Deferral : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Complete() = 0;
};

struct ICoreWebView2WebResourceRequest : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
};

struct ICoreWebView2WebResourceResponse : IUnknown {};

struct ICoreWebView2WebResourceRequestedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Response() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
};

struct ICoreWebView2WebMessageReceivedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson() = 0;
  virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* message) = 0;
};

// Also the arguments of FrameNavigationStarting.
struct ICoreWebView2NavigationStartingEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsRedirected() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RequestHeaders() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancel() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
};

struct ICoreWebView2SourceChangedEventArgs : IUnknown {};

struct ICoreWebView2NewWindowRequestedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_NewWindow() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NewWindow() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
};

struct ICoreWebView2DownloadStartingEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_DownloadOperation() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancel() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) = 0;
};

struct ICoreWebView2PermissionRequestedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_State() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE state) = 0;
};

// The handlers the shell implements: IUnknown and Invoke.
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, ICoreWebView2Environment* environment) = 0;
};
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, ICoreWebView2Controller* controller) = 0;
};
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, LPCWSTR id) = 0;
};
struct ICoreWebView2WebMessageReceivedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) = 0;
};
struct ICoreWebView2WebResourceRequestedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2WebResourceRequestedEventArgs* args) = 0;
};
struct ICoreWebView2NavigationStartingEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NavigationStartingEventArgs* args) = 0;
};
struct ICoreWebView2SourceChangedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2SourceChangedEventArgs* args) = 0;
};
struct ICoreWebView2NewWindowRequestedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NewWindowRequestedEventArgs* args) = 0;
};
struct ICoreWebView2DownloadStartingEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2DownloadStartingEventArgs* args) = 0;
};
struct ICoreWebView2PermissionRequestedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2PermissionRequestedEventArgs* args) = 0;
};

struct ICoreWebView2Settings : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_IsScriptEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL allowed) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) = 0;
};

struct ICoreWebView2 : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE NavigateToString() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                           EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ContentLoading() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_SourceChanged(ICoreWebView2SourceChangedEventHandler* handler,
                                                      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_SourceChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_HistoryChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_HistoryChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                                EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* handler,
                                                             EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ProcessFailed() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated() = 0;
  virtual HRESULT STDMETHODCALLTYPE ExecuteScript() = 0;
  virtual HRESULT STDMETHODCALLTYPE CapturePreview() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reload() = 0;
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) = 0;
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                           EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived() = 0;
  virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanGoBack() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanGoForward() = 0;
  virtual HRESULT STDMETHODCALLTYPE GoBack() = 0;
  virtual HRESULT STDMETHODCALLTYPE GoForward() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver() = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                           EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DocumentTitle() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScript() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript() = 0;
  virtual HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                             EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebResourceRequested() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri,
                                                                  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_WindowCloseRequested() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested() = 0;
};

struct ICoreWebView2_2 : ICoreWebView2 {
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceResponseReceived() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebResourceResponseReceived() = 0;
  virtual HRESULT STDMETHODCALLTYPE NavigateWithWebResourceRequest() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_DOMContentLoaded() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CookieManager() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Environment() = 0;
};

struct ICoreWebView2_3 : ICoreWebView2_2 {
  virtual HRESULT STDMETHODCALLTYPE TrySuspend() = 0;
  virtual HRESULT STDMETHODCALLTYPE Resume() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsSuspended() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetVirtualHostNameToFolderMapping() = 0;
  virtual HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping() = 0;
};

struct ICoreWebView2_4 : ICoreWebView2_3 {
  virtual HRESULT STDMETHODCALLTYPE add_FrameCreated() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameCreated() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* handler,
                                                         EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DownloadStarting() = 0;
};

struct ICoreWebView2Controller : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_IsVisible() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Bounds() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor() = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_MoveFocusRequested() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_GotFocus() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_GotFocus() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_LostFocus() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_LostFocus() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ParentWindow() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ParentWindow() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** webview) = 0;
};

struct ICoreWebView2Environment : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
  // `headers` is the raw header text, one "Name: value" a line.
  virtual HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                                              LPCWSTR headers,
                                                              ICoreWebView2WebResourceResponse** response) = 0;
};

// The entry points of WebView2Loader.dll, which finds the installed WebView2 Runtime.
// The options argument of the first is an interface the shell never passes (null).
using create_environment_fn = HRESULT(STDAPICALLTYPE*)(PCWSTR browser_folder, PCWSTR user_data_folder,
                                                        IUnknown* options,
                                                        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done);
using runtime_version_fn = HRESULT(STDAPICALLTYPE*)(PCWSTR browser_folder, LPWSTR* version);
inline constexpr const char* create_environment_export = "CreateCoreWebView2EnvironmentWithOptions";
inline constexpr const char* runtime_version_export = "GetAvailableCoreWebView2BrowserVersionString";

}  // namespace orbilo::webview2
