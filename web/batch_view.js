// SPDX-License-Identifier: Apache-2.0
// The batch view of the page: a script run as `tfo --batch` runs it, in a
// worker (batch_worker.js), its output kept in blobs and shown in part, its
// verdicts and messages marked, and the lines it read, by kind, one click
// from the configurator.
import { decoder, encoder } from "./library.js";
import { byId, downloadText, kindBadge } from "./page.js";

// The script runs in a worker; its output comes back in parts, kept as blobs
// (the browser may keep them out of the page's memory) and shown up to
// SHOWN_BYTES. Each line read is kept as two numbers, where it starts in the
// script and its size and code, and its line number in the script, for the
// per-line view and the counts.

const SHOWN_BYTES = 1 << 18;
const LINES_A_PAGE = 100;
const LINES_A_BLOCK = 64;
let library = null;
// The codes of the lines a run reads, as the library gives them: a line's
// kind by its place in library.lineKinds, a pair's that of "accepted" plus
// its verdict's kind's place in library.kinds.
const codes = { refused: 0, pair: 0 };
let openLine = () => {};  // opens a line in the configurator
const batch = {
  worker: null, script: null, name: "<stdin>", source: null, parts: [], outputSize: 0, shown: [], shownSize: 0,
  lines: new Uint32Array(0), numbers: new Uint32Array(0), count: 0, counts: null, warned: 0, page: 0,
  scriptLines: 1, failed: () => {},
};

// Every count the view shows, in one format.
const count = (n) => n.toLocaleString("en");
// The kind of line a code stands for: a line kind's id that is no pair, or
// a verdict kind's id.
const kindOfCode = (code) => (code & 7) < codes.pair ? library.lineKinds[code & 7].id
  : library.kinds[(code & 7) - codes.pair].id;

function batchStale() {
  byId("batch-stale").hidden = byId("batch-results").hidden;
}

// An array of at least `size` numbers holding the first `kept` of `array`.
function grown(array, size, kept) {
  if (size <= array.length) return array;
  const larger = new Uint32Array(Math.max(2 * array.length, size, 4096));
  larger.set(array.subarray(0, kept));
  return larger;
}

function keepLines(lines) {
  const count = lines.length / 2;
  batch.lines = grown(batch.lines, 2 * (batch.count + count), 2 * batch.count);
  batch.numbers = grown(batch.numbers, batch.count + count, batch.count);
  batch.lines.set(lines, 2 * batch.count);
  let number = batch.count ? batch.numbers[batch.count - 1] : 0;
  for (let i = 0; i < count; ++i) {
    const start = lines[2 * i];
    // A piece goes on its line; the first line starts after a byte order mark.
    if (start === 0 || batch.script[start - 1] === 0x0a || (start === 3 && startsWithMark(batch.script))) number += 1;
    batch.numbers[batch.count + i] = number;
    const code = lines[2 * i + 1] >>> 8;
    batch.counts[kindOfCode(code)] += 1;
    if (code & 8) batch.warned += 1;
  }
  batch.count += count;
}

// A part of the output: its blob, its size and the start of it to show.
function showBatchOutput({ output, size, head }) {
  batch.parts.push(output);
  batch.outputSize += size;
  if (batch.shownSize < SHOWN_BYTES && head.length > 0) {
    const part = head.subarray(0, SHOWN_BYTES - batch.shownSize);
    batch.shown.push(part);
    batch.shownSize += part.length;
  }
}

// The output's text in blocks of LINES_A_BLOCK lines (style.css lays out
// only those in sight); their text together is the text, byte for byte.
// A verdict or message carries its script line's number (shown beside it,
// not part of the text) and opens that line.
function showOutputText(text) {
  const blocks = [];
  const pairs = { index: 0 };  // the lines read, walked to the next pair's
  const nextPairLine = () => {
    while (pairs.index < batch.count && (batch.lines[2 * pairs.index + 1] >>> 8 & 7) < codes.pair) pairs.index += 1;
    return pairs.index < batch.count ? batch.numbers[pairs.index++] : null;
  };
  for (let start = 0; start < text.length;) {
    const block = document.createElement("span");
    let end = start;
    for (let lines = 0; lines < LINES_A_BLOCK && end < text.length; ++lines) {
      const lineEnd = text.indexOf("\n", end);
      const next = lineEnd < 0 ? text.length : lineEnd + 1;
      const look = outputLineLook(text, end);
      if (look) {
        block.append(text.slice(start, end));
        const marked = document.createElement("span");
        marked.className = look;
        marked.textContent = text.slice(end, next);
        const number = look === "out-verdict" ? nextPairLine() : Number(/^:(\d+)/.exec(text.slice(end + batch.name.length))[1]);
        if (number !== null) {
          marked.dataset.line = number;
          marked.title = `Line ${number}: open it in the configurator`;
        }
        block.append(marked);
        start = next;
      }
      end = next;
    }
    block.append(text.slice(start, end));
    blocks.push(block);
    start = end;
  }
  byId("batch-output").replaceChildren(...blocks);
}

