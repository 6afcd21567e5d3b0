// SPDX-License-Identifier: Apache-2.0
// The network view of the page: an inventory reported as `tfo --network`
// reports it (its records come from the library), drawn as a heat map of
// the kinds by ordered pair of configurations, the shares of pairs and
// calls, and the changes that gain the most calls, each pair and change one
// click from the configurator.
import { cellAfterKey, rowsInSight } from "./grid_keys.js";
import { encoder } from "./library.js";
import { byId, kindBadgeMarkup, kindIcon } from "./page.js";

let library = null;
let openLine = () => {};  // opens a line in the configurator
const network = { pairs: [], count: 0 };

// A configuration's names as an axis shows them: the first, and how many more.
function axisLabel(names) {
  const all = names.split(" ");
  return all.length > 1 ? `${all[0]} +${all.length - 1}` : all[0];
}

// The configuration of a pair's side, as an inventory line gives it.
function sideItems(record, side) {
  const p = side === "local" ? "l_" : "d_";
  return record[`${p}number`] !== null ? `${record[`${p}type`]} ${record[`${p}number`]}`
    : `${record[`${p}type`]} ${record[`${p}acs`]} ${record[`${p}scs`]} ${record[`${p}macs`]} ${record[`${p}om`]}`;
}

function runNetwork() {
  const limit = Math.max(0, Math.min(50, Number(byId("network-limit").value) || 0));
  const answer = library.network(encoder.encode(byId("inventory").value),
    encoder.encode(byId("traffic").value), limit);
  const messages = byId("network-messages");
  messages.replaceChildren(...answer.messages.split("\n").filter((m) => m).map((m) => {
    const item = document.createElement("li");
    item.textContent = m;
    return item;
  }));
  messages.hidden = !answer.faulty;
  const records = answer.records;
  network.pairs = records.filter((r) => r.record === "pair");
  network.count = Math.round(Math.sqrt(network.pairs.length));
  const summary = records.find((r) => r.record === "summary");
  byId("network-summary").textContent = `${summary.configurations} named configurations, `
    + `${summary.distinct} distinct, ${summary.pairs} ordered pairs of them, ${summary.calls} calls`
    + (answer.faulty ? "; some lines were bad (below)." : ".");
  showHeatmap();
  showShares(summary);
  showChanges(byId("network-changes"), records.filter((r) => r.record === "change"));
  showChanges(byId("network-steps"), records.filter((r) => r.record === "step"));
  byId("network-results").hidden = summary.distinct === 0;
}

function showHeatmap() {
  const { pairs, count } = network;
  const heatmap = byId("heatmap");
  const label = (i) => {
    const record = pairs[i * count];
    return { short: axisLabel(record.local_names), full: `${sideItems(record, "local")}: ${record.local_names}` };
  };
  const labels = Array.from({ length: count }, (_, i) => label(i));
  heatmap.querySelector("thead").innerHTML = `<tr><th scope="col"><span class="visually-hidden">Local, distant</span></th>${
    labels.map((l) => `<th scope="col" class="vertical" title="${l.full}"><span>${l.short}</span></th>`).join("")}</tr>`;
  heatmap.querySelector("tbody").innerHTML = labels.map((l, row) => `<tr><th scope="row" title="${l.full}">${l.short}</th>${
    labels.map((d, column) => {
      const pair = pairs[row * count + column];
      const kind = library.kind(pair.kind);
      const words = `${l.full} with ${d.full}: ${kind.words}, ${pair.calls} calls`;
      const openable = pair.l_number !== null || !pair.d_type.endsWith("-WB");
      return `<td><button type="button" class="${kind.id}" data-row="${row}" data-column="${column}"
        aria-label="${words}" title="${words}" tabindex="${row + column === 0 ? 0 : -1}"
        ${openable ? "" : "disabled"}>${kindIcon(kind.id)}</button></td>`;
    }).join("")}</tr>`).join("");
}

function showShares(summary) {
  const share = (part, whole) => whole > 0 ? `${(100 * part / whole).toFixed(1)}%` : "-";
  byId("network-shares").querySelector("tbody").innerHTML = library.kinds.map((k) => `<tr>
    <th scope="row">${kindBadgeMarkup(k.id)} ${k.words}</th>
    <td>${summary[`pairs_${k.id}`]}</td><td>${share(summary[`pairs_${k.id}`], summary.pairs)}</td>
    <td>${summary[`calls_${k.id}`]}</td><td>${share(summary[`calls_${k.id}`], summary.calls)}</td></tr>`).join("");
}

const signed = (calls) => `${calls >= 0 ? "+" : ""}${calls}`;

function showChanges(list, changes) {
  list.replaceChildren(...changes.map((c) => {
    const item = document.createElement("li");
    const words = document.createElement("span");
    words.textContent = `${c.name}: ${c.from} → ${c.to} (${c.change}): `
      + `${signed(c.tfo_calls_gained)} calls with TFO, ${signed(c.immediate_calls_gained)} immediate, `
      + `${signed(c.mismatch_calls_gained)} from not possible to mismatch`;
    const open = document.createElement("button");
    open.type = "button";
    open.textContent = "Open";
    open.setAttribute("aria-label", `Open ${c.pair_line} in the configurator`);
    open.title = c.pair_line;
    open.addEventListener("click", () => openLine(c.pair_line));
    item.append(words, " ", open);
    return item;
  }));
  if (!changes.length) list.innerHTML = "<li>None gives TFO to more calls.</li>";
}

// One tab stop for the heat map; the grids' keys move within it, Enter opens.
function moveInHeatmap(event) {
  const cell = event.target.closest("#heatmap button");
  if (!cell) return;
  const heatmap = byId("heatmap");
  const to = cellAfterKey(event, { row: Number(cell.dataset.row), column: Number(cell.dataset.column),
    rows: network.count, columns: network.count, pageRows: rowsInSight(heatmap.closest(".grid-wrap"), heatmap) });
  if (!to) return;
  event.preventDefault();
  const next = heatmap.querySelector(`button[data-row="${to.row}"][data-column="${to.column}"]`);
  cell.tabIndex = -1;
  next.tabIndex = 0;
  next.focus();
}

// openLine(text) shows a line in the configurator.
export function startNetwork(theLibrary, { openLine: open }) {
  library = theLibrary;
  openLine = open;
  byId("run-network").addEventListener("click", runNetwork);
  byId("heatmap").addEventListener("keydown", moveInHeatmap);
  byId("heatmap").addEventListener("click", (event) => {
    const cell = event.target.closest("button");
    if (cell && !cell.disabled)
      openLine(network.pairs[Number(cell.dataset.row) * network.count + Number(cell.dataset.column)].input);
  });
  byId("inventory-file").addEventListener("change", async (event) => {
    const file = event.target.files[0];
    if (file) byId("inventory").value = await file.text();
  });
}
