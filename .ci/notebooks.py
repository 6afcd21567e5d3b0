#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""notebooks.py: each examples/*.ipynb, which holds no outputs, executed
from examples/ by nbclient with the module of the build (build/python), as
a reader would run it; a cell that fails fails this."""
import os
import pathlib
import sys

import nbclient
import nbformat

root = pathlib.Path(__file__).resolve().parent.parent
os.environ["PYDEVD_DISABLE_FILE_VALIDATION"] = "1"  # the kernel's debugger, unused here
os.environ["PYTHONPATH"] = f"{root / 'build/python'}:{os.environ.get('PYTHONPATH', '')}"
notebooks = sorted((root / "examples").glob("*.ipynb"))
if not notebooks:
    sys.exit("no notebook in examples/")
for path in notebooks:
    notebook = nbformat.read(path, as_version=4)
    stored = [cell for cell in notebook.cells
              if cell.cell_type == "code" and (cell.outputs or cell.execution_count)]
    if stored:
        sys.exit(f"{path.name}: {len(stored)} cells keep outputs; clear them before committing")
    nbclient.NotebookClient(notebook, timeout=120, kernel_name="python3",
                            resources={"metadata": {"path": str(path.parent)}}).execute()
    shown = sum(len(cell.outputs) for cell in notebook.cells if cell.cell_type == "code")
    print(f"{path.name}: {len(notebook.cells)} cells executed, {shown} outputs")
