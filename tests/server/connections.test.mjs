import { test } from 'node:test';
import assert from 'node:assert/strict';
import { connect } from 'node:net';
import { startServer } from './harness.mjs';

// Plain TCP connections that never start TLS, as a flood would open them.
async function idleConnections(port, count, localAddress = '127.0.0.1') {
  const sockets = [];
  for (let i = 0; i < count; i++) {
    const socket = connect({ host: '127.0.0.1', port, localAddress });
    socket.on('error', () => {});
    await new Promise((resolve) => socket.once('connect', resolve));
    sockets.push(socket);
  }
  return sockets;
}

// Asks until the server answers; it may need a moment to see closed connections.
async function healthy(server, options = {}) {
  for (let tries = 0; ; tries++) {
    const r = await server.raw({ path: '/health', ...options }).catch(() => null);
    if (r?.status === 200) return;
    assert.ok(tries < 200, 'the server never answered again');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

test('one address keeps at most 100 connections: the next is closed at once, other addresses are served', async () => {
  const server = await startServer();
  try {
    const held = await idleConnections(server.port, 100);
    // Closed before TLS starts, rather than left to wait for its handshake.
    await assert.rejects(server.raw({ path: '/health' }), /socket hang up|ECONNRESET|disconnected before secure TLS/);
    assert.equal((await server.raw({ path: '/health', localAddress: '127.0.0.2' })).status, 200);
    for (const s of held) s.destroy();
    await healthy(server);
  } finally {
    await server.stop();
  }
});

test('out of file descriptors, the server waits instead of spinning, logs a few lines and serves again', async () => {
  const server = await startServer({ fileLimit: 64 });
  try {
    // Spread over addresses, so that the per-address cap is not what stops them.
    const sockets = [];
    for (let i = 0; i < 4; i++) sockets.push(...(await idleConnections(server.port, 30, `127.0.1.${i + 1}`)));
    for (let tries = 0; !/Too many open files/.test(server.stderr()); tries++) {
      assert.ok(tries < 200, 'the server never ran out of descriptors');
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    // A window to see the log grow in: a loop that re-arms at once writes
    // thousands of lines in it.
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const lines = server.stderr().split('\n').filter((line) => line.includes('accept')).length;
    assert.ok(lines <= 5, `${lines} accept lines in the log`);
    for (const s of sockets) s.destroy();
    await healthy(server);
  } finally {
    await server.stop();
  }
});
