import { readFileSync } from "node:fs";
import { join } from "node:path";
import Pusher from "pusher";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { openLiveChannel, type LiveChannel } from "../../apps/web/core/live/channel";
import type { Transport } from "../../apps/web/core/transport";
// @ts-expect-error the server harness is plain JavaScript
import { freshDataDir, register, seedDemo, startServer } from "../server/harness.mjs";
import { dataOf, device, rawSocket, trustWebSockets, waitFor } from "./clients";

const KEY = "orbilo-test";
const SECRET = "a-live-secret-for-tests";
const demoPassword = "demo-secret-1";

interface Server {
  port: number;
  data: string;
  stop(): Promise<void>;
  call(action: string, body?: object, token?: string): Promise<{ status: number; body: Record<string, unknown> }>;
}

let server: Server;
let origin: string;
let ca: Buffer;
let space: number;
let subscriptions: () => number;
const open: LiveChannel[] = [];

beforeAll(async () => {
  const data = freshDataDir();
  seedDemo(data);
  server = await startServer({
    data,
    args: ["--live-key", KEY, "--live-secret", SECRET, "--live-max-per-peer", "6", "--registrations-per-hour", "1000", "--origins", "orbilo://orbilo.localhost"],
  });
  origin = `https://127.0.0.1:${server.port}`;
  ca = readFileSync(join(server.data, "tls", "cert.pem"));
  subscriptions = trustWebSockets(ca);
  const maya = await device(origin, ca, "maya@example.com", demoPassword);
  space = ((await maya.sendAction("state", { space: null })) as { space: { id: number } }).space.id;
});

afterEach(() => {
  for (const live of open.splice(0)) live.stop();
});

afterAll(async () => server?.stop());

function watch(transport: Transport, spaceId: number, onChange: () => void): LiveChannel {
  const live = openLiveChannel({
    spaceId,
    key: KEY,
    onChange,
    origin,
    authorize: (channel, socketId) => transport.sendAction("channel", { channel_name: channel, socket_id: socketId }),
  });
  open.push(live);
  return live;
}

const appUrl = () => `wss://127.0.0.1:${server.port}/app/${KEY}?protocol=7&client=test&version=1&flash=false`;

describe("two clients on the demo workspace", () => {
  it("each see a task saved by one of them as one change and one snapshot fetch", async () => {
    const maya = await device(origin, ca, "maya@example.com", demoPassword);
    const leo = await device(origin, ca, "leo@example.com", demoPassword);
    const first = (await leo.sendAction("state", { space })) as { realtime: string; projects: { id: number }[] };
    expect(first.realtime).toBe(KEY);

    // Leo's client fetches the snapshot on every change, as the controller does.
    const fetched: string[][] = [];
    const confirmed = subscriptions();
    const leoLive = watch(leo, space, () => {
      void leo.sendAction("state", { space }).then((s) => fetched.push((s as { tasks: { title: string }[] }).tasks.map((t) => t.title)));
    });
    let mayaChanges = 0;
    const mayaLive = watch(maya, space, () => mayaChanges++);
    await waitFor(() => leoLive.state() === "connected" && mayaLive.state() === "connected", "both connections");
    // Both subscriptions are confirmed on the wire before anything is saved.
    await waitFor(() => subscriptions() === confirmed + 2, "both subscriptions");

    const saved = await maya.sendAction("task", {
      space, id: 0, version: 0, project: first.projects[0]!.id, title: "Seen elsewhere at once", description: "",
      priority: "Medium", status: "To Do", assignee: null, start_date: null, due: null, tag: "", creator: 0, checks: [],
    });
    expect(saved).toHaveProperty("savedTaskId");

    await waitFor(() => fetched.length === 1 && mayaChanges === 1, "the change on both clients", 1_000);
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(fetched).toHaveLength(1);
    expect(fetched[0]).toContain("Seen elsewhere at once");
    expect(mayaChanges).toBe(1);
  });
});

describe("channel authorization", () => {
  it("matches what the pusher server library signs for the same key, secret, socket and channel", async () => {
    const maya = await device(origin, ca, "maya@example.com", demoPassword);
    const reference = new Pusher({ appId: "1", key: KEY, secret: SECRET, cluster: "local" });
    for (const socketId of ["1234.1234", "817263.90817"]) {
      const channel = `private-quil.${space}`;
      const answer = await maya.sendAction("channel", { channel_name: channel, socket_id: socketId });
      expect(answer).toEqual(reference.authorizeChannel(socketId, channel));
    }
  });

  it("refuses the channel of a workspace the user is not a member of", async () => {
    const outsider = (await register(server)) as { access: string };
    const answer = await server.call("channel", { channel_name: `private-quil.${space}`, socket_id: "1.2" }, outsider.access);
    expect(answer.status).toBe(403);
    expect(answer.body.message).toEqual(expect.any(String));
    expect((await server.call("channel", { channel_name: "private-other.1", socket_id: "1.2" }, outsider.access)).status).toBe(403);
    expect((await server.call("channel", { channel_name: `private-quil.${space}`, socket_id: "1.2:x" }, outsider.access)).status).toBe(400);
  });
});

