// SPDX-License-Identifier: Apache-2.0
// The network view of the page: an inventory reported as `tfo --network`
// reports it, in a worker (network_worker.js), drawn as a heat map of the
// distinct configurations, local by distant, each cell a pair's kind shaded
// by its calls, each row's and column's share of calls with TFO beside it;
// the names that lose most, the shares of pairs and calls, the changes that
// give TFO to the most calls. The heat map draws only the cells in sight,
// so that a thousand configurations (a million pairs) draw as fast as ten.
import { cellAfterKey } from "./grid_keys.js";
import { encoder } from "./library.js";
import { byId, kindBadge, kindBadgeMarkup } from "./page.js";

let library = null;
let openLine = () => {};  // opens a line in the configurator
let worker = null;
let running = false;

// The network shown: its configurations ([{items, family, names, calls,
// label}]), a byte a pair (its kind's place, 4 more where no console line
// gives it), each pair's calls, each configuration's share of calls with
// TFO as local (rows) and as distant (columns), the most calls of a pair.
let network = null;
let active = { row: 0, column: 0 };  // the heat map's cell under the keys
let pointed = null;  // the cell under the pointer, when there is one

// Why a pair that no console line gives opens nowhere.
const NO_LINE = "no console line gives this pair (an explicit local side beside an AMR-WB distant side): "
  + "it is decided from its sides' values, and opens nowhere";
const FAMILIES = { amr: "AMR", amrWb: "AMR-WB", gsm: "GSM" };
const SHADES = 8;  // the shades of a cell with calls, by its calls
const NOTES = ["names-note", "changes-note", "steps-note"];  // what the change search fills, its notes

// ---- Numbers as the report's text gives them ---------------------------------------

const whole = (calls) => Math.abs(calls - Math.round(calls)) < 5e-7;
// Calls as whole numbers, or to a tenth where any of the values shown with
// them is not whole.
const callsText = (calls, tenths = !whole(calls)) => (tenths ? calls.toFixed(1) : String(Math.round(calls)));
const signed = (text) => (text.startsWith("-") ? text : `+${text}`);
const share = (part, all) => (all > 0 ? `${(100 * part / all).toFixed(1)}%` : "–");

// ---- The worker ------------------------------------------------------------------

function stopWorker() {
  worker?.terminate();
  worker = null;
  running = false;
  byId("stop-network").hidden = true;
}

function say(text, problem = false) {
  const summary = byId("network-summary");
  summary.textContent = text;
  summary.classList.toggle("problem", problem);
}

// The old report goes at once: nothing of it stays while the new one is made,
// nor after it failed or was refused.
function clearReport() {
  network = null;
  byId("network-results").hidden = true;
  byId("network-messages").hidden = true;
  byId("network-messages").replaceChildren();
  byId("heatmap").replaceChildren();
  byId("heat-strips").replaceChildren();
  byId("network-pair").replaceChildren();
  for (const id of ["network-names", "network-changes", "network-steps", ...NOTES]) byId(id).replaceChildren();
  window.tfoNetworkDone = null;
}

function runNetwork() {
  stopWorker();
  clearReport();
  const limit = Math.max(0, Math.min(50, Number(byId("network-limit").value) || 0));
  const [inventory, traffic] = ["inventory", "traffic"].map(boxBytes);
  say("Reading the inventory and deciding its pairs…");
  running = true;
  byId("stop-network").hidden = false;
  worker = new Worker(new URL("./network_worker.js", import.meta.url), { type: "module" });
  worker.onmessage = ({ data }) => {
    if (data.failed) return failed(data.failed);
    if (data.grid) return showGrid(data, limit);
    if (data.progress !== undefined) return showSearching(data.progress);
    showRecords(data.records, limit);
    stopWorker();
    window.tfoNetworkDone = "done";
  };
  worker.onerror = (event) => {
    event.preventDefault();
    failed(`the report failed (${event.message || "its worker stopped"})`);
  };
  worker.postMessage({ inventory, traffic, limit }, [inventory.bytes.buffer, traffic.bytes.buffer]);
}

