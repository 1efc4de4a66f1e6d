// Resident memory of a process tree counted so that other processes cannot move it: every
// physical page any process of the tree has present, counted once (from /proc/PID/pagemap,
// which gives frame numbers to root only). PSS divides a shared page among all processes
// mapping it, so another WebKit or Chromium on the machine lowers it; this does not.
import { closeSync, openSync, readFileSync, readSync } from "node:fs";

const PAGE = 4096;
// Pagemap entries read at a time.
const STEP = 1 << 16;

// The address ranges of a process that hold any resident page (from smaps).
function residentRanges(pid) {
  let text;
  try {
    text = readFileSync(`/proc/${pid}/smaps`, "utf8");
  } catch {
    return []; // ended meanwhile
  }
  const ranges = [];
  let current = null;
  for (const line of text.split("\n")) {
    const head = /^([0-9a-f]+)-([0-9a-f]+) /.exec(line);
    if (head) current = [parseInt(head[1], 16), parseInt(head[2], 16)];
    else if (current && line.startsWith("Rss:") && parseInt(line.slice(4), 10) > 0) ranges.push(current);
  }
  return ranges;
}

/** Adds the frame number of every present page of `pid` to `frames`; false when frames are hidden (not root). */
export function addFrames(pid, frames) {
  let fd;
  try {
    fd = openSync(`/proc/${pid}/pagemap`, "r");
  } catch {
    return true; // ended meanwhile
  }
  const buffer = Buffer.alloc(STEP * 8);
  const words = new Uint32Array(buffer.buffer, buffer.byteOffset, STEP * 2);
  let shown = true;
  try {
    for (const [start, end] of residentRanges(pid)) {
      for (let page = start / PAGE; page < end / PAGE; page += STEP) {
        const count = Math.min(STEP, end / PAGE - page);
        const read = readSync(fd, buffer, 0, count * 8, page * 8);
        for (let i = 0; i < read / 8; i++) {
          const high = words[2 * i + 1];
          if (!(high & 0x80000000)) continue; // not present
          const frame = (high & 0x7fffff) * 2 ** 32 + words[2 * i];
          if (frame === 0) shown = false;
          else frames.add(frame);
        }
      }
    }
  } catch {
    // ended meanwhile
  } finally {
    closeSync(fd);
  }
  return shown;
}

/** KiB of the distinct physical pages present in any of `pids`, or null when frames are hidden. */
export function uniqueResidentKib(pids) {
  const frames = new Set();
  let shown = true;
  for (const pid of pids) shown = addFrames(pid, frames) && shown;
  return shown ? (frames.size * PAGE) / 1024 : null;
}