describe("the protocol's refusals", () => {
  it("answers a forged signature with pusher:error and delivers nothing on that channel", async () => {
    const socket = rawSocket(appUrl(), ca);
    const hello = dataOf(await socket.next("pusher:connection_established"));
    expect(hello).toEqual({ socket_id: expect.stringMatching(/^\d+\.\d+$/), activity_timeout: 120 });
    const channel = `private-quil.${space}`;
    socket.send({ event: "pusher:subscribe", data: { channel, auth: `${KEY}:${"0".repeat(64)}` } });
    const error = await socket.next("pusher:error");
    expect(error.data).toMatchObject({ code: 4009 });

    // Signed for another socket: refused the same way.
    const other = new Pusher({ appId: "1", key: KEY, secret: SECRET, cluster: "local" }).authorizeChannel("1.1", channel);
    socket.send({ event: "pusher:subscribe", data: { channel, auth: other.auth } });
    await waitFor(() => socket.events.filter((e) => e.event === "pusher:error").length === 2, "the second refusal");

    // Signed properly for this socket: joined, answered and pinged.
    const right = new Pusher({ appId: "1", key: KEY, secret: SECRET, cluster: "local" }).authorizeChannel(hello.socket_id as string, channel);
    socket.send({ event: "pusher:subscribe", data: { channel, auth: right.auth } });
    expect((await socket.next("pusher_internal:subscription_succeeded")).channel).toBe(channel);
    socket.send({ event: "pusher:ping", data: {} });
    await socket.next("pusher:pong");
    socket.close();
  });

  it.each([
    ["an unknown key", `/app/not-the-key?protocol=7`, 4001],
    ["no protocol version", `/app/${KEY}`, 4008],
    ["an older protocol", `/app/${KEY}?protocol=6`, 4007],
  ])("closes a connection with %s with its code", async (_, path, code) => {
    const socket = rawSocket(`wss://127.0.0.1:${server.port}${path}`, ca);
    expect((await socket.next("pusher:error")).data).toMatchObject({ code });
    expect((await socket.closed).code).toBe(code);
  });

  it("refuses the upgrade for a page of another origin", async () => {
    const socket = rawSocket(appUrl(), ca, "https://evil.example");
    expect(await socket.refused).toBe(403);
    const allowed = rawSocket(appUrl(), ca, "orbilo://orbilo.localhost");
    await allowed.next("pusher:connection_established");
    allowed.close();
  });

  it("closes connections over the per-address limit with 4100 and admits again once one leaves", async () => {
    const sockets = Array.from({ length: 6 }, () => rawSocket(appUrl(), ca));
    await Promise.all(sockets.map((s) => s.next("pusher:connection_established")));
    const extra = rawSocket(appUrl(), ca);
    expect((await extra.closed).code).toBe(4100);
    sockets[0]!.close();
    await sockets[0]!.closed;
    // The server frees the place once it has seen the close; until then a new
    // connection is still refused, so try until one is admitted.
    let again = rawSocket(appUrl(), ca);
    for (let tries = 1; ; tries++) {
      const admitted = await again.next("pusher:connection_established").then(() => true, () => false);
      if (admitted) break;
      expect((await again.closed).code).toBe(4100);
      expect(tries).toBeLessThan(500);
      again = rawSocket(appUrl(), ca);
    }
    for (const s of [...sockets, again]) s.close();
  });

  it("closes a connection whose message is too large", async () => {
    const socket = rawSocket(appUrl(), ca);
    await socket.next("pusher:connection_established");
    socket.send({ event: "pusher:ping", data: "x".repeat(20_000) });
    expect((await socket.closed).code).toBe(1009);
  });
});