// A box's text as {bytes, name}: a chosen file's own bytes and name while the
// box shows it unedited (CRs, bytes that are no UTF-8 and all), as tfo
// --network FILE reads it; or else what is typed, as UTF-8, named
// <inventory> (or <traffic>).
const chosen = { inventory: null, traffic: null };
function boxBytes(box) {
  if (chosen[box]) return { bytes: chosen[box].bytes.slice(), name: chosen[box].name };
  return { bytes: encoder.encode(byId(box).value), name: `<${box}>` };
}

function failed(why) {
  stopWorker();
  clearReport();
  say(`No report: ${why}. The page starts afresh at the next Report; tfo --network FILE reports any `
    + "network on the console.", true);
  window.tfoNetworkDone = "failed";
}

// ---- What the first answer holds: the configurations and their pairs ----------------

function showMessages(grid) {
  const messages = byId("network-messages");
  messages.replaceChildren(...grid.messages.split("\n").filter((m) => m).map((m) => {
    const item = document.createElement("li");
    item.textContent = m;
    return item;
  }));
  messages.hidden = !grid.faulty;
}

function showGrid({ grid, cells, calls }, limit) {
  showMessages(grid);
  const count = grid.distinct;
  const pairs = count * count;
  const { summary } = grid;
  const named = `${summary.configurations} named configurations, ${count} distinct`;
  if (!grid.drawn) {
    stopWorker();
    say(`${named}: ${pairs.toLocaleString("en")} ordered pairs of them, more than the page draws (a `
      + `million pairs, of 1,000 distinct configurations). tfo --network FILE reports them all (its text `
      + "leaves the grid out above 1,000 distinct configurations; its records carry every pair).", true);
    window.tfoNetworkDone = "refused";
    return;
  }
  if (count === 0) {
    stopWorker();
    say(`${named}: nothing to report.`, grid.faulty);
    window.tfoNetworkDone = "done";
    return;
  }
  const configurations = grid.configurations.map((c) => ({ ...c, calls: c.callsMillionths / 1e6,
    label: `${c.items} · ${c.names[0]}${c.names.length > 1 ? ` (+${c.names.length - 1})` : ""}` }));
  network = { configurations, count, cells, calls, rows: sharesWithTfo(cells, calls, count, true),
    columns: sharesWithTfo(cells, calls, count, false), most: calls.reduce((a, b) => Math.max(a, b), 0) };
  active = { row: 0, column: 0 };
  pointed = null;
  say(`${named}, ${pairs.toLocaleString("en")} ordered pairs of them, ${callsText(summary.calls)} calls`
    + `${grid.faulty ? "; some lines were bad (below)" : ""}.`);
  showShares({ ...summary, distinct: count, pairs });
  byId("network-results").hidden = false;
  if (limit > 0) showSearching(0);
  else for (const id of NOTES) byId(id).textContent = "No changes asked (Changes is 0).";
  drawHeatmap();
  showPair(active);
  window.tfoNetworkDone = "grid";
  if (limit === 0) {
    stopWorker();
    window.tfoNetworkDone = "done";
  }
}

// How far the change search is, under each heading it fills.
function showSearching(done) {
  for (const id of NOTES) byId(id).textContent = `Searching the changes: ${Math.floor(100 * done)}% done…`;
}

// Each row's (or column's) calls with TFO over its calls, as [tfo, all].
function sharesWithTfo(cells, calls, count, byRow) {
  const tfo = new Float64Array(count);
  const all = new Float64Array(count);
  for (let l = 0; l < count; ++l) {
    for (let d = 0; d < count; ++d) {
      const at = l * count + d;
      const place = byRow ? l : d;
      all[place] += calls[at];
      if ((cells[at] & 3) < 2) tfo[place] += calls[at];
    }
  }
  return { tfo, all };
}

