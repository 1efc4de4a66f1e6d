/* global window, document, CustomEvent */
// The host's script in its own isolated world of the main window's top frame: the only
// place the message handler exists. Frames and the page's own world cannot reach it.
// The host puts the key it made for this run in place of the placeholder below.
(() => {
  "use strict";
  const key = "__ORBILO_RUN_KEY__";
  const handler = window.webkit.messageHandlers.orbilo;
  let channel = null;

  function reply(id, ok, value) {
    const detail = JSON.stringify({ id, ok, value });
    channel.dispatchEvent(new CustomEvent("orbilo-bridge:reply", { detail }));
  }

  function onCall(event) {
    if (typeof event.detail !== "string") return;
    let call;
    try {
      call = JSON.parse(event.detail);
    } catch {
      return;
    }
    if (!call || typeof call !== "object") return;
    handler.postMessage(JSON.stringify({ key, command: call.command, args: call.args })).then(
      (answer) => reply(call.id, answer.ok === true, answer.value),
      (error) => reply(call.id, false, String((error && error.message) || error)),
    );
  }

  function adopt(element) {
    if (channel || !element || element.localName !== "orbilo-bridge") return;
    channel = element;
    element.remove();
    element.addEventListener("orbilo-bridge:call", onCall);
    document.removeEventListener("orbilo-bridge:hello", onHello, true);
  }

  function onHello(event) {
    adopt(event.target);
  }

  document.addEventListener("orbilo-bridge:hello", onHello, true);
  adopt(document.querySelector("orbilo-bridge"));
})();
