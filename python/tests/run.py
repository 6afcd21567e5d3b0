# SPDX-License-Identifier: Apache-2.0
"""run.py MODULE ARGS...: runs `python -m MODULE ARGS...`, or exits with 77
(skipped) where the module is not installed."""
import importlib.util
import runpy
import sys

module = sys.argv[1]
if importlib.util.find_spec(module.split(".")[0]) is None:
    print(f"{module} is not installed (Debian: python3-pytest, python3-mypy): skipped")
    sys.exit(77)
sys.argv = [module] + sys.argv[2:]
runpy.run_module(module, run_name="__main__", alter_sys=True)
