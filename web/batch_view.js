// SPDX-License-Identifier: Apache-2.0
// The batch view of the page: a script run as `tfo --batch` runs it, in
// workers (batch_worker.js), a long script cut into parts that run side by
// side and whose outputs are joined in order, its output kept in blobs and
// shown in part, its verdicts and messages marked, and the lines it read, by
// kind, one click from the configurator.
import { decoder, encoder } from "./library.js";
import { byId, downloadText, kindBadge } from "./page.js";

// The script runs in workers, a part each; their outputs come back in parts,
// kept as blobs (the browser may keep them out of the page's memory) and
// shown up to SHOWN_BYTES. Each line read is kept as three numbers, where it
// starts in the script, its size and code, and its line number, for the
// per-line view; and the lines of each kind are counted.

const SHOWN_BYTES = 1 << 18;
const LINES_A_PAGE = 100;
const LINES_A_BLOCK = 64;
// A script is cut into at most MOST_PARTS parts (fewer where the machine has
// fewer cores), none smaller than PART_BYTES.
const MOST_PARTS = 8;
const PART_BYTES = 1 << 20;
// What the lines before a part leave to it, as tfoweb_run_start takes it:
// a comment came before (1), the latest line with a word was one (2); more
// of the script follows the part (4).
const AFTER_A_COMMENT = 1, MORE_FOLLOWS = 4;
let library = null;
// The codes of the lines a run reads, as the library gives them: a line's
// kind by its place in library.lineKinds, a pair's that of "accepted" plus
// its verdict's kind's place in library.kinds.
const codes = { refused: 0, pair: 0 };
let openLine = () => {};  // opens a line in the configurator
const batch = {
  running: null, keeping: null, script: null, name: "<stdin>", source: null, parts: [], outputSize: 0, shown: [], shownSize: 0,
  lines: new Uint32Array(0), count: 0, counts: null, warned: 0, page: 0, scriptLines: 1, failed: () => {},
};
// The three numbers of the line read at an index: where it starts in the
// script, its size, its code (see codes), its line number.
const startOf = (index) => batch.lines[3 * index];
const sizeOf = (index) => batch.lines[3 * index + 1] & 0xff;
const codeOf = (index) => batch.lines[3 * index + 1] >>> 8;
const numberOf = (index) => batch.lines[3 * index + 2];

// Every count the view shows, in one format.
const count = (n) => n.toLocaleString("en");
// The kind of line a code stands for: a line kind's id that is no pair, or
// a verdict kind's id.
const kindOfCode = (code) => (code & 7) < codes.pair ? library.lineKinds[code & 7].id
  : library.kinds[(code & 7) - codes.pair].id;

function batchStale() {
  byId("batch-stale").hidden = byId("batch-results").hidden;
}

const partsAtMost = () => Math.max(1, Math.min(MOST_PARTS, navigator.hardwareConcurrency || 1));

// Workers that have started to load the library, for a run's parts: made
// once the batch view is first shown, and again after each run, so that a
// run need not wait for them.
const warm = [];
function warmUp() {
  while (warm.length < partsAtMost()) warm.push(new Worker("batch_worker.js", { type: "module" }));
}

// Where a script is cut into parts: after line ends, as evenly as its size
// allows; part k is [cuts[k], cuts[k + 1]).
function cutsOf(script) {
  const parts = Math.max(1, Math.min(partsAtMost(), Math.floor(script.length / PART_BYTES)));
  const cuts = [0];
  for (let k = 1; k < parts; ++k) {
    let cut = script.indexOf(0x0a, Math.max(cuts.at(-1), Math.floor(k * script.length / parts))) + 1;
    // A little further on, after a line of words and no comment, where a
    // part after the first most likely starts as guessed (see runBatch).
    for (let tries = 0; cut > 0 && tries < 64 && !plainLineBefore(script, cut); ++tries) {
      cut = script.indexOf(0x0a, cut) + 1;
    }
    if (cut <= 0 || cut >= script.length) break;
    cuts.push(cut);
  }
  cuts.push(script.length);
  return cuts;
}

// Whether the line that ends before `cut` is short, holds a letter or digit
// before any NUL (so a word) and no semicolon (so is no comment).
function plainLineBefore(script, cut) {
  const line = script.subarray(cut < 2 ? 0 : script.lastIndexOf(0x0a, cut - 2) + 1, cut);
  const nul = line.indexOf(0);
  const read = nul < 0 ? line : line.subarray(0, nul);
  return line.length <= 200 && !line.includes(0x3b)
    && read.some((b) => ((b | 0x20) >= 0x61 && (b | 0x20) <= 0x7a) || (b >= 0x30 && b <= 0x39));
}

