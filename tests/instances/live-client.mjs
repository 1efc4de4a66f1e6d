// A raw live-channel client of the Pusher protocol, for tests that must know
// which server a socket is on and what reaches it.
import { WebSocket } from 'ws';

export class LiveSocket {
  constructor(port, ca, key = 'orbilo') {
    this.events = [];
    this.waiters = [];
    this.ws = new WebSocket(`wss://127.0.0.1:${port}/app/${key}?protocol=7&client=test&version=1&flash=false`, { ca, servername: 'localhost' });
    this.closed = new Promise((resolve) => this.ws.once('close', (code) => resolve(code)));
    this.ws.on('message', (raw) => {
      const message = JSON.parse(String(raw));
      this.events.push(message);
      for (const w of [...this.waiters]) if (w.test(message)) {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        w.resolve(message);
      }
    });
    this.ws.on('error', () => {});
    this.ready = this.next((m) => m.event === 'pusher:connection_established').then((m) => {
      this.socketId = JSON.parse(m.data).socket_id;
      return this;
    });
  }

  /** The next message (from now on, or one already seen since `from`) that passes `test`. */
  next(test, from = this.events.length) {
    const seen = this.events.slice(from).find(test);
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve) => this.waiters.push({ test, resolve }));
  }

  /** Signs the workspace's channel through `server` (any server) and subscribes here. */
  async subscribe(server, access, space) {
    await this.ready;
    const channel = `private-quil.${space}`;
    const signed = await server.call('channel', { channel_name: channel, socket_id: this.socketId }, access);
    if (signed.status !== 200) return signed;
    const confirmed = this.next((m) => m.event === 'pusher_internal:subscription_succeeded' && m.channel === channel);
    this.ws.send(JSON.stringify({ event: 'pusher:subscribe', data: { channel, auth: signed.body.auth } }));
    await confirmed;
    return signed;
  }

  /** Resolves on the next "changed" of the workspace after this call. */
  changed(space) {
    return this.next((m) => m.event === 'changed' && m.channel === `private-quil.${space}`);
  }

  close() {
    this.ws.close();
  }
}