function showShares(summary) {
  byId("network-shares").querySelector("tbody").innerHTML = library.kinds.map((k) => `<tr>
    <th scope="row">${kindBadgeMarkup(k.id)} ${k.words}</th>
    <td>${summary[`pairs_${k.id}`]}</td><td>${share(summary[`pairs_${k.id}`], summary.pairs)}</td>
    <td>${summary[`calls_${k.id}`]}</td><td>${share(summary[`calls_${k.id}`], summary.calls)}</td></tr>`).join("")
    + `<tr><th scope="row">With TFO (immediate or after modification)</th><td></td><td></td>
    <td>${summary.tfo_calls}</td><td>${share(summary.tfo_calls, summary.calls)}</td></tr>`;
}

// ---- The heat map ------------------------------------------------------------------
// A box that scrolls over the whole map's size holds, in sight, the cells
// and headers of the rows and columns it shows, redrawn as it scrolls.

const rem = () => parseFloat(getComputedStyle(document.documentElement).fontSize);
// The map's measures in pixels: a cell, the bands' strips, the headers.
function measures() {
  const r = rem();
  const narrow = byId("heat-box").clientWidth < 36 * r;
  const cell = Math.round(1.5 * r);
  const band = Math.round(1.25 * r);
  const rowHead = Math.round((narrow ? 8 : 15) * r);
  const shareWidth = Math.round(3.5 * r);
  const columnHead = Math.round((narrow ? 7 : 10) * r);
  return { cell, band, rowHead, shareWidth, columnHead, shareHeight: shareWidth,
    left: band + rowHead + shareWidth, top: band + columnHead + shareWidth };
}

const kindOf = (code) => library.kinds[code & 3];
const opens = (code) => (code & 4) === 0;
const cellId = (row, column) => `heat-${row}-${column}`;

function shadeOf(calls) {
  if (!(calls > 0) || !(network.most > 0)) return 0;
  return Math.min(SHADES, 1 + Math.floor(SHADES * Math.sqrt(calls / network.most)));
}

function cellWords(row, column) {
  const { configurations, cells, calls, count } = network;
  const code = cells[row * count + column];
  return `${configurations[row].label} with ${configurations[column].label}: ${kindOf(code).words}, `
    + `${callsText(calls[row * count + column])} calls${opens(code) ? "" : `; ${NO_LINE}`}`;
}

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

function place(made, x, y, width, height) {
  made.style.left = `${x}px`;
  made.style.top = `${y}px`;
  if (width !== undefined) made.style.width = `${width}px`;
  if (height !== undefined) made.style.height = `${height}px`;
  return made;
}

// The rows and columns in sight of the box, and the active cell's.
function inSight(m, box) {
  const first = (scrolled) => Math.max(0, Math.floor(scrolled / m.cell));
  const last = (scrolled, size, head) => Math.min(network.count - 1, Math.ceil((scrolled + size - head) / m.cell));
  return { rows: [first(box.scrollTop), last(box.scrollTop, box.clientHeight, m.top)],
    columns: [first(box.scrollLeft), last(box.scrollLeft, box.clientWidth, m.left)] };
}

// The strips of the codec families: a band for each run of rows (columns)
// of one family, named where it starts in sight.
function drawStrips(m, box, sight) {
  const strips = byId("heat-strips");
  const made = [];
  const { configurations } = network;
  const runs = (from, to) => {
    const found = [];
    for (let i = from; i <= to; ++i) {
      if (found.length && configurations[i].family === found.at(-1).family) found.at(-1).to = i;
      else found.push({ family: configurations[i].family, from: i, to: i });
    }
    return found;
  };
  for (const run of runs(...sight.columns)) {
    const x = Math.max(m.left, m.left + run.from * m.cell - box.scrollLeft);
    const end = m.left + (run.to + 1) * m.cell - box.scrollLeft;
    made.push(place(element("div", `strip top ${run.family}`, FAMILIES[run.family]), x, 0, end - x, m.band));
  }
  for (const run of runs(...sight.rows)) {
    const y = Math.max(m.top, m.top + run.from * m.cell - box.scrollTop);
    const end = m.top + (run.to + 1) * m.cell - box.scrollTop;
    const strip = place(element("div", `strip side ${run.family}`), 0, y, m.band, end - y);
    strip.append(element("span", "", FAMILIES[run.family]));
    made.push(strip);
  }
  strips.replaceChildren(...made);
}