// The lines, output and counts of the parts whose start is settled, in
// order: the parts that ended, then what the next has sent so far. Each
// part's output, a blob, comes after its answer: batch.parts holds null
// until then (and part.joined its place there, from 1).
function joinParts(parts) {
  const settled = [];
  for (const part of parts) {
    if (!part.settled) break;
    settled.push(part);
    if (!part.ended || part.ended.exited) break;
  }
  const lines = new Uint32Array(settled.reduce((sum, part) => sum + part.lines.reduce((n, l) => n + l.length, 0), 0));
  let at = 0;
  Object.assign(batch, { parts: [], outputSize: 0, shown: [], shownSize: 0, warned: 0,
    counts: Object.fromEntries([...library.lineKinds.slice(0, codes.pair), ...library.kinds].map((k) => [k.id, 0])) });
  for (const part of settled) {
    for (const l of part.lines) {
      lines.set(l, at);
      at += l.length;
    }
    batch.parts.push(null);
    part.joined = batch.parts.length;
    batch.outputSize += part.outputSize;
    for (const head of part.heads) {
      if (batch.shownSize >= SHOWN_BYTES) break;
      const shown = head.subarray(0, SHOWN_BYTES - batch.shownSize);
      batch.shown.push(shown);
      batch.shownSize += shown.length;
    }
    part.counts.forEach((n, code) => {
      if (code < 8) batch.counts[kindOfCode(code)] += n;
    });
    batch.warned += part.counts[8];
  }
  batch.lines = lines;
  batch.count = lines.length / 3;
}

