# SPDX-License-Identifier: Apache-2.0
"""The build backend of the Python module tfo (PEP 517), in the tree so that
`pip install .` needs nothing from an index: the module is built by the
project's own CMake build for the interpreter that runs pip, and the wheel
is written here, a zip file with its metadata. It needs what the project's
build needs (a C++20 compiler, CMake, Ninja or make) and pybind11's headers
with their CMake package (Debian's pybind11-dev), and no Python package."""
import base64
import hashlib
import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig
import zipfile

root = pathlib.Path(__file__).resolve().parent.parent.parent
PACKAGE = ["__init__.py", "__init__.pyi", "_html.py", "_types.py", "py.typed"]
# Package data from elsewhere in the tree: the page's palette, which the
# notebook's tables draw with.
DATA = {"palette.json": "web/palette.json"}


def _version():
    header = (root / "include/tfo/tfo.h").read_text()
    return ".".join(re.search(rf"#define TFO_VERSION_{part} (\d+)", header).group(1)
                    for part in ("MAJOR", "MINOR", "PATCH"))


def _project():
    """The [project] table's plain fields, read without a TOML parser (the
    interpreter may be older than tomllib)."""
    text = (root / "pyproject.toml").read_text()
    table = text.split("[project]", 1)[1].split("\n[", 1)[0]
    fields = dict(re.findall(r'^(\w[\w-]*) = "([^"]*)"', table, re.M))
    fields["classifiers"] = re.findall(r'^\s+"([^"]+)",$', table, re.M)
    return fields


def _tag():
    """The wheel's tag: this interpreter, its ABI and its platform."""
    interpreter = f"cp{sys.version_info.major}{sys.version_info.minor}"
    abi = interpreter + ("d" if sysconfig.get_config_var("Py_DEBUG") else "")
    platform = sysconfig.get_platform().replace("-", "_").replace(".", "_")
    return f"{interpreter}-{abi}-{platform}"


def _metadata():
    project = _project()
    lines = ["Metadata-Version: 2.1", f"Name: {project['name']}", f"Version: {_version()}",
             f"Summary: {project['description']}", "License: Apache-2.0",
             f"Requires-Python: {project['requires-python']}",
             *(f"Classifier: {c}" for c in project["classifiers"]),
             "Description-Content-Type: text/markdown", ""]
    return "\n".join(lines) + "\n" + (root / project["readme"]).read_text()


def _build_module(where):
    """The native part, _tfo, built by CMake for this interpreter, into where."""
    # A build of its own for each interpreter (two may share a tag).
    which = hashlib.sha256(sys.executable.encode()).hexdigest()[:8]
    build = root / "build-python" / f"{_tag()}-{which}"
    generator = ["-G", "Ninja"] if shutil.which("ninja") else []
    configure = ["cmake", "-S", str(root), "-B", str(build), *generator,
                 "-DCMAKE_BUILD_TYPE=Release", "-DTFO_TESTS=OFF", "-DTFO_PYTHON=ON",
                 "-DTFO_LINE_EDITING=OFF", f"-DPython_EXECUTABLE={sys.executable}"]
    for step in (configure, ["cmake", "--build", str(build), "--target", "tfo_python",
                             "--parallel", str(os.cpu_count() or 1)]):
        # CMake's output goes to standard error: pip shows it when a build fails.
        if subprocess.run(step, stdout=sys.stderr).returncode != 0:
            sys.exit(f"tfo: {' '.join(step[:2])} failed; the module needs a C++20 compiler, CMake "
                     "and pybind11's headers with their CMake package (Debian: g++ cmake "
                     "pybind11-dev, and python3-dev for Debian's own interpreter)")
    native = sorted((build / "python/tfo").glob("_tfo*" + (sysconfig.get_config_var("EXT_SUFFIX")
                                                            or ".so")))
    if not native:
        sys.exit(f"tfo: the build made no module in {build / 'python/tfo'}")
    shutil.copy2(native[0], where / native[0].name)


def _write_wheel(directory, files):
    """A wheel of the files (name in the wheel: bytes), with its RECORD."""
    name = f"tfo-{_version()}-{_tag()}.whl"
    info = f"tfo-{_version()}.dist-info"
    files = dict(files)
    files[f"{info}/METADATA"] = _metadata().encode()
    files[f"{info}/WHEEL"] = (f"Wheel-Version: 1.0\nGenerator: tfo_build\nRoot-Is-Purelib: false\n"
                              f"Tag: {_tag()}\n").encode()
    files[f"{info}/LICENSE"] = (root / "LICENSE").read_bytes()
    record = []
    for path, data in files.items():
        digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        record.append(f"{path},sha256={digest},{len(data)}")
    record.append(f"{info}/RECORD,,")
    files[f"{info}/RECORD"] = ("\n".join(record) + "\n").encode()
    with zipfile.ZipFile(pathlib.Path(directory) / name, "w", zipfile.ZIP_DEFLATED) as wheel:
        for path, data in files.items():
            entry = zipfile.ZipInfo(path, date_time=(2020, 1, 1, 0, 0, 0))
            entry.external_attr = (0o755 if path.endswith(".so") else 0o644) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            wheel.writestr(entry, data)
    return name


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    staging = pathlib.Path(wheel_directory) / ".tfo-native"
    staging.mkdir(parents=True, exist_ok=True)
    try:
        _build_module(staging)
        files = {f"tfo/{name}": (root / "python/tfo" / name).read_bytes() for name in PACKAGE}
        files.update({f"tfo/{name}": (root / source).read_bytes() for name, source in DATA.items()})
        for native in staging.iterdir():
            files[f"tfo/{native.name}"] = native.read_bytes()
        return _write_wheel(wheel_directory, files)
    finally:
        shutil.rmtree(staging, ignore_errors=True)


def build_sdist(sdist_directory, config_settings=None):
    """The tree as git holds it, as a tarball."""
    name = f"tfo-{_version()}"
    target = pathlib.Path(sdist_directory) / f"{name}.tar.gz"
    subprocess.run(["git", "-C", str(root), "archive", "--format=tar.gz", f"--prefix={name}/",
                    "-o", str(target), "HEAD"], check=True)
    return target.name