describe("access that ends closes the connection at once", () => {
  type Member = { access: string; email: string; password: string };
  type Ending = [string, (owner: { access: string; space: number }, member: Member & { id: number }) => Promise<unknown>, number];
  const endings: Ending[] = [
    ["removed from the workspace", (owner, member) => server.call("remove", { space: owner.space, person: member.id }, owner.access), 4200],
    ["signed out of this device", (_owner, member) => server.call("logout", {}, member.access), 4009],
    ["signed out of all devices", async (_owner, member) => {
      const phone = await server.call("login", { email: member.email, password: member.password, device: "Pixel phone" });
      return server.call("logout", { all: true }, phone.body.access as string);
    }, 4009],
    ["revoked from another device", async (_owner, member) => {
      const phone = await server.call("login", { email: member.email, password: member.password, device: "Pixel phone" });
      const list = await server.call("devices", {}, phone.body.access as string);
      const desktop = (list.body.devices as { id: number; name: string }[]).find((d) => d.name === "Orbilo native")!;
      return server.call("devices", { id: desktop.id }, phone.body.access as string);
    }, 4009],
  ];

  async function subscribed(space: number, access: string) {
    const socket = rawSocket(appUrl(), ca);
    const socketId = dataOf(await socket.next("pusher:connection_established")).socket_id as string;
    const channel = `private-quil.${space}`;
    const signed = await server.call("channel", { channel_name: channel, socket_id: socketId }, access);
    socket.send({ event: "pusher:subscribe", data: { channel, auth: signed.body.auth } });
    await socket.next("pusher_internal:subscription_succeeded");
    return socket;
  }

  it.each(endings)("%s", async (_what, end, code) => {
    const owner = (await register(server)) as { access: string; space: number };
    const member = (await register(server)) as Member & { id: number };
    const invite = await server.call("invite", { space: owner.space, role: "member" }, owner.access);
    expect((await server.call("join", { code: invite.body.code }, member.access)).status).toBe(200);

    const socket = await subscribed(owner.space, member.access);

    expect((await end(owner, member)).status ?? 200).toBe(200);
    expect((await socket.closed).code).toBe(code);
    expect(socket.events.filter((e) => e.event === "changed")).toEqual([]);
  });

  it("closes every connection signed while the member was being removed", async () => {
    // Sockets ask for the channel at the same moment as the removal commits: each
    // one signed must be found by the removal, whatever the order of the two.
    // Half the per-address limit, so that the sockets of the round before may still count.
    const sockets = 3;
    for (let round = 0; round < 16; round++) {
      const owner = (await register(server)) as { access: string; space: number };
      const member = (await register(server)) as Member & { id: number };
      const invite = await server.call("invite", { space: owner.space, role: "member" }, owner.access);
      expect((await server.call("join", { code: invite.body.code }, member.access)).status).toBe(200);
      const channel = `private-quil.${owner.space}`;
      const opened = await Promise.all(
        Array.from({ length: sockets }, async () => {
          const socket = rawSocket(appUrl(), ca);
          return { socket, id: dataOf(await socket.next("pusher:connection_established")).socket_id as string };
        }),
      );
      const [removed, ...signed] = await Promise.all([
        server.call("remove", { space: owner.space, person: member.id }, owner.access),
        ...opened.map(({ id }) => server.call("channel", { channel_name: channel, socket_id: id }, member.access)),
      ]);
      expect(removed.status).toBe(200);
      await Promise.all(
        opened.map(async ({ socket }, i) => {
          const answer = signed[i]!;
          if (answer.status !== 200) {
            expect(answer.status).toBe(403);
            socket.close();
            return;
          }
          // Signed before the removal: the socket is closed, subscribed or not.
          socket.send({ event: "pusher:subscribe", data: { channel, auth: answer.body.auth } });
          const outcome = await Promise.race([
            socket.closed.then((c) => c.code),
            socket.next("pusher_internal:subscription_succeeded").then(() => "still subscribed"),
          ]);
          expect(outcome).toBe(4200);
        }),
      );
    }
  });

  it("keeps a connection whose socket id a stranger was refused a channel for", async () => {
    const owner = (await register(server)) as { access: string; space: number };
    const member = (await register(server)) as Member & { id: number };
    const stranger = (await register(server)) as { access: string };
    const invite = await server.call("invite", { space: owner.space, role: "member" }, owner.access);
    await server.call("join", { code: invite.body.code }, member.access);
    const socket = await subscribed(owner.space, member.access);
    const socketId = dataOf(await socket.next("pusher:connection_established")).socket_id as string;

    // More refusals than a socket may collect claims, then the stranger signs out.
    for (let i = 0; i < 300; i++) {
      const refused = await server.call("channel", { channel_name: `private-quil.${owner.space}`, socket_id: socketId }, stranger.access);
      expect(refused.status).toBe(403);
    }
    expect((await server.call("logout", {}, stranger.access)).status).toBe(200);
    await server.call("project", { space: owner.space, name: "Still here", code: "KEEP" }, owner.access);
    await socket.next("changed");
    socket.close();
  });

  it("keeps the connection of a member whose removal was refused", async () => {
    const owner = (await register(server)) as { access: string; space: number; id: number };
    const member = (await register(server)) as Member & { id: number };
    const invite = await server.call("invite", { space: owner.space, role: "member" }, owner.access);
    await server.call("join", { code: invite.body.code }, member.access);
    const socket = await subscribed(owner.space, member.access);

    // A member may not remove anyone: the transaction rolls back, the socket stays.
    expect((await server.call("remove", { space: owner.space, person: owner.id }, member.access)).status).toBe(403);
    await server.call("project", { space: owner.space, name: "Still here", code: "STAY" }, owner.access);
    await socket.next("changed");
    socket.close();
  });
});