// A family's first row or column: a line before it.
const startsFamily = (i) => i > 0 && network.configurations[i].family !== network.configurations[i - 1].family;

function drawHeatmap() {
  if (!network) return;
  const box = byId("heat-box");
  const m = measures();
  const { count, configurations, cells, calls, rows, columns } = network;
  // The box no larger than the map.
  box.style.maxWidth = `${m.left + count * m.cell + 2}px`;
  box.style.height = `min(75vh, 45rem, ${m.top + count * m.cell + 2}px)`;
  byId("heat-size").style.width = `${m.left + count * m.cell}px`;
  byId("heat-size").style.height = `${m.top + count * m.cell}px`;
  const view = byId("heat-view");
  view.style.width = `${box.clientWidth}px`;
  view.style.height = `${box.clientHeight}px`;
  byId("heat-size").style.marginTop = `-${box.clientHeight}px`;
  const sight = inSight(m, box);
  const x = (column) => m.left + column * m.cell - box.scrollLeft;
  const y = (row) => m.top + row * m.cell - box.scrollTop;
  const shown = pointed ?? active;

  // The columns' headers, then their shares, each a row of the grid.
  const head = place(element("div", "heat-row head"), 0, 0, box.clientWidth, m.top);
  head.setAttribute("role", "row");
  head.setAttribute("aria-rowindex", "1");
  const corner = place(element("div", "corner", "Local (rows) with distant (columns)"), m.band, m.band,
    m.rowHead, m.columnHead);
  corner.setAttribute("role", "columnheader");
  corner.setAttribute("aria-colindex", "1");
  const shareCorner = place(element("div", "corner share", "Calls with TFO"), m.band + m.rowHead, m.band,
    m.shareWidth, m.columnHead);
  shareCorner.setAttribute("role", "columnheader");
  shareCorner.setAttribute("aria-colindex", "2");
  head.append(corner, shareCorner);
  const shareRow = place(element("div", "heat-row shares"), 0, m.band + m.columnHead, box.clientWidth, m.shareHeight);
  shareRow.setAttribute("role", "row");
  shareRow.setAttribute("aria-rowindex", "2");
  const shareHead = place(element("div", "row-head share", "Calls with TFO"), m.band, 0, m.rowHead, m.shareHeight);
  shareHead.setAttribute("role", "rowheader");
  shareHead.setAttribute("aria-colindex", "1");
  shareRow.append(shareHead);
  for (let c = sight.columns[0]; c <= sight.columns[1]; ++c) {
    const header = place(element("div", `column-head${c === shown.column ? " crossed" : ""}${
      startsFamily(c) ? " family-start" : ""}`), x(c), m.band, m.cell, m.columnHead);
    header.append(element("span", "", configurations[c].label));
    header.title = `${configurations[c].items}: ${configurations[c].names.join(" ")}`;
    header.dataset.column = c;
    header.setAttribute("role", "columnheader");
    header.setAttribute("aria-colindex", String(c + 3));
    const value = place(element("div", "share-value"), x(c), 0, m.cell, m.shareHeight);
    value.append(element("span", "", share(columns.tfo[c], columns.all[c])));
    value.setAttribute("role", "gridcell");
    value.setAttribute("aria-colindex", String(c + 3));
    value.setAttribute("aria-label", `${configurations[c].label} as distant: ${share(columns.tfo[c], columns.all[c])}`
      + ` of its ${callsText(columns.all[c])} calls with TFO`);
    head.append(header);
    shareRow.append(value);
  }
  const made = [head, shareRow];
  const drawRow = (r, drawnColumns) => {
    const row = place(element("div", `heat-row${startsFamily(r) ? " family-start" : ""}`), 0, y(r), box.clientWidth, m.cell);
    row.setAttribute("role", "row");
    row.setAttribute("aria-rowindex", String(r + 3));
    const header = place(element("div", `row-head${r === shown.row ? " crossed" : ""}`, configurations[r].label),
      m.band, 0, m.rowHead, m.cell);
    header.title = `${configurations[r].items}: ${configurations[r].names.join(" ")}`;
    header.dataset.row = r;
    header.setAttribute("role", "rowheader");
    header.setAttribute("aria-colindex", "1");
    const value = place(element("div", "share-value", share(rows.tfo[r], rows.all[r])), m.band + m.rowHead, 0,
      m.shareWidth, m.cell);
    value.setAttribute("role", "gridcell");
    value.setAttribute("aria-colindex", "2");
    value.setAttribute("aria-label", `${configurations[r].label} as local: ${share(rows.tfo[r], rows.all[r])}`
      + ` of its ${callsText(rows.all[r])} calls with TFO`);
    row.append(header, value);
    for (const c of drawnColumns) {
      const at = r * count + c;
      const code = cells[at];
      const cell = place(element("div", `cell ${kindOf(code).id} shade-${shadeOf(calls[at])}${opens(code) ? "" : " no-line"}${
        r === active.row && c === active.column ? " active" : ""}${startsFamily(c) ? " family-start" : ""}`),
      x(c), 0, m.cell, m.cell);
      cell.id = cellId(r, c);
      cell.dataset.row = r;
      cell.dataset.column = c;
      cell.dataset.calls = calls[at];
      cell.setAttribute("role", "gridcell");
      cell.setAttribute("aria-colindex", String(c + 3));
      cell.setAttribute("aria-label", cellWords(r, c));
      row.append(cell);
    }
    made.push(row);
  };
  // The active cell stays drawn, in sight or not, for the grid's
  // aria-activedescendant.
  const columnsInSight = [];
  for (let c = sight.columns[0]; c <= sight.columns[1]; ++c) columnsInSight.push(c);
  const activeColumnShown = active.column >= sight.columns[0] && active.column <= sight.columns[1];
  for (let r = sight.rows[0]; r <= sight.rows[1]; ++r)
    drawRow(r, r === active.row && !activeColumnShown ? [...columnsInSight, active.column] : columnsInSight);
  if (active.row < sight.rows[0] || active.row > sight.rows[1]) drawRow(active.row, [active.column]);
  const grid = byId("heatmap");
  grid.replaceChildren(...made);
  grid.setAttribute("aria-rowcount", String(count + 2));
  grid.setAttribute("aria-colcount", String(count + 2));
  grid.setAttribute("aria-activedescendant", cellId(active.row, active.column));
  drawStrips(m, box, sight);
}

