// SPDX-License-Identifier: Apache-2.0
// The keys that move the focus within a grid of cells, the same in every
// grid of the page (the matrix, the network's heat map): the arrows a cell,
// Home and End to the row's ends, Ctrl+Home and Ctrl+End to the grid's
// first and last cells, PageUp and PageDown a box's height of rows.
const STEPS = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1] };

// The cell the key moves to from {row, column} in a grid of rows by
// columns, pageRows of them in sight, or null for a key that does not move.
export function cellAfterKey(event, { row, column, rows, columns, pageRows }) {
  const ctrl = event.ctrlKey || event.metaKey;
  let next;
  if (event.key in STEPS && !ctrl) next = [row + STEPS[event.key][0], column + STEPS[event.key][1]];
  else if (event.key === "Home") next = ctrl ? [0, 0] : [row, 0];
  else if (event.key === "End") next = ctrl ? [rows - 1, columns - 1] : [row, columns - 1];
  else if (event.key === "PageUp") next = [row - Math.max(1, pageRows), column];
  else if (event.key === "PageDown") next = [row + Math.max(1, pageRows), column];
  else return null;
  const within = (value, count) => Math.max(0, Math.min(count - 1, value));
  return { row: within(next[0], rows), column: within(next[1], columns) };
}

// How many rows of the grid's body its scrolling box shows.
export function rowsInSight(box, table) {
  const row = table.querySelector("tbody tr");
  const head = table.querySelector("thead")?.getBoundingClientRect().height ?? 0;
  if (!row) return 1;
  return Math.max(1, Math.floor((box.clientHeight - head) / row.getBoundingClientRect().height));
}

// Scrolls the grid's box, and it alone, so that the cell is in sight beside
// the sticky headers.
export function scrollCellIntoBox(box, table, cell) {
  const area = box.getBoundingClientRect();
  const place = cell.getBoundingClientRect();
  const headHeight = table.querySelector("thead")?.getBoundingClientRect().height ?? 0;
  const headWidth = table.querySelector("tbody th")?.getBoundingClientRect().width ?? 0;
  const top = area.top + headHeight;
  const left = area.left + headWidth;
  if (place.top < top) box.scrollTop -= top - place.top;
  else if (place.bottom > area.top + box.clientHeight) box.scrollTop += place.bottom - area.top - box.clientHeight;
  if (place.left < left) box.scrollLeft -= left - place.left;
  else if (place.right > area.left + box.clientWidth) box.scrollLeft += place.right - area.left - box.clientWidth;
}
