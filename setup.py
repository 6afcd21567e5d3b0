# SPDX-License-Identifier: Apache-2.0
"""The native part of the Python module, tfo._tfo: the module's binding and
the library's sources (its layers up to the console, as CMakeLists.txt builds
them), compiled as C++20. pybind11's headers come from its Python package when
the interpreter has it, else from the system (Debian's pybind11-dev)."""
import os
import re
import sysconfig
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

root = Path(__file__).resolve().parent
os.chdir(root)  # setuptools wants the sources relative to here

# The sources are CMakeLists.txt's own list, so that the two builds cannot differ.
listed = re.search(r"set\(TFO_SOURCES(.*?)\)", (root / "CMakeLists.txt").read_text(), re.S)
sources = ["python/tfo_module.cpp", "python/frames.cpp", *listed.group(1).split()]

header = (root / "include/tfo/tfo.h").read_text()
version = ".".join(re.search(rf"#define TFO_VERSION_{part} (\d+)", header).group(1)
                   for part in ("MAJOR", "MINOR", "PATCH"))


def pybind11_includes():
    try:
        import pybind11
        return [pybind11.get_include()]
    except ImportError:
        return []  # the system's, in /usr/include beside the compiler's own


class ParallelBuild(build_ext):
    """Compiles the sources on every core, each once."""

    def build_extension(self, ext):
        compiler = self.compiler
        serial = compiler.compile

        def compile_in_parallel(sources, **kwargs):
            with ThreadPoolExecutor(os.cpu_count() or 1) as pool:
                parts = pool.map(lambda source: serial([source], **kwargs), sources)
                return [obj for objs in parts for obj in objs]

        compiler.compile = compile_in_parallel
        try:
            super().build_extension(ext)
        finally:
            compiler.compile = serial


native = Extension(
    "tfo._tfo",
    sources=sources,
    include_dirs=["include", "src", *pybind11_includes(), sysconfig.get_paths()["include"]],
    language="c++",
    extra_compile_args=["-std=c++20", "-O2", "-fvisibility=hidden"],
)

setup(version=version, ext_modules=[native], cmdclass={"build_ext": ParallelBuild})
