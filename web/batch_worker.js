// SPDX-License-Identifier: Apache-2.0
// A part of the batch view's run, away from the page's thread. The page
// cuts a long script after line ends, runs each part in a worker of its own
// and joins their outputs in order (batch_view.js). A worker is given its
// part's bytes and says how many line ends they hold; then it is given the
// part's first line number and what the lines before it leave to it (a part
// after the first can run before the ones ahead of it end, so that is a
// guess the page checks), and runs it. The bytes go to the library as they
// are, and what `tfo --batch` prints for them comes back in parts, each
// with the lines it read, so that the page can show progress and stop the
// run by ending the worker; a copy of the output's start comes with them
// while the page shows no more than the bytes it asked to show, and the
// whole output as a blob at the end.
import createTfo from "./tfo.js";

const LINES_A_PART = 20000;
// The output is kept as copies up to this many bytes, then made a blob
// (which the browser may keep out of this process), so that a worker's
// memory stays bounded on any script.
const KEPT_BYTES = 32 << 20;
const ready = createTfo();
ready.catch(() => {});  // said when the page asks for a run, not by a worker kept idle
let part = null;  // {tfo, at, size, name, shown, offset}: the bytes in the library's memory

// The part's bytes into the library's memory, its name after them.
async function load({ script, name, shown, offset }) {
  const tfo = await ready;
  // A file comes as itself and is read here, off the page's thread.
  const bytes = new Uint8Array(script instanceof Blob ? await script.arrayBuffer() : script);
  const nameBytes = new TextEncoder().encode(name);
  const at = tfo._malloc(Math.max(1, bytes.length + nameBytes.length));
  tfo.HEAPU8.set(bytes, at);
  tfo.HEAPU8.set(nameBytes, at + bytes.length);
  part = { tfo, at, size: bytes.length, nameSize: nameBytes.length, shown, offset };
  let lineEnds = 0;
  for (let i = 0; i < bytes.length; ++i) if (bytes[i] === 0x0a) lineEnds += 1;
  return lineEnds;
}

// The part run from `start` ({line, before}: tfoweb_run_start's), what it
// read and wrote posted as it comes, the last post saying where the next
// part starts; then its whole output as one blob. Blobs are made of many
// copies at once: a blob of each step's output costs five times as much (the
// browser takes their bytes one blob at a time, of every worker), and comes
// after the answer.
function run({ line, before }) {
  const { tfo, at, size, nameSize, offset } = part;
  const run = tfo._tfoweb_run_start(at, size, at + size, nameSize, line, before);
  let written = [];
  let kept = 0;
  try {
    let shown = 0;
    for (let more = 1; more;) {
      more = tfo._tfoweb_run_step(run, LINES_A_PART);
      // The heap may have grown in the step: its views are taken afresh.
      const output = tfo._tfoweb_run_output(run);
      const bytes = tfo.HEAPU8.slice(output, output + tfo._tfoweb_run_output_size(run));
      written.push(bytes);
      kept += bytes.length;
      if (kept > KEPT_BYTES) {
        written = [new Blob(written)];
        kept = 0;
      }
      const head = bytes.slice(0, Math.max(0, part.shown - shown));
      shown += head.length;
      const first = tfo._tfoweb_run_lines(run) / 4;
      const lines = tfo.HEAPU32.slice(first, first + 3 * tfo._tfoweb_run_line_count(run));
      // Where each line starts in the script, and the lines of each code.
      const counts = new Uint32Array(9);
      for (let i = 0; i < lines.length; i += 3) {
        lines[i] += offset;
        const code = lines[i + 1] >>> 8;
        counts[code & 7] += 1;
        counts[8] += code >>> 3 & 1;
      }
      const ended = more ? null : { exited: tfo._tfoweb_run_exited(run) === 1,
        next: { line: tfo._tfoweb_run_next_line(run), before: tfo._tfoweb_run_next_state(run) } };
      self.postMessage({ size: bytes.length, head, lines, counts, read: tfo._tfoweb_run_consumed(run), ended },
        [head.buffer, lines.buffer, counts.buffer]);
    }
  } finally {
    tfo._tfoweb_run_end(run);
  }
  self.postMessage({ output: new Blob(written) });
}

// {script, name, shown, offset}: the part, answered with {lineEnds}; then
// {start}, which runs it (start may come with the part, to run it at once).
self.onmessage = async ({ data }) => {
  try {
    if (data.script !== undefined) self.postMessage({ lineEnds: await load(data) });
    if (data.start) run(data.start);
  } catch (error) {
    self.postMessage({ failed: `the decision ${part ? "failed" : "could not be loaded"} (${error.message ?? error})` });
  }
};
