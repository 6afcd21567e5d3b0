// SPDX-License-Identifier: Apache-2.0
// Opened as a file, the page's modules and WebAssembly cannot load (a
// browser loads modules over HTTP only): say how to serve it instead. A
// classic script, so that it runs where the modules do not.
"use strict";
if (location.protocol === "file:") {
  document.getElementById("status").hidden = true;
  document.getElementById("as-file").hidden = false;
}