// How a line of the output is marked: a verdict, or a message by its
// severity (messages start with the script's name).
const MESSAGE = /^:\d+(:\d+)?: (ERROR|error|warning|note)/;
function outputLineLook(text, at) {
  if (text.startsWith("==> ", at)) return "out-verdict";
  if (!text.startsWith(batch.name, at)) return "";
  const found = MESSAGE.exec(text.slice(at + batch.name.length, at + batch.name.length + 40));
  if (!found) return "";
  return found[2] === "warning" ? "out-warning" : found[2] === "note" ? "out-note" : "out-error";
}

function summariseBatch(ended) {
  const counts = batch.counts;
  const kinds = library.kinds;
  const pairs = kinds.reduce((sum, k) => sum + counts[k.id], 0);
  const refused = counts.refused;
  const words = `${count(pairs)} ${pairs === 1 ? "pair" : "pairs"}: ${kinds.map((k) => `${count(counts[k.id])} ${k.words}`)
    .join(", ")}; ${count(refused)} refused ${refused === 1 ? "line" : "lines"}; ${count(batch.warned)} with ignored words.`;
  byId("batch-summary").textContent = ended === "cancelled" ? `Cancelled after ${count(batch.count)} lines. ${words}`
    : ended === "failed" ? `The run failed after ${count(batch.count)} lines. ${words}` : words;
  // The counts as chips: each shows its lines, line by line; a count of no
  // lines is a mark, not a button.
  byId("batch-chips").replaceChildren(...batchFilters().filter(([id]) => id !== "all" && id !== "other")
    .map(([id, label]) => {
      const lines = id === "warned" ? batch.warned : counts[id];
      const chip = document.createElement(lines === 0 ? "span" : "button");
      chip.className = `chip ${id}`;
      chip.textContent = `${count(lines)} ${label}`;
      if (lines === 0) return chip;
      chip.type = "button";
      chip.addEventListener("click", () => {
        byId("batch-filter").value = id;
        batch.page = 0;
        byId("batch-lines-view").open = true;
        showBatchLines();
        byId("batch-filter").focus();
      });
      return chip;
    }));
  const shown = new Uint8Array(batch.shownSize);
  batch.shown.reduce((at, part) => { shown.set(part, at); return at + part.length; }, 0);
  showOutputText(decoder.decode(shown));
  byId("batch-shown").textContent = batch.outputSize > batch.shownSize
    ? `The first ${count(batch.shownSize)} of ${count(batch.outputSize)} bytes; the download holds all of them.`
    : `${count(batch.outputSize)} bytes.`;
  byId("batch-results").hidden = false;
  byId("batch-stale").hidden = true;
  showBatchLines();
}

export const batchRunning = () => batch.worker !== null;

export function endBatch(how) {
  if (batch.worker) batch.worker.terminate();
  batch.worker = null;
  byId("run-batch").disabled = false;
  byId("cancel-batch").disabled = true;
  byId("batch-progress").hidden = true;
  byId("download-batch").disabled = how === "failed" || how === "cancelled";
  summariseBatch(how);
  window.tfoBatchDone = how;
}

// The chosen file, or else the box's text.
function runBatch() {
  if (batch.worker) return;
  // A file's messages are named after it, as `tfo --batch FILE` names them;
  // the box's as standard input's.
  const source = batch.source ?? { name: "<stdin>", bytes: encoder.encode(byId("script").value) };
  Object.assign(batch, { script: source.bytes, name: source.name, parts: [], outputSize: 0, shown: [], shownSize: 0,
    count: 0, warned: 0, page: 0,
    counts: Object.fromEntries([...library.lineKinds.slice(0, codes.pair), ...library.kinds].map((k) => [k.id, 0])) });
  window.tfoBatchDone = null;
  byId("run-batch").disabled = true;
  byId("cancel-batch").disabled = false;
  byId("download-batch").disabled = true;
  byId("batch-progress").hidden = false;
  byId("batch-progress").value = 0;
  byId("batch-summary").textContent = `Running ${source.file ? source.name : "the script in the box"}…`;
  const worker = new Worker("batch_worker.js", { type: "module" });
  batch.worker = worker;
  worker.onmessage = ({ data }) => {
    if (data.failed) {
      byId("batch-summary").textContent = `The run failed: ${data.failed}.`;
      endBatch("failed");
      return;
    }
    showBatchOutput(data);
    keepLines(data.lines);
    byId("batch-progress").value = source.bytes.length ? data.read / source.bytes.length : 1;
    if (data.ended) endBatch("done");
  };
  worker.onerror = (event) => {
    event.preventDefault();
    endBatch("failed");
  };
  // The worker reads a file itself; the box's text it gets as a copy. The page
  // keeps the script for the per-line view.
  if (source.file) {
    worker.postMessage({ script: source.file, name: source.name, shown: SHOWN_BYTES });
  } else {
    const copy = source.bytes.slice().buffer;
    worker.postMessage({ script: copy, name: source.name, shown: SHOWN_BYTES }, [copy]);
  }
}

