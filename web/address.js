// SPDX-License-Identifier: Apache-2.0
// The page's address: the line, the view and the matrix's two types, so
// that a pair or a view can be shared, kept in the history as it changes.
import { byId } from "./page.js";

export const VIEWS = ["configurator", "matrix", "batch", "network"];
// Longer lines are left out of the address, which browsers keep short.
const ADDRESS_LINE_LIMIT = 4096;

// view: the view shown; types: the matrix's two types.
function addressOf(view, types) {
  const line = byId("line").value;
  const query = new URLSearchParams(line.length <= ADDRESS_LINE_LIMIT ? { line } : {});
  if (view !== "configurator") query.set("view", view);
  if (view === "matrix") {
    query.set("local", types.local);
    query.set("distant", types.distant);
  }
  return `?${query}`;
}

// Adds an entry for the page as it is (push), or replaces the current one.
export function remember(push, view, types) {
  const address = addressOf(view, types);
  if (address === location.search) return;
  try {
    if (push) history.pushState(null, "", address); else history.replaceState(null, "", address);
  } catch {
    // An address the browser will not keep: the page goes on without it.
  }
}

// What the address asks for: {line (or null), view, types: {local,
// distant}}; a view that does not exist is the configurator, a type that
// does not exist is null.
export function addressed(codecTypes) {
  const query = new URLSearchParams(location.search);
  const known = (type) => (codecTypes.includes(type) ? type : null);
  return {
    line: query.get("line"),
    view: VIEWS.includes(query.get("view")) ? query.get("view") : "configurator",
    types: { local: known(query.get("local")), distant: known(query.get("distant")) },
  };
}
