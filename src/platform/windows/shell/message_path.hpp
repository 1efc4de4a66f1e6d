#pragma once
// The bridge's path on Windows, from a page's web message to the command table and back.
// It holds no Win32 or WebView2 type, so the tests drive it through a fake web view.
//
// WebView2 hands the host each window.chrome.webview.postMessage of a document as one web
// message, with the URI of the document that sent it; the answer goes back to the window's
// top-level document with PostWebMessageAsJson.

#include <optional>
#include <string>
#include <string_view>

#include "core/shell/window_shell.hpp"

namespace orbilo::shell {

// What the message path needs of the web view.
class web_view_port {
 public:
  virtual ~web_view_port() = default;
  // The address of the document the window shows now.
  virtual std::string top_level_uri() const = 0;
  // Posts one JSON value to the window's top-level document.
  virtual void post_json(std::string_view json) = 0;
};

struct web_message {
  std::string source;               // the address of the document that sent it
  bool from_top_level = true;       // false for a document inside a frame
  std::optional<std::string> text;  // the message, when the page posted a string
};

class message_path {
 public:
  message_path(web_view_port& view, std::string_view app_origin, std::string run_key, const command_handler& commands);

  // The window shows another top-level document (WebView2 reports it as a change of
  // source; a download leaves the shown page alone). Once the window has left the app
  // origin, a call still on its way from the page it left is refused.
  void page_shown(std::string_view uri);

  // Checks one message and, when it is a call of the app's own page, runs it and posts the
  // answer {"id", "ok", "value"}. A refused message gets no answer: nothing goes to a
  // document that is not shown to be the app's.
  void receive(web_message message);

 private:
  bool from_app_page(const web_message& message) const;

  web_view_port& view_;
  std::string app_origin_;
  std::string run_key_;
  const command_handler& commands_;
  bool on_app_origin_ = false;
};

}  // namespace orbilo::shell
