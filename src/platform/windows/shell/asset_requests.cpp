#include "platform/windows/shell/asset_requests.hpp"

#include <shlwapi.h>
#include <wrl/client.h>

#include <memory>
#include <string>

#include "core/app/origin.hpp"
#include "platform/windows/shell/com_handler.hpp"
#include "platform/windows/shell/resource_response.hpp"
#include "platform/windows/shell/wide_text.hpp"

using Microsoft::WRL::ComPtr;

namespace orbilo::shell {
namespace {

using namespace webview2;

struct asset_job {
  std::string url;
  const app::app_context* app;
  HWND window;
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args;
  ComPtr<ICoreWebView2Deferral> deferral;
  resource_response answer;
};

void CALLBACK serve_on_worker(PTP_CALLBACK_INSTANCE, void* data) {
  auto* job = static_cast<asset_job*>(data);
  // Only the table is touched here; the COM objects wait for the main thread.
  job->answer = answer_request(*job->app, job->url);
  // If the window is gone the process is ending, and the job goes with it.
  PostMessageW(job->window, asset_ready_message, 0, reinterpret_cast<LPARAM>(job));
}

}  // namespace

void finish_asset_request(LPARAM data) {
  std::unique_ptr<asset_job> job(reinterpret_cast<asset_job*>(data));
  const auto& answer = job->answer;
  ComPtr<IStream> body;
  body.Attach(SHCreateMemStream(answer.body.data(), static_cast<UINT>(answer.body.size())));
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (body && SUCCEEDED(job->environment->CreateWebResourceResponse(body.Get(), answer.status,
                                                                    to_wide(answer.reason).c_str(),
                                                                    to_wide(answer.headers).c_str(), &response)))
    job->args->put_Response(response.Get());
  job->deferral->Complete();
}

bool install_asset_requests(ICoreWebView2* webview, ICoreWebView2Environment* environment, HWND window,
                            const app::app_context& app) {
  const std::wstring filter = to_wide(app::windows_app_origin) + L"/*";
  if (FAILED(webview->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL)))
    return false;

  ComPtr<ICoreWebView2Environment> env(environment);
  auto* handler = make_handler<ICoreWebView2WebResourceRequestedEventHandler>(
      iid_web_resource_requested, [env, window, &app](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        ComPtr<ICoreWebView2WebResourceRequest> request;
        LPWSTR uri = nullptr;
        if (FAILED(args->get_Request(&request)) || FAILED(request->get_Uri(&uri))) return S_OK;
        auto job = std::make_unique<asset_job>();
        job->url = take_string(uri);
        job->app = &app;
        job->window = window;
        job->environment = env;
        job->args = args;
        if (FAILED(args->GetDeferral(&job->deferral))) return S_OK;
        if (TrySubmitThreadpoolCallback(serve_on_worker, job.get(), nullptr)) {
          job.release();
          return S_OK;
        }
        // No worker to be had: answered here rather than let the request go to the network.
        job->answer = answer_request(app, job->url);
        finish_asset_request(reinterpret_cast<LPARAM>(job.release()));
        return S_OK;
      });
  EventRegistrationToken token{};
  const HRESULT added = webview->add_WebResourceRequested(handler, &token);
  handler->Release();
  return SUCCEEDED(added);
}

}  // namespace orbilo::shell
