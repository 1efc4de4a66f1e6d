import type { ChannelAuthorizationCallback } from "pusher-js";
import type Pusher from "pusher-js/dist/web/pusher.js";
import { deviceApiOrigin, sendAction } from "../transport";
import { CHANGE_EVENT, channelName, keySegment, liveAddress } from "./address";
import { createClient, forgetClient, pageNetwork } from "./runtime";
import { stateTracker, type LiveState } from "./state";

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

function asError(reason: unknown): Error {
  return reason instanceof Error ? reason : new Error(String(reason));
}

// What pusher-js keeps of the connection it is using.
interface Manager {
  state: string;
  socket_id: string;
  connection: { bind(event: string, listener: () => void): void } | null;
  bind(event: string, listener: (change: { current: string }) => void): void;
}

/** One connection subscribed to one workspace's channel; "changed" on it calls `onChange`. */
export function openLiveChannel(options: LiveOptions): LiveChannel {
  const address = liveAddress(options.origin ?? deviceApiOrigin());
  const name = channelName(options.spaceId);
  const authorize = options.authorize ?? channelAction;
  const tracker = stateTracker();
  const network = pageNetwork();
  let stopped = false;
  let client: Pusher | null = null;

  // Whether this is still the connection an authorization was asked for: an
  // answer that comes back after a reconnection belongs to a socket that is gone.
  const current = (socketId: string) =>
    !stopped && client !== null && manager().state === "connected" && manager().socket_id === socketId;
  const manager = () => (client as unknown as { connection: Manager }).connection;

  client = createClient(
    keySegment(options.key),
    {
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
      channelAuthorization: {
        customHandler: ({ channelName: channel, socketId }, callback) => {
          authorize(channel, socketId).then(
            // The answer is the authorization as it stands; it goes on unread.
            (answer) => current(socketId) && callback(null, answer as Parameters<ChannelAuthorizationCallback>[1]),
            // The channel stays unsubscribed until the next connection asks again.
            (reason: unknown) => current(socketId) && callback(asError(reason), null),
          );
        },
      },
    },
    network,
  );

  const connection = manager();
  connection.bind("state_change", (change) => tracker.follow(change.current));
  connection.bind("connected", () => {
    manager().connection?.bind("closed", () => {
      // A refusing close code has already ended the connection for good.
      if (!stopped && manager().state !== "disconnected") tracker.lost();
    });
  });
  // The client connects as soon as it is built, before anyone could listen.
  tracker.follow(connection.state);

  client.subscribe(name).bind(CHANGE_EVENT, () => {
    if (!stopped) options.onChange();
  });

  return {
    stop() {
      if (stopped) return;
      stopped = true;
      tracker.stop();
      // Closes the socket, or abandons the attempt under way; no unsubscribe is sent.
      client?.disconnect();
      network.release();
      if (client) forgetClient(client);
    },
    state: () => tracker.current(),
  };
}
