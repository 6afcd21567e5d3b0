// SPDX-License-Identifier: Apache-2.0
// The matrix of two codec types' preferred pairs: a cell a pair, in its
// kind's colour and shape, each header a number with its ACS; the focused
// cell's row and column are marked and its pair is shown beside the grid.
import { cellAfterKey, rowsInSight, scrollCellIntoBox } from "./grid_keys.js";
import { encoder } from "./library.js";
import { byId, downloadText, kindBadge, kindBadgeMarkup, kindIcon } from "./page.js";

let library = null;
let opened = null;      // the cell a pair was opened from, focused on coming back
let grid = null;        // the matrix shown
let openPair = () => {};

// An ACS as a picture, a dot a mode (filled when the set holds it), and in words.
function acsPicture(acs) {
  if (acs === null || acs === undefined) return "";
  const dots = [...acs].map((c) => `<span class="${c === "x" ? "on" : "off"}"></span>`).join("");
  return `<span class="acs" aria-hidden="true">${dots}</span><span class="visually-hidden">, ACS ${acs}</span>`;
}

const acsWords = (acs) => (acs === null || acs === undefined ? "" : ` (ACS ${acs})`);

// current: whether a pair of the two types is the configurator's, and which.
function render(current) {
  const localType = byId("matrix-local").value;
  const distantType = byId("matrix-distant").value;
  grid = { ...library.matrix(localType, distantType), localType, distantType };
  const { local, distant, localAcs = [], distantAcs = [] } = grid;
  byId("grid").querySelector("thead").innerHTML =
    `<tr><th scope="col" class="corner"><span class="visually-hidden">Local number, distant number</span>${
      localType} \\ ${distantType}</th>${distant.map((n, column) => `<th scope="col" data-column="${column}"
      title="${distantType} ${n}${acsWords(distantAcs[column])}"><span class="number">${n}</span>${
      acsPicture(distantAcs[column])}</th>`).join("")}</tr>`;
  byId("grid").querySelector("tbody").innerHTML = local.map((l, row) =>
    `<tr><th scope="row" data-row="${row}" title="${localType} ${l}${acsWords(localAcs[row])}"><span class="number">${
      l}</span>${acsPicture(localAcs[row])}</th>${distant.map((d, column) => {
      const kind = library.kind(grid.cells[row][column]);
      const words = `${localType} ${l} with ${distantType} ${d}: ${kind.words}`;
      return `<td><button type="button" class="${kind.id}" data-row="${row}" data-column="${column}"
        data-local="${l}" data-distant="${d}" aria-label="${words}" title="${words}" tabindex="-1"
        ${current(localType, l, distantType, d) ? 'aria-current="true"' : ""}>${kindIcon(kind.id)}</button></td>`;
    }).join("")}</tr>`).join("");
  const home = byId("grid").querySelector('button[aria-current="true"]') ?? byId("grid").querySelector("tbody button");
  if (home) home.tabIndex = 0;
  showCell(home);
  showScrolling();
}

// A set's modes by name, highest first ("none" for an empty set).
function modeNames(set, wideband) {
  const names = wideband ? library.wbModes : library.amrModes;
  return names.filter((_, i) => (set >> (names.length - 1 - i)) & 1).join(" ") || "none";
}

const COMPUTED_SETS = [["iACS", "immediate ACS: the modes TFO starts on"],
  ["oACS", "optimised ACS: the modes TFO can move to"], ["cSCS", "common SCS: the modes both sides support"]];

// An element with its class and text.
function element(tag, className, text = "") {
  const made = document.createElement(tag);
  if (className) made.className = className;
  made.textContent = text;
  return made;
}

// The cell's pair beside the grid: its kind, the verdict as the console
// prints it, both sides, the computed sets by their modes' names, the
// console line and a button that opens it.
function showPair(row, column) {
  const localNumber = grid.local[row];
  const distantNumber = grid.distant[column];
  const line = `${grid.localType} ${localNumber} ${grid.distantType} ${distantNumber}`;
  const answer = library.decide(encoder.encode(line));
  const kind = library.kind(answer.kind);
  const heading = element("p", "pair-kind");
  heading.append(kindBadge(kind.id), " ", element("strong", "", kind.words));
  const side = (type, number, acs) => element("span", "nowrap", `${type} ${number}${acsWords(acs)}`);
  const sides = element("p", "pair-sides");
  sides.append(side(grid.localType, localNumber, grid.localAcs?.[row]), " with ",
    side(grid.distantType, distantNumber, grid.distantAcs?.[column]));
  const parts = [heading, element("p", "pair-verdict", answer.text.trim()), sides];
  if (answer.table) {
    const sets = element("dl", "pair-sets");
    for (const [name, title] of COMPUTED_SETS) {
      const term = element("dt");
      const abbreviation = element("abbr", "", name);
      abbreviation.title = title;
      term.append(abbreviation);
      sets.append(term, element("dd", "", modeNames(answer[name], answer.wideband)));
    }
    parts.push(sets);
  }
  const opens = element("p", "pair-line");
  const open = element("button", "", "Open");
  open.type = "button";
  open.setAttribute("aria-label", `Open ${line} in the configurator`);
  open.addEventListener("click", () => {
    opened = { row, column };
    openPair(grid.localType, localNumber, grid.distantType, distantNumber);
  });
  opens.append(element("code", "", line), " ", open);
  parts.push(opens);
  byId("matrix-pair").replaceChildren(...parts);
}