// The kinds the per-line view can be filtered to.
function batchFilters() {
  return [["all", "All lines"], ...library.kinds.map((k) => [k.id, k.words]), ["refused", "Refused lines"],
    ["warned", "Lines with ignored words"], ["other", "Comments and commands"]];
}

function lineMatches(filter, code) {
  if (filter === "all") return true;
  if (filter === "warned") return (code & 8) !== 0;
  if (filter === "other") return (code & 7) < codes.refused;
  return kindOfCode(code) === filter;
}

// The lines of the page of the per-line view: their indexes and line numbers.
function pageOfLines() {
  const filter = byId("batch-filter").value;
  const found = [];
  const from = batch.page * LINES_A_PAGE;
  const line = (index) => ({ index, number: batch.numbers[index], code: batch.lines[2 * index + 1] >>> 8 });
  if (filter === "all") {
    for (let i = from; i < Math.min(batch.count, from + LINES_A_PAGE); ++i) found.push(line(i));
    return { found, matched: batch.count };
  }
  let matched = 0;
  for (let i = 0; i < batch.count; ++i) {
    if (!lineMatches(filter, batch.lines[2 * i + 1] >>> 8)) continue;
    if (matched >= from && found.length < LINES_A_PAGE) found.push(line(i));
    matched += 1;
  }
  return { found, matched };
}

// Control characters shown as their pictures, and a byte order mark as one,
// so that every byte is seen.
const visible = (text) => text.replace(/[\u0000-\u0008\u000a-\u001f\u007f]/g,
  (c) => String.fromCharCode(c === "\u007f" ? 0x2421 : 0x2400 + c.charCodeAt(0))).replace(/\ufeff/g, "[BOM]");
// Lines as they are, a byte order mark included (the page's own decoder drops it).
const asIs = new TextDecoder("utf-8", { ignoreBOM: true });
const startsWithMark = (script) => [0xef, 0xbb, 0xbf].every((b, i) => script[i] === b);

// One line of the per-line view: its number, input, kind and what the
// console says of it, and a button that opens it in the configurator.
function batchLineRow({ index, number, code }) {
  const start = batch.lines[2 * index];
  const bytes = batch.script.subarray(start, start + (batch.lines[2 * index + 1] & 0xff));
  // A batch run passes over a byte order mark at the start of the script
  // (its first line starts after it), and says so: it is shown, and said.
  const marked = start === 3 && startsWithMark(batch.script);
  const text = decoder.decode(bytes).replace(/\r?\n$/, "");
  const kind = kindOfCode(code);
  const verdictKind = library.kind(kind);
  const row = document.createElement("tr");
  const cell = (...content) => {
    const td = document.createElement("td");
    td.append(...content);
    row.append(td);
  };
  row.className = kind;
  cell(String(number));
  const input = document.createElement("code");
  input.textContent = visible(asIs.decode(marked ? batch.script.subarray(0, start + bytes.length) : bytes)
    .replace(/\r?\n$/, ""));
  cell(input);
  const badge = verdictKind || kind === "refused" ? kindBadge(kind) : document.createElement("span");
  cell(badge, ` ${(verdictKind ?? library.lineKind(kind)).words}`);
  // What the console says of it, in sentences: the library's verdict on one
  // line, or the refusal and its note, each marked with the record's field
  // it shows; the words it ignores, the mark passed over.
  const says = [];
  if (verdictKind || kind === "refused") {
    const answer = library.decide(bytes);
    if (answer.accepted) says.push(["verdict_line", answer.verdict_line]);
    else says.push(["message", answer.message.trimEnd()], ...(answer.note === null ? [] : [["note", answer.note]]));
  }
  if (code & 8) says.push([null, "Words after the pair are ignored."]);
  if (marked) says.push([null, "The byte order mark before it is passed over."]);
  cell(...says.flatMap(([field, sentence], i) => {
    const shown = field ? Object.assign(document.createElement("span"), { textContent: sentence }) : sentence;
    if (field) shown.dataset.field = field;
    return [i === 0 ? "" : " ", shown, /[.!?]$/.test(sentence) ? "" : "."];
  }));
  const open = document.createElement("button");
  open.type = "button";
  open.textContent = "Open";
  open.setAttribute("aria-label", `Open line ${number} in the configurator`);
  open.addEventListener("click", () => openLine(text));
  cell(open);
  return row;
}

