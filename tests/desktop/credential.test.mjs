// The credential command end to end: page → bridge → Secret Service, in the real host.
// Run inside tests/credential/with-keyring.sh, which says through ORBILO_TEST_KEYRING
// what kind of store the host finds.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { invokeFromPage, startHost } from "./harness.mjs";

const mode = process.env.ORBILO_TEST_KEYRING;
const unavailable = ["error", "OS credential store unavailable"];

function secretTool(...args) {
  return spawnSync("secret-tool", args, { encoding: "utf8", input: args[0] === "store" ? args.pop() : undefined });
}

describe("credential command with an unlocked keyring", { skip: mode !== "unlocked" && "needs ORBILO_TEST_KEYRING=unlocked" }, () => {
  let host, session;
  before(async () => {
    host = await startHost();
    session = host.session;
  });
  after(() => host?.stop());

  it("stores in the format other tools read, under service and account", async () => {
    const token = "rt-𝄞-ünïcode-" + "a".repeat(20);
    assert.deepEqual(await invokeFromPage(session, "quil_credential", { value: token }), ["ok", ""]);
    const lookup = secretTool("lookup", "service", "com.corvane.quil", "account", "refresh");
    assert.equal(lookup.status, 0, lookup.stderr);
    assert.equal(lookup.stdout, token);
  });

  it("takes 1,280 UTF-16 units and refuses 1,281, keeping the entry", async () => {
    const longest = "😀".repeat(640); // 640 surrogate pairs
    assert.deepEqual(await invokeFromPage(session, "quil_credential", { value: longest }), ["ok", ""]);
    assert.deepEqual(await invokeFromPage(session, "quil_credential", { value: longest + "x" }), unavailable);
    assert.deepEqual(await invokeFromPage(session, "quil_credential", {}), ["ok", longest]);
  });

  it("reads a token another tool stored and deletes it", async () => {
    const stored = secretTool("store", "--label=Orbilo", "service", "com.corvane.quil", "account", "refresh", "from-outside");
    assert.equal(stored.status, 0, stored.stderr);
    assert.deepEqual(await invokeFromPage(session, "quil_credential", { value: null }), ["ok", "from-outside"]);
    assert.deepEqual(await invokeFromPage(session, "quil_credential", { value: "" }), ["ok", ""]);
    assert.equal(secretTool("lookup", "service", "com.corvane.quil", "account", "refresh").stdout, "");
    assert.deepEqual(await invokeFromPage(session, "quil_credential", { value: "" }), ["ok", ""]);
  });
});

describe("credential command without a Secret Service", { skip: mode !== "no-service" && "needs ORBILO_TEST_KEYRING=no-service" }, () => {
  let host, session;
  before(async () => {
    host = await startHost();
    session = host.session;
  });
  after(() => host?.stop());

  it("fails every operation with the one text and the window keeps working", async () => {
    for (const args of [{}, { value: "token" }, { value: "" }]) {
      assert.deepEqual(await invokeFromPage(session, "quil_credential", args), unavailable, JSON.stringify(args));
    }
    assert.equal(await session.title(), "Orbilo");
    assert.equal(await session.execute("return document.getElementById('root').childElementCount"), 1);
  });
});