// The cell's row and column marked, its pair shown beside the grid.
function showCell(cell) {
  for (const marked of byId("grid").querySelectorAll(".crossed")) marked.classList.remove("crossed");
  if (!cell) {
    byId("matrix-pair").replaceChildren();
    return;
  }
  const { row, column } = cell.dataset;
  const crossed = `th[data-row="${row}"], th[data-column="${column}"], tbody tr:nth-child(${Number(row) + 1}) td, `
    + `tbody td:nth-child(${Number(column) + 2})`;
  for (const marked of byId("grid").querySelectorAll(crossed)) marked.classList.add("crossed");
  showPair(Number(row), Number(column));
}

const cellAt = (row, column) => byId("grid").querySelector(`button[data-row="${row}"][data-column="${column}"]`);
const gridBox = () => byId("grid").closest(".grid-wrap");

// The grid's one tab stop moved to the cell, focused and in sight in its box.
function focusCell(cell) {
  for (const other of byId("grid").querySelectorAll('tbody button[tabindex="0"]')) other.tabIndex = -1;
  cell.tabIndex = 0;
  cell.focus({ preventScroll: true });
  scrollCellIntoBox(gridBox(), byId("grid"), cell);
  cell.scrollIntoView({ block: "nearest", inline: "nearest" });
}

// One tab stop for the grid; the grids' keys move within it.
function moveInGrid(event) {
  const cell = event.target.closest("#grid button");
  if (!cell) return;
  const next = cellAfterKey(event, { row: Number(cell.dataset.row), column: Number(cell.dataset.column),
    rows: grid.local.length, columns: grid.distant.length, pageRows: rowsInSight(gridBox(), byId("grid")) });
  if (!next) return;
  event.preventDefault();
  focusCell(cellAt(next.row, next.column));
}

// Says, where the grid is wider than its box, that it scrolls sideways.
function showScrolling() {
  const box = gridBox();
  const sign = byId("grid-scrolls");
  const columns = grid?.distant.length ?? 0;
  const wider = box.scrollWidth > box.clientWidth + 1;
  sign.hidden = !wider;
  if (!wider) return;
  const cellWidth = box.scrollWidth / (columns + 1);
  const inSight = Math.max(1, Math.floor(box.clientWidth / cellWidth) - 1);
  sign.textContent = `The grid scrolls sideways: ${columns} columns, about ${inSight} in sight.`;
}

// The matrix of the two types, the configurator's pair marked, in sight
// and focused; after a pair was opened from it, the focus is back on that
// cell.
export function showMatrix(types, current) {
  if (types) {
    byId("matrix-local").value = types.local;
    byId("matrix-distant").value = types.distant;
  }
  render(current);
  const back = opened && cellAt(opened.row, opened.column);
  opened = null;
  const cell = back || byId("grid").querySelector('button[aria-current="true"]');
  if (cell) focusCell(cell);
}

export const matrixTypes = () => ({ local: byId("matrix-local").value, distant: byId("matrix-distant").value });

// open(localType, localNumber, distantType, distantNumber) opens a cell's
// pair; changed() is called when the types change; current as for render.
export function startMatrix(theLibrary, { openPair: open, changed, current }) {
  library = theLibrary;
  openPair = open;
  for (const id of ["matrix-local", "matrix-distant"]) {
    byId(id).innerHTML = library.types.map((t) => `<option>${t}</option>`).join("");
    byId(id).addEventListener("change", () => { render(current); changed(); });
  }
  byId("legend").innerHTML = library.kinds.map((k) =>
    `<li>${kindBadgeMarkup(k.id)}${k.words}</li>`).join("")
    + '<li><span class="badge current-sample" aria-hidden="true"></span>The pair in the configurator</li>';
  byId("grid").addEventListener("click", (event) => {
    const cell = event.target.closest("button");
    if (!cell) return;
    opened = { row: cell.dataset.row, column: cell.dataset.column };
    openPair(grid.localType, grid.local[cell.dataset.row], grid.distantType, grid.distant[cell.dataset.column]);
  });
  byId("grid").addEventListener("keydown", moveInGrid);
  byId("grid").addEventListener("focusin", (event) => showCell(event.target.closest("#grid button")));
  byId("grid").addEventListener("pointerover", (event) => {
    const cell = event.target.closest("#grid button");
    if (cell) showCell(cell);
  });
  // The pointer gone, the pair shown is the focused cell's again.
  byId("grid").addEventListener("pointerleave", () => showCell(byId("grid").querySelector('tbody button[tabindex="0"]')));
  new ResizeObserver(showScrolling).observe(gridBox());
  byId("matrix-csv").addEventListener("click", () => {
    const { local, distant } = matrixTypes();
    downloadText(`tfo-matrix-${local}-${distant}.csv`, library.matrixCsv(local, distant), "text/csv");
  });
}