// The box scrolled so that the cell is in sight beside the headers.
function scrollToCell(row, column) {
  const box = byId("heat-box");
  const m = measures();
  const top = row * m.cell;
  const left = column * m.cell;
  const rowsShown = box.clientHeight - m.top;
  const columnsShown = box.clientWidth - m.left;
  if (top < box.scrollTop) box.scrollTop = top;
  else if (top + m.cell > box.scrollTop + rowsShown) box.scrollTop = top + m.cell - rowsShown;
  if (left < box.scrollLeft) box.scrollLeft = left;
  else if (left + m.cell > box.scrollLeft + columnsShown) box.scrollLeft = left + m.cell - columnsShown;
}

function moveTo(row, column) {
  active = { row, column };
  pointed = null;
  scrollToCell(row, column);
  drawHeatmap();
  showPair(active);
}

// The grid is one tab stop, its active cell its aria-activedescendant; the
// grids' keys move it, Enter and Space open its pair.
function moveInHeatmap(event) {
  if (!network) return;
  if (event.key === "Enter" || event.key === " ") {
    event.preventDefault();
    openPair(active.row, active.column);
    return;
  }
  const m = measures();
  const pageRows = Math.max(1, Math.floor((byId("heat-box").clientHeight - m.top) / m.cell));
  const next = cellAfterKey(event, { ...active, rows: network.count, columns: network.count, pageRows });
  if (!next) return;
  event.preventDefault();
  moveTo(next.row, next.column);
}

// The pair's console line, as the report makes it, or "" where none gives it.
function lineOf(row, column) {
  const { configurations } = network;
  return library.networkLine(configurations[row].items, configurations[column].items);
}

function openPair(row, column) {
  if (!opens(network.cells[row * network.count + column])) return;
  openLine(lineOf(row, column));
}