function showBatchLines() {
  const { found, matched } = pageOfLines();
  const pages = Math.max(1, Math.ceil(matched / LINES_A_PAGE));
  batch.page = Math.min(batch.page, pages - 1);
  const number = (n) => n.toLocaleString("en");
  byId("batch-page").textContent = matched === 0 ? "No such lines."
    : `Matches ${number(batch.page * LINES_A_PAGE + 1)}–${number(batch.page * LINES_A_PAGE + found.length)} `
      + `of ${number(matched)}.`;
  byId("batch-previous").disabled = batch.page === 0;
  byId("batch-next").disabled = batch.page >= pages - 1;
  try {
    byId("batch-lines").querySelector("tbody").replaceChildren(...found.map(batchLineRow));
  } catch (error) {
    batch.failed(error);
  }
}

function downloadBatch() {
  downloadText("tfo-batch.txt", batch.parts, "text/plain");
}

function chooseScriptFile(file) {
  if (!file) return;
  file.arrayBuffer().then((buffer) => {
    batch.source = { name: file.name, bytes: new Uint8Array(buffer), file };
    byId("script-source").textContent = `Runs ${file.name}, ${buffer.byteLength.toLocaleString("en")} bytes, `
      + "as it is; type in the box to run that instead.";
    batchStale();
    runBatch();
  });
}

// Line numbers beside the script box, for the lines in sight only (a script
// may hold a million).
function numberScriptLines() {
  const box = byId("script");
  const style = getComputedStyle(box);
  const height = parseFloat(style.lineHeight);
  const first = Math.floor(box.scrollTop / height);
  const shown = Math.min(Math.ceil(box.clientHeight / height) + 1, batch.scriptLines - first);
  byId("script-numbers").textContent = Array.from({ length: Math.max(0, shown) }, (_, i) => first + i + 1).join("\n");
  byId("script-numbers").style.transform = `translateY(${-(box.scrollTop % height)}px)`;
}

function countScriptLines() {
  const text = byId("script").value;
  let lines = 1;
  for (let at = text.indexOf("\n"); at >= 0 && at < text.length - 1; at = text.indexOf("\n", at + 1)) lines += 1;
  batch.scriptLines = lines;
  numberScriptLines();
}

// Opens the script's line of that number (its first piece) in the configurator.
function openLineNumbered(number) {
  const index = batch.numbers.subarray(0, batch.count).indexOf(number);
  if (index < 0) return;
  const start = batch.lines[2 * index];
  openLine(decoder.decode(batch.script.subarray(start, start + (batch.lines[2 * index + 1] & 0xff)))
    .replace(/\r?\n$/, ""));
}

// openLine(text) shows a line in the configurator; failed(error) is told of
// a module that failed.
export function startBatch(theLibrary, { openLine: open, failed }) {
  library = theLibrary;
  codes.refused = library.lineKinds.findIndex((k) => k.id === "refused");
  codes.pair = library.lineKinds.findIndex((k) => k.id === "accepted");
  openLine = open;
  batch.failed = failed;
  byId("run-batch").addEventListener("click", runBatch);
  byId("cancel-batch").addEventListener("click", () => endBatch("cancelled"));
  byId("download-batch").addEventListener("click", downloadBatch);
  byId("batch-output").addEventListener("click", (event) => {
    const marked = event.target.closest("[data-line]");
    if (marked && !getSelection().toString()) openLineNumbered(Number(marked.dataset.line));
  });
  byId("batch-filter").innerHTML = batchFilters().map(([id, words]) => `<option value="${id}">${words}</option>`).join("");
  byId("batch-filter").addEventListener("change", () => { batch.page = 0; showBatchLines(); });
  byId("batch-previous").addEventListener("click", () => { batch.page -= 1; showBatchLines(); });
  byId("batch-next").addEventListener("click", () => { batch.page += 1; showBatchLines(); });
  const script = byId("script");
  script.addEventListener("input", () => {
    batch.source = null;
    byId("script-file").value = "";
    byId("script-source").textContent = "";
    batchStale();
    countScriptLines();
  });
  script.addEventListener("scroll", numberScriptLines);
  new ResizeObserver(numberScriptLines).observe(script);
  byId("script-file").addEventListener("change", (event) => chooseScriptFile(event.target.files[0]));
  script.addEventListener("dragover", (event) => event.preventDefault());
  script.addEventListener("drop", (event) => {
    event.preventDefault();
    chooseScriptFile(event.dataTransfer.files[0]);
  });
  countScriptLines();
}
