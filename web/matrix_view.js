// SPDX-License-Identifier: Apache-2.0
// The matrix of two codec types' preferred pairs: a cell a pair, in its
// kind's colour and shape, each header a number with its ACS; the focused
// cell's row and column are marked and its pair is shown beside the grid.
import { byId, downloadText, kindBadgeMarkup, kindIcon } from "./page.js";

let library = null;
let opened = null;      // the cell a pair was opened from, focused on coming back
let grid = null;        // the matrix shown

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
}

// The cell's row and column marked, its pair said beside the grid.
function showCell(cell) {
  for (const marked of byId("grid").querySelectorAll(".crossed")) marked.classList.remove("crossed");
  const pair = byId("matrix-pair");
  if (!cell) {
    pair.replaceChildren();
    return;
  }
  const { row, column } = cell.dataset;
  const crossed = `th[data-row="${row}"], th[data-column="${column}"], tbody tr:nth-child(${Number(row) + 1}) td, `
    + `tbody td:nth-child(${Number(column) + 2})`;
  for (const marked of byId("grid").querySelectorAll(crossed)) marked.classList.add("crossed");
  const kind = library.kind(grid.cells[row][column]);
  const side = (type, number, acs) => `<span class="nowrap">${type} ${number}${acsWords(acs)}</span>`;
  pair.innerHTML = `${kindBadgeMarkup(kind.id)}
    <strong>${kind.words}</strong><br>${side(grid.localType, grid.local[row], grid.localAcs?.[row])}
    with ${side(grid.distantType, grid.distant[column], grid.distantAcs?.[column])}`;
}

// One tab stop for the grid; the arrows, Home and End move within it.
function moveInGrid(event) {
  const cell = event.target.closest("#grid button");
  if (!cell) return;
  const steps = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1] };
  let row = Number(cell.dataset.row);
  let column = Number(cell.dataset.column);
  if (event.key in steps) {
    row += steps[event.key][0];
    column += steps[event.key][1];
  } else if (event.key === "Home") {
    column = 0;
  } else if (event.key === "End") {
    column = Number.MAX_SAFE_INTEGER;
  } else {
    return;
  }
  event.preventDefault();
  const rows = byId("grid").querySelectorAll("tbody tr");
  row = Math.max(0, Math.min(rows.length - 1, row));
  const buttons = rows[row].querySelectorAll("button");
  const next = buttons[Math.max(0, Math.min(buttons.length - 1, column))];
  cell.tabIndex = -1;
  next.tabIndex = 0;
  next.focus();
}

// The matrix of the two types, the configurator's pair marked; after a pair
// was opened from it, the focus is back on that cell.
export function showMatrix(types, current) {
  if (types) {
    byId("matrix-local").value = types.local;
    byId("matrix-distant").value = types.distant;
  }
  render(current);
  if (!opened) return;
  const cell = byId("grid").querySelector(`button[data-row="${opened.row}"][data-column="${opened.column}"]`);
  opened = null;
  if (!cell) return;
  byId("grid").querySelectorAll("tbody button").forEach((b) => { b.tabIndex = -1; });
  cell.tabIndex = 0;
  cell.focus();
}

export const matrixTypes = () => ({ local: byId("matrix-local").value, distant: byId("matrix-distant").value });

// openPair(localType, localNumber, distantType, distantNumber) opens a cell's
// pair; changed() is called when the types change; current as for render.
export function startMatrix(theLibrary, { openPair, changed, current }) {
  library = theLibrary;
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
  byId("matrix-csv").addEventListener("click", () => {
    const { local, distant } = matrixTypes();
    downloadText(`tfo-matrix-${local}-${distant}.csv`, library.matrixCsv(local, distant), "text/csv");
  });
}
