import Pusher from "pusher-js/dist/web/pusher.js";
import { retryingStrategy, type Strategy } from "./strategy";

// pusher-js keeps a few process-wide habits that do not fit a client which
// opens and ends one subscription per open workspace. They are replaced here,
// once, through the runtime object the library exposes as Pusher.Runtime.

interface PusherConfig {
  wsHost: string;
  wsPort: number;
  wssPort: number;
  wsPath: string;
}
type DefineTransport = (config: PusherConfig, name: string, type: string, priority: number, options: object) => Strategy;

interface Runtime {
  getDefaultStrategy(config: PusherConfig, options: object, define: DefineTransport): Strategy;
  getNetwork(): unknown;
}

/** The page's network signals, for one connection only, so that a stopped one can be let go. */
export interface PageNetwork {
  bind(event: string, listener: () => void): void;
  isOnline(): boolean;
  release(): void;
}

export function pageNetwork(target: Window = window): PageNetwork {
  const listeners = new Map<string, (() => void)[]>();
  const relay = (event: string) => () => {
    for (const listener of listeners.get(event) ?? []) listener();
  };
  const online = relay("online");
  const offline = relay("offline");
  target.addEventListener("online", online);
  target.addEventListener("offline", offline);
  return {
    bind(event, listener) {
      listeners.set(event, [...(listeners.get(event) ?? []), listener]);
    },
    // Only a hint; the connection manager asks for nothing else.
    isOnline: () => target.navigator.onLine !== false,
    release() {
      target.removeEventListener("online", online);
      target.removeEventListener("offline", offline);
      listeners.clear();
    },
  };
}

const runtime = (Pusher as unknown as { Runtime: Runtime }).Runtime;
const sharedNetwork = runtime.getNetwork.bind(runtime);
let constructing: PageNetwork | null = null;
let installed = false;

function install(): void {
  if (installed) return;
  installed = true;
  // WebSocket only, without the transport cache and without the lifetime
  // bookkeeping of the default strategy, which shortens the keep-alive after a
  // connection dies young; attempts follow retryingStrategy.
  runtime.getDefaultStrategy = (config, options, define) =>
    retryingStrategy(
      define(config, "ws", "ws", 3, {
        ...options,
        hostTLS: `${config.wsHost}:${config.wssPort}`,
        hostNonTLS: `${config.wsHost}:${config.wsPort}`,
        httpPath: config.wsPath,
      }),
    );
  // The connection manager binds to the network when it is built and never
  // lets go; a network of its own is released when the subscription stops.
  runtime.getNetwork = () => constructing ?? sharedNetwork();
}

/** Builds a client whose network signals come from `network`. */
export function createClient(key: string, options: ConstructorParameters<typeof Pusher>[1], network: PageNetwork): Pusher {
  install();
  constructing = network;
  try {
    return new Pusher(key, options);
  } finally {
    constructing = null;
  }
}

/** pusher-js remembers every client it built; a stopped one must not stay reachable. */
export function forgetClient(client: Pusher): void {
  const instances = (Pusher as unknown as { instances: Pusher[] }).instances;
  const index = instances.indexOf(client);
  if (index >= 0) instances.splice(index, 1);
}
