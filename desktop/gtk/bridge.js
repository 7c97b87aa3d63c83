// The page's bridge to the application, run in the top frame of every page of the app origin
// before the page's own script. It defines the global object `nativeBridge`:
//   nativeBridge.core.invoke(name, payload) -> Promise, settled once by the application
//   nativeBridge.event.listen(name, handler) -> Promise<unlisten function>; handler({ event, payload })
// The application answers through the hidden object `__murvBridge`: it hands each answer and each
// event, as one message, to the same small function that calls `__murvBridge.receive`.
(() => {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, 'nativeBridge')) {
    return;
  }
  const channel = window.webkit.messageHandlers.murv;
  const post = channel.postMessage.bind(channel);
  const pending = new Map();
  const listeners = new Map();
  let nextCall = 1;
  let nextListener = 1;
  const EVENT_NAME = /^[A-Za-z0-9\-/:_]+$/;
  // Call numbers start again in every document, and an answer may arrive after the page that
  // asked has been replaced: each answer names the document its call came from, and an answer
  // for another document settles nothing here.
  const DOCUMENT = Array.from(crypto.getRandomValues(new Uint32Array(4)), (n) =>
    n.toString(16).padStart(8, '0'),
  ).join('');

  function invoke(name, payload) {
    return new Promise((resolve, reject) => {
      const id = nextCall++;
      let message;
      try {
        // The id and the document come first: the application reads them from the head of a
        // message whose command or payload it cannot read, and rejects that call.
        message = JSON.stringify({
          id,
          doc: DOCUMENT,
          cmd: String(name),
          payload: payload === undefined ? {} : payload,
        });
      } catch (error) {
        reject(String(error));
        return;
      }
      pending.set(id, { resolve, reject });
      post(message);
    });
  }

  async function listen(event, handler) {
    if (typeof event !== 'string' || !EVENT_NAME.test(event)) {
      throw 'invalid event name';
    }
    if (typeof handler !== 'function') {
      throw 'the handler must be a function';
    }
    await invoke('event.listen', { event });
    const id = nextListener++;
    if (!listeners.has(event)) {
      listeners.set(event, new Map());
    }
    listeners.get(event).set(id, handler);
    return () => {
      const handlers = listeners.get(event);
      if (handlers && handlers.delete(id)) {
        invoke('event.unlisten', { event }).catch(() => {});
      }
    };
  }

  function settle(doc, id, resolved, text) {
    if (doc !== DOCUMENT) {
      return;
    }
    const call = pending.get(id);
    if (!call) {
      return;
    }
    pending.delete(id);
    let value;
    try {
      value = JSON.parse(text);
    } catch (error) {
      call.reject(String(error));
      return;
    }
    (resolved ? call.resolve : call.reject)(value);
  }

  function emit(event, text) {
    const handlers = listeners.get(event);
    if (!handlers || handlers.size === 0) {
      return;
    }
    const payload = JSON.parse(text);
    for (const handler of Array.from(handlers.values())) {
      try {
        handler({ event, payload });
      } catch (error) {
        console.error(error);
      }
    }
  }

  // A message is JSON text: ["settle", document, call, resolved, value's JSON text] or
  // ["emit", event, payload's JSON text].
  function receive(message) {
    const [kind, ...fields] = JSON.parse(message);
    if (kind === 'settle') {
      settle(...fields);
    } else if (kind === 'emit') {
      emit(...fields);
    }
  }

  Object.defineProperty(window, '__murvBridge', { value: Object.freeze({ receive }) });
  Object.defineProperty(window, 'nativeBridge', {
    value: Object.freeze({
      core: Object.freeze({ invoke }),
      event: Object.freeze({ listen }),
    }),
    enumerable: true,
  });
})();