// The pair beside the map: its kind, its sides and their names, its calls,
// the shares of its row and column, its console line and Open (or why none).
function showPair({ row, column }) {
  const { configurations, cells, calls, count, rows, columns } = network;
  const code = cells[row * count + column];
  const kind = kindOf(code);
  const heading = element("p", "pair-kind");
  heading.append(kindBadge(kind.id), " ", element("strong", "", kind.words));
  const side = (c, as, shares) => {
    const made = element("p", "pair-side");
    made.append(element("strong", "", `${as}: ${configurations[c].items}`), ` (${configurations[c].names.length} `
      + `${configurations[c].names.length === 1 ? "name" : "names"}: ${configurations[c].names.slice(0, 6).join(", ")}`
      + `${configurations[c].names.length > 6 ? ", …" : ""}); ${share(shares.tfo[c], shares.all[c])} of its `
      + `${callsText(shares.all[c])} calls as ${as.toLowerCase()} with TFO`);
    return made;
  };
  const parts = [heading, side(row, "Local", rows), side(column, "Distant", columns),
    element("p", "", `${callsText(calls[row * count + column])} calls in this pair.`)];
  const line = element("p", "pair-line");
  if (opens(code)) {
    const text = lineOf(row, column);
    const open = element("button", "", "Open");
    open.type = "button";
    open.setAttribute("aria-label", `Open ${text} in the configurator`);
    open.addEventListener("click", () => openLine(text));
    line.append(element("code", "", text), " ", open);
  } else {
    line.textContent = `${NO_LINE[0].toUpperCase()}${NO_LINE.slice(1)}.`;
  }
  parts.push(line);
  byId("network-pair").replaceChildren(...parts);
}

// ---- What the second answer holds: the names that lose most, the changes ------------

function openButton(line) {
  const open = element("button", "", "Open");
  open.type = "button";
  open.setAttribute("aria-label", `Open ${line} in the configurator`);
  open.title = line;
  open.addEventListener("click", () => openLine(line));
  return open;
}

// The names that lose most, the first limit of those that lose any, each
// with its figures, its best change and a button that shows in the heat map
// where it loses most.
function showNames(names, limit) {
  const all = names.filter((n) => n.lost_calls > 0);
  const losing = all.slice(0, limit);
  const tenths = losing.some((n) => !whole(n.calls) || !whole(n.lost_calls));
  byId("names-note").textContent = losing.length ? `The first ${losing.length} of the ${all.length} names that lose `
    + "calls, worst first: a name's calls are those of its pairs of names, as local and as distant; it loses those "
    + "without TFO." : "No name loses calls: every call has TFO.";
  byId("network-names").replaceChildren(...losing.map((n) => {
    const item = element("li");
    const show = element("button", "name", n.name);
    show.type = "button";
    show.setAttribute("aria-label", `${n.name}: show where it loses most in the heat map`);
    show.addEventListener("click", () => showWhereLost(n.name));
    const first = element("p", "");
    first.append(show, " ", element("span", "from", n.from));
    const figures = element("p", "figures", `loses ${callsText(n.lost_calls, tenths)} of its ${callsText(n.calls, tenths)} `
      + `calls: ${share(n.tfo_calls, n.calls)} with TFO, ${share(n.calls_immediate, n.calls)} immediate`);
    const best = element("p", "best");
    if ("to" in n) {
      best.append(`Its best change: → ${n.to} (${n.change}): ${signed(callsText(n.tfo_calls_gained))} with TFO, `
        + `${signed(callsText(n.immediate_calls_gained))} immediate `, openButton(n.pair_line));
    } else {
      best.textContent = "Its best change: none gives TFO to more calls.";
    }
    item.append(first, figures, best);
    return item;
  }));
}

// The cell of the name's configuration as local whose pair carries the most
// calls without TFO, under the keys and focused.
function showWhereLost(name) {
  if (!network) return;
  const { configurations, cells, calls, count } = network;
  const row = configurations.findIndex((c) => c.names.includes(name));
  let column = 0;
  for (let d = 0, most = -1; d < count; ++d) {
    const at = row * count + d;
    if ((cells[at] & 3) >= 2 && calls[at] > most) [column, most] = [d, calls[at]];
  }
  moveTo(row, column);
  byId("heatmap").focus({ preventScroll: true });
  byId("heat-box").scrollIntoView({ block: "nearest" });
}

