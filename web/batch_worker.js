// SPDX-License-Identifier: Apache-2.0
// The batch view's run, away from the page's thread: the script's bytes go
// to the library as they are, and what `tfo --batch` prints for them comes
// back in parts, each with the lines it read, so that the page can show
// progress and stop the run by ending this worker. Each part's output comes
// as a blob, copied once from the library's memory, with a copy of its start
// while the page shows no more than the bytes it asked to show.
import createTfo from "./tfo.js";

const LINES_A_PART = 20000;
const ready = createTfo();

self.onmessage = async ({ data }) => {
  let tfo;
  try {
    tfo = await ready;
  } catch (error) {
    self.postMessage({ failed: `the decision could not be loaded (${error.message ?? error})` });
    return;
  }
  // A file comes as itself and is read here, off the page's thread.
  const script = new Uint8Array(data.script instanceof Blob ? await data.script.arrayBuffer() : data.script);
  const name = new TextEncoder().encode(data.name);
  const at = tfo._malloc(Math.max(1, script.length + name.length));
  let run = 0;
  try {
    tfo.HEAPU8.set(script, at);
    tfo.HEAPU8.set(name, at + script.length);
    run = tfo._tfoweb_run_start(at, script.length, at + script.length, name.length);
    let shown = 0;
    for (let more = 1; more;) {
      more = tfo._tfoweb_run_step(run, LINES_A_PART);
      // The heap may have grown in the step: its views are taken afresh.
      const output = tfo._tfoweb_run_output(run);
      const bytes = tfo.HEAPU8.subarray(output, output + tfo._tfoweb_run_output_size(run));
      const head = bytes.slice(0, Math.max(0, data.shown - shown));
      shown += head.length;
      const first = tfo._tfoweb_run_lines(run) / 4;
      const lines = tfo.HEAPU32.slice(first, first + 2 * tfo._tfoweb_run_line_count(run));
      self.postMessage({ output: new Blob([bytes]), size: bytes.length, head, lines,
        read: tfo._tfoweb_run_consumed(run), ended: !more }, [head.buffer, lines.buffer]);
    }
  } catch (error) {
    self.postMessage({ failed: `the decision failed (${error.message ?? error})` });
  } finally {
    if (run) tfo._tfoweb_run_end(run);
    tfo._free(at);
  }
};
