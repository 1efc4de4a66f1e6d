/* global window, location */
// The page's side of the host bridge on Windows. WebView2 runs it before any script of
// every document it loads, frames included, so it first makes sure it stands in the
// window's top-level document on the app origin and does nothing anywhere else. Calls go
// to the host as web messages (JSON text with this run's key, which the host puts in place
// of the placeholder below); answers come back as web messages with the call's id. The
// host checks the sending document's origin and the key on every message all the same.
(() => {
  "use strict";
  if (window !== window.top || location.origin !== "http://orbilo.localhost") return;
  const webview = window.chrome && window.chrome.webview;
  if (!webview) return;
  const key = "__ORBILO_RUN_KEY__";
  // Captured now, so that page code replacing them later cannot intercept the calls.
  const post = webview.postMessage.bind(webview);
  const listen = webview.addEventListener.bind(webview);
  const { stringify } = JSON;
  const HostPromise = Promise;
  const pending = Object.create(null);
  let lastId = 0;

  listen("message", (event) => {
    const reply = event.data;
    if (!reply || typeof reply !== "object" || typeof reply.id !== "number") return;
    const call = pending[reply.id];
    if (!call) return;
    delete pending[reply.id];
    if (reply.ok === true) call.resolve(reply.value);
    else call.reject(reply.value);
  });

  function invoke(command, args = {}, options = undefined) {
    return new HostPromise((resolve, reject) => {
      const id = ++lastId;
      let message;
      try {
        message = stringify({ key, id, command, args, options });
      } catch (error) {
        reject(String(error));
        return;
      }
      pending[id] = { resolve, reject };
      post(message);
    });
  }

  const fixed = { writable: false, enumerable: false, configurable: false };
  Object.defineProperty(window, "isDesktopHost", { ...fixed, value: true });
  Object.defineProperty(window, "hostBridge", { ...fixed, value: Object.freeze({ invoke }) });
})();
