/* global window, document, CustomEvent, EventTarget */
// The page's side of the host bridge. The host adds it to the main window's top frame on
// the app origin only, before any script of the page runs. It cannot reach the host by
// itself: it hands each call as JSON text to the host's script in an isolated world,
// which alone sees the message handler. Both talk through events on a detached element
// that only they hold, so neither frames nor page code can send calls or read replies
// on that path.
(() => {
  "use strict";
  // Captured now, so that page code replacing them later cannot intercept the calls.
  const doc = document;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const Event = CustomEvent;
  const { parse, stringify } = JSON;
  const HostPromise = Promise;
  const pending = Object.create(null);
  let lastId = 0;

  const channel = doc.createElement("orbilo-bridge");
  listen.call(channel, "orbilo-bridge:reply", (event) => {
    if (typeof event.detail !== "string") return;
    let reply;
    try {
      reply = parse(event.detail);
    } catch {
      return;
    }
    const call = pending[reply.id];
    if (!call) return;
    delete pending[reply.id];
    if (reply.ok) call.resolve(reply.value);
    else call.reject(reply.value);
  });
  // The isolated script takes the element from this event, or finds it in the document if
  // it runs after this one; either way it detaches it before any page script runs.
  doc.documentElement.appendChild(channel);
  dispatch.call(channel, new Event("orbilo-bridge:hello", { bubbles: true }));

  function invoke(command, args = {}, options = undefined) {
    return new HostPromise((resolve, reject) => {
      const id = ++lastId;
      let detail;
      try {
        detail = stringify({ id, command, args, options });
      } catch (error) {
        reject(String(error));
        return;
      }
      pending[id] = { resolve, reject };
      dispatch.call(channel, new Event("orbilo-bridge:call", { detail }));
    });
  }

  const fixed = { writable: false, enumerable: false, configurable: false };
  Object.defineProperty(window, "isDesktopHost", { ...fixed, value: true });
  Object.defineProperty(window, "hostBridge", { ...fixed, value: Object.freeze({ invoke }) });
})();
