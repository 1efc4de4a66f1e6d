// Where the host's idle memory sits: for each of its processes, PSS by mapping (shared
// libraries by file, anonymous memory by kind), biggest first, after the same sign-in and
// quiet time as memory.mjs.
//   bench/footprint/drive.sh breakdown [top]     (top: mappings shown per process, 12)
import { readFileSync } from "node:fs";
import { BOARD_DRAWN, SIGN_IN_SHOWN, launchHost, processTree, startStage, until } from "./sides.mjs";
import { startXvfb } from "../../tests/desktop/harness.mjs";

const top = Number(process.argv[2] ?? 12);
// ORBILO_HOLD=SECONDS keeps the host running that long after printing, to look closer.
const QUIET_MS = Number(process.env.ORBILO_QUIET_MS ?? 8000);
const mib = (kib) => (kib / 1024).toFixed(1);

// The name a mapping is counted under: its file, or what an anonymous mapping most likely is.
function kind(header, sizeKib) {
  const name = header.split(/\s+/).slice(5).join(" ");
  if (name.startsWith("/")) return name.replace(/ \(deleted\)$/, "");
  if (name) return name;
  return sizeKib >= 64 * 1024 ? "[anon ≥ 64 MiB: heap reservations]" : "[anon]";
}

function byMapping(pid) {
  let text;
  try {
    text = readFileSync(`/proc/${pid}/smaps`, "utf8");
  } catch {
    return [];
  }
  const sums = new Map();
  let current;
  for (const line of text.split("\n")) {
    if (/^[0-9a-f]+-[0-9a-f]+ /.test(line)) {
      const [start, end] = line.split(" ")[0].split("-").map((x) => BigInt(`0x${x}`));
      current = kind(line, Number((end - start) / 1024n));
      if (!sums.has(current)) sums.set(current, { pss: 0, dirty: 0, private: 0 });
    } else if (current) {
      const [field, value] = line.split(/:\s+/);
      const kib = Number.parseInt(value, 10);
      if (field === "Pss") sums.get(current).pss += kib;
      if (field === "Private_Dirty") sums.get(current).dirty += kib;
      if (field === "Private_Clean" || field === "Private_Dirty") sums.get(current).private += kib;
    }
  }
  return [...sums].map(([name, s]) => ({ name, ...s })).sort((a, b) => b.pss - a.pss);
}

const xvfb = await startXvfb();
const stage = await startStage();
const app = await launchHost(xvfb.display);
try {
  await until(() => app.check(SIGN_IN_SHOWN), "the sign-in card");
  await app.signIn(stage.server);
  await until(() => app.check(BOARD_DRAWN), "the board");
  await new Promise((ok) => setTimeout(ok, QUIET_MS));
  let total = 0;
  let totalPrivate = 0;
  for (const { pid, comm } of processTree(app.pid())) {
    const maps = byMapping(pid);
    const pss = maps.reduce((sum, m) => sum + m.pss, 0);
    const own = maps.reduce((sum, m) => sum + m.private, 0);
    total += pss;
    totalPrivate += own;
    console.log(`\n${comm} (pid ${pid}): ${mib(pss)} MiB PSS, ${mib(own)} MiB private`);
    for (const m of maps.slice(0, top)) console.log(`  ${mib(m.pss).padStart(7)}  dirty ${mib(m.dirty).padStart(7)}  ${m.name}`);
    const libs = maps.filter((m) => m.name.startsWith("/")).reduce((sum, m) => sum + m.pss, 0);
    console.log(`  files ${mib(libs)} MiB, the rest ${mib(pss - libs)} MiB`);
  }
  console.log(`\nall processes: ${mib(total)} MiB PSS, ${mib(totalPrivate)} MiB private`);
  if (process.env.ORBILO_HOLD) {
    console.log(`holding for inspection: ${processTree(app.pid()).map((p) => `${p.comm}=${p.pid}`).join(" ")}`);
    await new Promise((ok) => setTimeout(ok, Number(process.env.ORBILO_HOLD) * 1000));
  }
} finally {
  await app.stop();
  await stage.stop();
  await xvfb.stop();
}