// The output's text in blocks of LINES_A_BLOCK lines (style.css lays out
// only those in sight); their text together is the text, byte for byte.
// A verdict or message carries its script line's number (shown beside it,
// not part of the text) and opens that line.
function showOutputText(text) {
  const blocks = [];
  const pairs = { index: 0 };  // the lines read, walked to the next pair's
  const nextPair = () => {
    while (pairs.index < batch.count && (codeOf(pairs.index) & 7) < codes.pair) pairs.index += 1;
    return pairs.index < batch.count ? pairs.index++ : -1;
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
        // The piece of the line it is of: a verdict's is the next pair's,
        // a message's at its line and column.
        const place = /^:(\d+)(?::(\d+))?/.exec(text.slice(end + batch.name.length, end + batch.name.length + 24));
        const index = look === "out-verdict" ? nextPair() : pieceAt(Number(place[1]), Number(place[2] ?? 1));
        if (index >= 0) {
          marked.dataset.line = numberOf(index);
          marked.dataset.index = index;
          marked.title = `${placeOf(index).replace("line", "Line")}: open it in the configurator`;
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

// The script's name as its messages give it: its UTF-8, as the library
// takes it, with each control character as '?', as tfo shows a name.
const nameInMessages = (name) => asIs.decode(encoder.encode(name)).replace(/[\u0000-\u001f\u007f]/g, "?");

// How a line of the output is marked: a verdict, or a message by its
// severity (messages start with the script's name as they give it).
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

export const batchRunning = () => batch.running !== null;

// The run's end: done (the answer shown, the download once every part's
// output has come), cancelled or failed (what the parts in order gave so far).
export function endBatch(how) {
  const parts = batch.running;
  batch.running = null;
  if (how !== "done") {
    for (const part of [...parts ?? [], ...batch.keeping ?? []]) part.worker?.terminate();
    batch.keeping = null;
    if (parts) joinParts(parts);
    warmUp();
  }
  byId("run-batch").disabled = false;
  byId("cancel-batch").disabled = true;
  byId("batch-progress").hidden = true;
  summariseBatch(how);
  window.tfoBatchDone = how;
  if (how === "done") keepOutput(parts);
}

// The download once every part's output has come as a blob, and the workers
// ended; a run started meanwhile ends them first.
function keepOutput(parts) {
  const kept = () => {
    if (batch.keeping !== parts || !batch.parts.every((output) => output !== null)) return;
    for (const part of parts) part.worker?.terminate();
    batch.keeping = null;
    byId("download-batch").disabled = false;
    warmUp();
  };
  batch.keeping = parts;
  for (const part of parts.filter((p) => p.joined)) {
    part.kept = (output) => {
      batch.parts[part.joined - 1] = output;
      kept();
    };
    if (part.output) part.kept(part.output);
  }
  kept();
}

// The chosen file, or else the box's text, in parts that run side by side.
// Each part but the first is guessed to start after a comment where the
// script holds a semicolon before it, and after a line that is no comment
// (its cut is made so); once the part before it has ended, the guess is
// checked, and a part that guessed wrong runs again from where it truly
// starts. Its first line's number waits for the line ends counted before it.
function runBatch() {
  if (batch.running) return;
  for (const part of batch.keeping ?? []) part.worker?.terminate();
  batch.keeping = null;
  // A file's messages are named after it, as `tfo --batch FILE` names them;
  // the box's as standard input's.
  const source = batch.source ?? { name: "<stdin>", bytes: encoder.encode(byId("script").value) };
  Object.assign(batch, { script: source.bytes, name: nameInMessages(source.name), page: 0 });
  joinParts([]);
  window.tfoBatchDone = null;
  byId("run-batch").disabled = true;
  byId("cancel-batch").disabled = false;
  byId("download-batch").disabled = true;
  byId("batch-progress").hidden = false;
  byId("batch-progress").value = 0;
  byId("batch-summary").textContent = `Running ${source.file ? visible(source.name) : "the script in the box"}…`;
  const script = source.bytes;
  const cuts = cutsOf(script);
  const semicolon = script.indexOf(0x3b);
  const parts = cuts.slice(0, -1).map((from, k) => ({ from, to: cuts[k + 1], lineEnds: null,
    before: (k + 1 < cuts.length - 1 ? MORE_FOLLOWS : 0) | (semicolon >= 0 && semicolon < from ? AFTER_A_COMMENT : 0),
    line: k === 0 ? 1 : null, settled: k === 0 }));
  batch.running = parts;
  // For the page's tests: the parts the run is cut into, and how many of
  // them ran again.
  window.tfoBatchParts = { parts: parts.length, again: 0 };
  const progress = () => {
    byId("batch-progress").value = script.length ? parts.reduce((sum, p) => sum + p.read, 0) / script.length : 1;
  };
  // Each part whose first line is known runs.
  const startParts = () => {
    for (let k = 1; k < parts.length && parts[k - 1].lineEnds !== null; ++k) {
      parts[k].line ??= parts[k - 1].line + parts[k - 1].lineEnds;
    }
    for (const part of parts) {
      if (part.line === null || part.lineEnds === null || part.started) continue;
      part.started = true;
      part.worker.postMessage({ start: { line: part.line, before: part.before } });
    }
  };
  // The parts in order, each settled once the one before it has ended where
  // it guessed; one that guessed wrong runs again, and so do the later ones
  // that guessed as it did, guessing now as it truly starts. The answer once
  // every part up to the end, or up to one that an "e" ends, has ended.
  const settle = () => {
    for (let k = 1; k < parts.length; ++k) {
      const before = parts[k - 1];
      if (!before.settled || !before.ended || before.ended.exited) break;
      const part = parts[k];
      if (part.settled) continue;
      const truly = before.ended.next.before;
      if ((part.before & ~MORE_FOLLOWS) !== truly || part.line !== before.ended.next.line) {
        part.line = before.ended.next.line;
        for (const later of parts.slice(k)) {
          if (later === part || (later.before & ~MORE_FOLLOWS) !== truly) guessAgain(later, truly);
        }
      }
      part.settled = true;
    }
    const last = parts.findIndex((part) => part.ended?.exited);
    const needed = last < 0 ? parts : parts.slice(0, last + 1);
    if (!needed.every((part) => part.settled && part.ended)) return;
    for (const part of parts.slice(needed.length)) part.worker.terminate();
    joinParts(parts);
    endBatch("done");
  };
  const guessAgain = (part, before) => {
    part.before = (part.before & MORE_FOLLOWS) | before;
    window.tfoBatchParts.again += 1;
    if (!part.started) return;  // it starts with the guess when its line is known
    part.worker.terminate();
    load(part, { line: part.line, before: part.before });
  };
  // A part's bytes to a worker of its own, as a copy, run at once when the
  // start is given.
  const load = (part, start) => {
    const worker = warm.pop() ?? new Worker("batch_worker.js", { type: "module" });
    Object.assign(part, { worker, heads: [], lines: [], outputSize: 0, counts: new Uint32Array(9), read: 0,
      ended: null, output: null, kept: null, started: start !== undefined });
    worker.onmessage = ({ data }) => {
      if (part.worker !== worker || (batch.running !== parts && batch.keeping !== parts)) return;
      if (data.failed) {
        endBatch("failed");
        byId("batch-summary").textContent = `The run failed: ${data.failed}.`;
        return;
      }
      if (data.output) {
        part.output = data.output;
        part.kept?.(data.output);
      } else if (data.lineEnds !== undefined) {
        part.lineEnds = data.lineEnds;
        startParts();
      } else {
        part.outputSize += data.size;
        if (data.head.length > 0) part.heads.push(data.head);
        part.lines.push(data.lines);
        data.counts.forEach((n, code) => { part.counts[code] += n; });
        part.read = data.read;
        progress();
        if (data.ended) {
          part.ended = data.ended;
          settle();
        }
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (part.worker === worker && (batch.running === parts || batch.keeping === parts)) endBatch("failed");
    };
    const bytes = script.slice(part.from, part.to).buffer;
    worker.postMessage({ script: bytes, name: source.name, shown: SHOWN_BYTES, offset: part.from, start }, [bytes]);
  };
  parts.forEach((part, k) => load(part, k === 0 ? { line: 1, before: part.before } : undefined));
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
  const line = (index) => ({ index, number: numberOf(index), code: codeOf(index) });
  if (filter === "all") {
    for (let i = from; i < Math.min(batch.count, from + LINES_A_PAGE); ++i) found.push(line(i));
    return { found, matched: batch.count };
  }
  let matched = 0;
  for (let i = 0; i < batch.count; ++i) {
    if (!lineMatches(filter, codeOf(i))) continue;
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
  const start = startOf(index);
  const bytes = batch.script.subarray(start, start + sizeOf(index));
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
  const column = columnOf(index);
  if (column > 1) says.push([null, `Read from column ${count(column)}: a line is read 254 bytes at a time.`]);
  cell(...says.flatMap(([field, sentence], i) => {
    const shown = field ? Object.assign(document.createElement("span"), { textContent: sentence }) : sentence;
    if (field) shown.dataset.field = field;
    return [i === 0 ? "" : " ", shown, /[.!?]$/.test(sentence) ? "" : "."];
  }));
  const open = document.createElement("button");
  open.type = "button";
  open.textContent = "Open";
  open.setAttribute("aria-label", `Open ${placeOf(index)} in the configurator`);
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
    byId("script-source").textContent = `Runs ${visible(file.name)}, ${buffer.byteLength.toLocaleString("en")} bytes, `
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

// The column where the piece read at the index starts in its line, from 1
// (a line over 254 bytes is read in pieces, which follow one another).
function columnOf(index) {
  let first = index;
  while (first > 0 && numberOf(first - 1) === numberOf(index)) first -= 1;
  // The first line's bytes start at the script's, before a byte order mark.
  return startOf(index) - (numberOf(index) === 1 ? 0 : startOf(first)) + 1;
}

// Where the piece is, in words: "line 12", "line 3 from column 255".
function placeOf(index) {
  const column = columnOf(index);
  return column === 1 ? `line ${numberOf(index)}` : `line ${numberOf(index)} from column ${column}`;
}

// The index of the piece read at the line and column (the line's first
// piece where none starts there); -1 for a line not read.
function pieceAt(number, column) {
  let low = 0;
  for (let high = batch.count; low < high;) {
    const middle = (low + high) >>> 1;
    if (numberOf(middle) < number) low = middle + 1;
    else high = middle;
  }
  if (low >= batch.count || numberOf(low) !== number) return -1;
  for (let index = low; index < batch.count && numberOf(index) === number; ++index) {
    if (columnOf(index) === column) return index;
  }
  return low;
}

// Opens the piece read at the index in the configurator.
function openPiece(index) {
  openLine(decoder.decode(batch.script.subarray(startOf(index), startOf(index) + sizeOf(index)))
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
    const marked = event.target.closest("[data-index]");
    if (marked && !getSelection().toString()) openPiece(Number(marked.dataset.index));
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
  // The workers are made once the view is first shown (it starts hidden).
  const shown = new MutationObserver(() => {
    if (byId("batch").hidden) return;
    shown.disconnect();
    warmUp();
  });
  shown.observe(byId("batch"), { attributes: true, attributeFilter: ["hidden"] });
}