function showChanges(list, note, changes) {
  note.textContent = changes.length ? "" : "None gives TFO to more calls.";
  list.replaceChildren(...changes.map((c) => {
    const item = element("li");
    const words = element("span", "", `${c.name}: ${c.from} → ${c.to} (${c.change}): `
      + `${signed(callsText(c.tfo_calls_gained))} calls with TFO, `
      + `${signed(callsText(c.immediate_calls_gained))} immediate, `
      + `${signed(callsText(c.mismatch_calls_gained))} from not possible to mismatch`
      + `${c.record === "step" ? `; then TFO for ${callsText(c.tfo_calls)} calls` : ""}`);
    item.append(words, " ", openButton(c.pair_line));
    return item;
  }));
}

function showRecords(records, limit) {
  showNames(records.filter((r) => r.record === "name"), limit);
  showChanges(byId("network-changes"), byId("changes-note"), records.filter((r) => r.record === "change"));
  showChanges(byId("network-steps"), byId("steps-note"), records.filter((r) => r.record === "step"));
}

// ---- The start -----------------------------------------------------------------------

function cellUnder(event) {
  const cell = event.target.closest?.("#heatmap .cell");
  return cell ? { row: Number(cell.dataset.row), column: Number(cell.dataset.column) } : null;
}

// openLine(text) shows a line in the configurator.
export function startNetwork(theLibrary, { openLine: open }) {
  library = theLibrary;
  openLine = open;
  byId("run-network").addEventListener("click", runNetwork);
  byId("stop-network").addEventListener("click", stopNetwork);
  const grid = byId("heatmap");
  grid.addEventListener("keydown", moveInHeatmap);
  grid.addEventListener("click", (event) => {
    const cell = cellUnder(event);
    if (!cell) return;
    moveTo(cell.row, cell.column);
    grid.focus({ preventScroll: true });
    openPair(cell.row, cell.column);
  });
  grid.addEventListener("pointerover", (event) => {
    const cell = cellUnder(event);
    if (!cell || !network) return;
    pointed = cell;
    showPair(cell);
  });
  grid.addEventListener("pointerleave", () => {
    pointed = null;
    if (network) showPair(active);
  });
  let drawing = 0;
  const redraw = () => {
    if (!drawing) drawing = requestAnimationFrame(() => { drawing = 0; drawHeatmap(); });
  };
  byId("heat-box").addEventListener("scroll", redraw, { passive: true });
  new ResizeObserver(redraw).observe(byId("heat-box"));
  byId("heat-legend").innerHTML = library.kinds.map((k) => `<li>${kindBadgeMarkup(k.id)}${k.words}</li>`).join("")
    + `<li><span class="heat-sample" aria-hidden="true">${Array.from({ length: SHADES + 1 }, (_, s) =>
      `<span class="cell immediate shade-${s}"></span>`).join("")}</span>Calls: none, then fewer to more</li>`
    + '<li><span class="heat-sample" aria-hidden="true"><span class="cell not_possible shade-4 no-line"></span></span>'
    + "No console line gives the pair</li>";
  for (const box of ["inventory", "traffic"]) {
    byId(`${box}-file`).addEventListener("change", async (event) => {
      const file = event.target.files[0];
      if (!file) return;
      const bytes = new Uint8Array(await file.arrayBuffer());
      byId(box).value = new TextDecoder().decode(bytes);
      chosen[box] = { bytes, name: file.name };
    });
    byId(box).addEventListener("input", () => { chosen[box] = null; });
  }
}

export const networkRunning = () => running;

// Stops a running report: its heat map stays when it is drawn, the changes
// not searched to the end are not shown.
export function stopNetwork() {
  stopWorker();
  if (network) {
    for (const id of NOTES) byId(id).textContent = "Stopped: the changes were not searched to the end.";
  } else {
    clearReport();
    say("Stopped: no report.");
  }
  window.tfoNetworkDone = "stopped";
}
