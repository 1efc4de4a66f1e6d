import type { ChannelAuthorizationCallback, ChannelAuthorizationHandler } from "pusher-js";
import Pusher from "pusher-js/dist/web/pusher.js";
import { deviceApiOrigin, sendAction } from "../transport";
import { CHANGE_EVENT, channelName, keySegment, liveAddress, type LiveAddress } from "./address";
import { attemptLeft } from "./attempts";
import { stateTracker, type LiveState } from "./state";
import { forgetLastTransport } from "./transportMemory";

/** Asks the server for the right to join `channel` from the connection `socketId`. */
export type Authorize = (channel: string, socketId: string) => Promise<unknown>;

export interface LiveOptions {
  spaceId: number;
  key: string;
  onChange: () => void;
  /** The device API origin; the built-in one when absent. */
  origin?: string;
  authorize?: Authorize;
}

export interface LiveChannel {
  stop(): void;
  state(): LiveState;
}

const channelAction: Authorize = (channel, socketId) =>
  sendAction("channel", { channel_name: channel, socket_id: socketId });

/** The close code of a connection that ended without a close frame. */
const ABNORMAL_CLOSE = 1006;

/** The shape of pusher-js's "error" event on the connection. */
interface PusherEventError {
  type?: string;
  data?: { code?: unknown };
}

function asError(reason: unknown): Error {
  return reason instanceof Error ? reason : new Error(String(reason));
}

function clientOptions(address: LiveAddress, customHandler: ChannelAuthorizationHandler): ConstructorParameters<typeof Pusher>[1] {
  return {
    cluster: "", // required by the type; an explicit host makes it unused
    wsHost: address.host,
    wsPort: address.port,
    wssPort: address.port,
    forceTLS: address.useTLS,
    enabledTransports: ["ws"],
    enableStats: false,
    activityTimeout: 120_000,
    pongTimeout: 30_000,
    unavailableTimeout: 10_000,
    channelAuthorization: { customHandler },
  };
}

/**
 * One workspace's channel; "changed" on it calls `onChange`.
 *
 * pusher-js runs the attempts of a connection (15, 30, then 60 s each) and acts
 * on the close codes itself. Two of its habits do not fit, and are handled here
 * around its public events: a connection lost with a delayed retry would make
 * the same client shorten its keep-alive (it takes a short life for a bad
 * network), and a handshake it cannot read leaves it waiting for good. In both
 * cases the client is ended and a fresh one connects: after the delay it
 * announced, or when the attempt's limit ends.
 */
export function openLiveChannel(options: LiveOptions): LiveChannel {
  const address = liveAddress(options.origin ?? deviceApiOrigin());
  const name = channelName(options.spaceId);
  const authorize = options.authorize ?? channelAction;
  const tracker = stateTracker();
  let stopped = false;
  let client: Pusher | null = null;
  let roundStart = 0;
  // The code of the last close, when pusher-js reported one.
  let closeCode: number | undefined;
  let next: ReturnType<typeof setTimeout> | undefined;
  let subscribedBefore = false;

  // Whether this is still the connection an authorization was asked for: an
  // answer that comes back after a reconnection belongs to a socket that is gone.
  const current = (asker: Pusher, socketId: string) =>
    !stopped && client === asker && asker.connection.state === "connected" && asker.connection.socket_id === socketId;

  const replace = (delay: number) => {
    const old = client;
    client = null;
    // pusher-js sets its own retry timer just after it announces the delay;
    // ending the client a moment later ends that timer too.
    queueMicrotask(() => old?.disconnect());
    next = setTimeout(connect, delay);
  };

  function connect() {
    forgetLastTransport();
    const built: Pusher = new Pusher(
      keySegment(options.key),
      clientOptions(address, ({ channelName: channel, socketId }, callback) => {
        authorize(channel, socketId).then(
          // The answer is the authorization as it stands; it goes on unread.
          (answer) => current(built, socketId) && callback(null, answer as Parameters<ChannelAuthorizationCallback>[1]),
          // The channel stays unsubscribed until the next connection asks again.
          (reason: unknown) => current(built, socketId) && callback(asError(reason), null),
        );
      }),
    );
    client = built;
    roundStart = Date.now();
    // Events of a client that was ended or replaced are no longer this channel's.
    const own =
      <A extends unknown[]>(listener: (...args: A) => void) =>
      (...args: A) => {
        if (!stopped && client === built) listener(...args);
      };
    const connection = built.connection;
    connection.bind("state_change", own((change: { current: string }) => {
      // Every round of attempts starts again at the first limit.
      if (change.current === "connecting") roundStart = Date.now();
      if (change.current === "connected") closeCode = undefined;
      tracker.follow(change.current);
    }));
    connection.bind("connecting_in", own((seconds: number) => {
      tracker.lost();
      // Only a connection that ended without a close frame (1006) makes pusher-js
      // shorten the keep-alive of the next one on the same client.
      if (closeCode === ABNORMAL_CLOSE) replace(seconds * 1000);
    }));
    connection.bind("error", own((error: PusherEventError | null) => {
      if (error?.type === "HandshakeError") replace(attemptLeft(Date.now() - roundStart));
      else if (error?.type === "PusherError" && typeof error.data?.code === "number") closeCode = error.data.code;
    }));
    const channel = built.subscribe(name);
    channel.bind(CHANGE_EVENT, own(() => options.onChange()));
    // Back after a lost connection: what changed meanwhile was announced to nobody.
    channel.bind("pusher:subscription_succeeded", own(() => {
      if (subscribedBefore) options.onChange();
      subscribedBefore = true;
    }));
    // The client connects as soon as it is built, before anyone could listen.
    tracker.follow(connection.state);
  }
  connect();

  return {
    stop() {
      if (stopped) return;
      stopped = true;
      clearTimeout(next);
      tracker.stop();
      // Closes the socket, or abandons the attempt under way; no unsubscribe is sent.
      client?.disconnect();
      client = null;
    },
    state: () => tracker.current(),
  };
}
