// SPDX-License-Identifier: Apache-2.0
// The page's start: the library is loaded, each view is started with it,
// and the views, the address, the keyboard's Escape and the offline mark
// are tied together here.
import { VIEWS, addressed, remember as rememberAddress } from "./address.js";
import { byId } from "./page.js";

let view = "configurator";

function failed(why) {
  const status = byId("status");
  status.className = "problem";
  status.textContent = `The TFO decision could not be loaded (${why}). Reload the page; if it stays, build it `
    + "again with bash web/build.sh.";
}

async function start() {
  let loaded;
  try {
    loaded = await Promise.all([import("./library.js"), import("./configurator.js"), import("./matrix_view.js"),
      import("./batch_view.js"), import("./network_view.js")]);
  } catch {
    failed("its script did not load");
    return;
  }
  const [{ loadLibrary }, configurator, matrix, batch, network] = loaded;
  const timeout = setTimeout(() => failed("it took too long"), 15000);
  let library;
  try {
    library = await loadLibrary();
  } catch (error) {
    failed(String(error.message ?? error));
    return;
  } finally {
    clearTimeout(timeout);
  }
  const { decideLine, showsPreferredPair: isCurrent } = configurator;
  const remember = (push) => rememberAddress(push, view, matrix.matrixTypes());

  // history: "push" a new entry for the view, "replace" the current one, or
  // "none"; follow: the matrix takes the configurator's two types.
  function showView(next, { follow = true, history: entry = "push" } = {}) {
    view = next;
    for (const name of VIEWS) {
      byId(name).hidden = name !== view;
      byId(`show-${name}`).setAttribute("aria-pressed", String(name === view));
    }
    if (view === "matrix") {
      matrix.showMatrix(follow ? configurator.sideTypes() : null, isCurrent);
    }
    if (entry !== "none") remember(entry === "push");
  }

  // A line from another view, shown and decided in the configurator.
  function openLine(line) {
    showView("configurator", { history: "none" });
    decideLine(line, { push: true });
    byId("verdict").focus();
  }

  function restore() {
    const asked = addressed(library.types);
    decideLine(asked.line ?? configurator.lineOfPage(), { address: false });
    // The matrix's types are the address's, or else the configurator's pair's.
    if (asked.view === "matrix") {
      const sides = configurator.sideTypes();
      byId("matrix-local").value = asked.types.local ?? sides.local;
      byId("matrix-distant").value = asked.types.distant ?? sides.distant;
    }
    showView(asked.view, { follow: false, history: "none" });
  }

  configurator.startConfigurator(library, remember);
  matrix.startMatrix(library, {
    openPair: (...pair) => {
      showView("configurator", { history: "none" });
      configurator.openPreferred(...pair);
      byId("verdict").focus();
    },
    changed: () => remember(false),
    current: isCurrent,
  });
  batch.startBatch(library, { openLine, failed: configurator.moduleFailed });
  network.startNetwork(library, { openLine });
  // Escape stops a running batch or network report, or else closes the
  // detail it is in (or the view's last one open).
  document.addEventListener("keydown", (event) => {
    if (event.key !== "Escape") return;
    if (batch.batchRunning()) {
      batch.endBatch("cancelled");
      return;
    }
    if (network.networkRunning()) {
      network.stopNetwork();
      return;
    }
    const within = document.activeElement?.closest("details[open]");
    const open = within ?? [...byId(view).querySelectorAll("details[open]")].pop();
    if (!open) return;
    open.open = false;
    open.querySelector("summary").focus();
  });
  const showOnline = () => { byId("offline").hidden = navigator.onLine; };
  window.addEventListener("online", showOnline);
  window.addEventListener("offline", showOnline);
  showOnline();
  for (const name of VIEWS) byId(`show-${name}`).addEventListener("click", () => showView(name));
  window.addEventListener("popstate", restore);
  byId("status").hidden = true;
  restore();
  // For the page's tests: the page has started.
  window.tfoReady = true;
}

start();
if ("serviceWorker" in navigator && location.protocol.startsWith("http")) {
  navigator.serviceWorker.register("sw.js").catch(() => {});
}
