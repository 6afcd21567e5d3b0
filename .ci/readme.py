#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""readme.py: every command of the README and of the guides it lists, run in
the README's order of them as a newcomer types them, so that none can go
stale: each line of a ```sh block (the page's server started in the
background and probed, a venv install run in a copy of the tree), each
```console block's commands with what they print compared to what it shows,
the example session fed the lines typed in it and compared with what it
shows, the ```cpp and ```cmake blocks built against the installation the
library guide makes (and the ```c blocks as C99, each followed by a ```text
block of what it prints), and the ```pycon blocks run as doctests against it."""
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

root = pathlib.Path(__file__).resolve().parent.parent
readme = (root / "README.md").read_text()
# The README, then each guide in the order of its map of them.
guides = ["README.md", *dict.fromkeys(re.findall(r"^\| \[[^]]*\]\((doc/[\w-]+\.md)\)", readme, re.M))]
if len(guides) < 2:
    print("README: no map of the guides")
    sys.exit(1)
PROMPT = "Your input, please; (e=exit h=help ;=comment):\n\n"
INSTALLED = "/tmp/tfo-install"


document = "README.md"


def fail(why):
    print(f"{document}:", why)
    sys.exit(1)


def commands(block):
    """The commands of a block: lines joined where one ends in && | || or \\."""
    joined, current = [], ""
    for line in block.splitlines():
        if not current and (not line.strip() or line.lstrip().startswith("#")):
            continue
        current += (" " if current else "") + line.strip().removesuffix("\\")
        if not re.search(r"(&&|\|\||\||\\)$", line.strip()):
            joined.append(current)
            current = ""
    return joined


def run(command, cwd=root, environment=None, where="", log=None):
    """A command, its time said after it; log, a file, takes its output."""
    print("$", command, *([where] if where else []), file=log or sys.stdout, flush=True)
    environment = dict(environment or os.environ)
    if "dpkg-buildpackage" in command:
        environment.pop("CXXFLAGS", None)  # the packages take Debian's own build flags
        # Built, and tested, on every core.
        environment.setdefault("DEB_BUILD_OPTIONS", f"parallel={os.cpu_count() or 1}")
    if "web/build.sh" in command:  # emscripten's compilers go without the compiler cache
        environment.pop("CMAKE_CXX_COMPILER_LAUNCHER", None)
        environment.pop("CMAKE_C_COMPILER_LAUNCHER", None)
    start = time.time()
    if subprocess.run(["bash", "-eo", "pipefail", "-c", command], cwd=cwd, env=environment,
                      stdin=subprocess.DEVNULL, stdout=log, stderr=log and subprocess.STDOUT,
                      timeout=1800).returncode != 0:
        fail(f"this command failed: {command}")
    print(f"  ({time.time() - start:.0f} s)", file=log or sys.stdout, flush=True)


# Commands that need only what the README's first commands built and whose
# results no later command reads (the packages, the page, the sanitizers,
# valgrind, the fuzzers, the benchmarks): each runs beside the commands
# after it, its output shown when it ends; all have ended before the
# examples are built against the installation.
BESIDE = ("dpkg-buildpackage", "build-asan", "TFO_WRAPPER=", "build-fuzz", "build-bench",
          "bench/batch.sh", "bench/network.sh", "serve.mjs")
beside = []


def run_beside(command, work):
    """work(log) in a thread of its own, with its output in a file."""
    record = {"command": command, "log": tempfile.TemporaryFile("w+")}

    def body():
        start = time.time()
        try:
            work(record["log"])
        except BaseException as why:  # fail() ends the work with SystemExit
            record["failed"] = f"{why!r}"
        record["seconds"] = time.time() - start

    print("$", command, "(beside what follows)", flush=True)
    record["thread"] = threading.Thread(target=body)
    record["thread"].start()
    beside.append(record)


def join_beside():
    failed = []
    for record in beside:
        record["thread"].join()
        record["log"].seek(0)
        print(f"== beside: {record['command']}")
        sys.stdout.write(record["log"].read())
        print(f"== beside: {record['seconds']:.0f} s, "
              f"{'failed' if 'failed' in record else 'passed'}: {record['command']}", flush=True)
        if "failed" in record:
            failed.append(record["command"])
    if failed:
        fail(f"these commands failed: {failed}")


def run_in_copy(block):
    """A block that installs into a venv from the root: run in a copy of what
    git holds, so that the tree stays clean, with the distribution's
    interpreter first on the path."""
    work = pathlib.Path(tempfile.mkdtemp())
    subprocess.run(f"git archive HEAD | tar -x -C {work}", shell=True, cwd=root, check=True)
    environment = dict(os.environ, PATH=f"/usr/bin:/bin:{os.environ['PATH']}")
    for command in commands(block):
        run(command, work, environment, f"(in a copy of the tree, {work})")


def serve(command, log=None):
    """The build, then the server in the background, probed, then stopped."""
    build, server = command.rsplit("&&", 1)
    run(build, log=log)
    print("$", server.strip(), "&", file=log or sys.stdout, flush=True)
    process = subprocess.Popen(server.split(), cwd=root, stdout=log, stderr=log)
    try:
        port = server.split()[-1]
        for _ in range(50):
            try:
                page = urllib.request.urlopen(f"http://127.0.0.1:{port}/", timeout=2).read()
                if b"<html" not in page:
                    fail("the page's server does not serve the page")
                return
            except OSError:
                time.sleep(0.2)
        fail("the page's server does not answer")
    finally:
        process.terminate()
        process.wait()


def session(transcript):
    """The example session: its typed lines given to the program, and what
    the screen shows then (tabs at every 8 columns, no bells, no blanks at
    line ends) equal to the transcript."""
    lines = transcript.splitlines()
    program = lines[0].removeprefix("$ ")
    typed = [lines[i + 2] for i, line in enumerate(lines)
             if line == PROMPT.splitlines()[0] and i + 2 < len(lines) and lines[i + 1] == ""]
    result = subprocess.run([str(root / program)], input="\n".join(typed) + "\n", text=True,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=root)
    parts = result.stdout.split(PROMPT)
    screen = parts[0]
    for line, part in zip(typed + [""], parts[1:]):
        screen += PROMPT + line + "\n" + part
    shown = shown_text(screen)
    expected = [line.rstrip() for line in lines[1:-1]]
    if shown != expected:
        for number, (a, b) in enumerate(zip(shown, expected)):
            if a != b:
                fail(f"the example session differs at its line {number + 2}: {a!r}, not {b!r}")
        fail("the example session has another length than the program's output")
    print("$", program, "(the example session:", len(typed), "typed lines, as shown)")


def shown_text(text):
    """Text as a screen shows it: tabs at every 8 columns, no bells, no blanks
    at line ends."""
    return [line.expandtabs(8).replace("\a", "").rstrip() for line in text.splitlines()]


def console(block):
    """A block of commands, each after "$ ", each followed by what it prints
    on both streams: run, and what they print compared with it."""
    for part in re.split(r"^\$ ", block, flags=re.M)[1:]:
        command, _, expected = part.partition("\n")
        print("$", command, "(its output as shown)", flush=True)
        result = subprocess.run(["bash", "-c", command], cwd=root, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                errors="replace", timeout=600)
        shown, wanted = shown_text(result.stdout), [line.rstrip() for line in expected.splitlines()]
        if shown != wanted:
            for number, (a, b) in enumerate(zip(shown, wanted)):
                if a != b:
                    fail(f"{command}: its output differs at its line {number + 1}: {a!r}, not {b!r}")
            fail(f"{command}: {len(shown)} lines of output, not the {len(wanted)} shown")


def build_code(cpp, cmake):
    """Each ```cpp block compiled with pkg-config against the installation and
    run; the ```cmake block builds the last one with find_package."""
    environment = dict(os.environ, PKG_CONFIG_PATH=f"{INSTALLED}/lib/pkgconfig")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "tfo"], env=environment,
                           capture_output=True, text=True, check=True).stdout.split()
    work = pathlib.Path(tempfile.mkdtemp())
    for number, code in enumerate(cpp):
        source = work / f"example{number}.cpp"
        source.write_text(code)
        program = work / f"example{number}"
        if subprocess.run(["g++", "-Wall", "-Wextra", "-Werror", str(source), "-o", str(program),
                           *flags]).returncode != 0 or subprocess.run([str(program)]).returncode != 0:
            fail(f"the C++ example {number + 1} does not build and run")
        print("built and ran the C++ example", number + 1)
    for text in cmake:
        project = work / "cmake"
        project.mkdir()
        (project / "CMakeLists.txt").write_text(text)
        (project / "main.cpp").write_text(cpp[-1])
        for step in (["cmake", "-S", str(project), "-B", str(project / "build"), "-G", "Ninja",
                      f"-DCMAKE_PREFIX_PATH={INSTALLED}"], ["cmake", "--build", str(project / "build")]):
            if subprocess.run(step, stdout=subprocess.DEVNULL).returncode != 0:
                fail("the CMake example does not build")
        output = subprocess.run([str(project / "build" / "decide_pair")], capture_output=True).stdout
        if output != (root / "examples/consumer/expected.txt").read_bytes():
            fail("the CMake example prints something else")
        print("built and ran the CMake example")


def build_c(blocks):
    """Each ```c block compiled as C99 with pkg-config against the installed
    C interface and run; what it prints equal to the ```text block after it."""
    environment = dict(os.environ, PKG_CONFIG_PATH=f"{INSTALLED}/lib/pkgconfig")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "tfo-c"], env=environment,
                           capture_output=True, text=True, check=True).stdout.split()
    work = pathlib.Path(tempfile.mkdtemp())
    for number, (code, shown) in enumerate(blocks):
        source, program = work / f"example{number}.c", work / f"example{number}"
        source.write_text(code)
        if subprocess.run(["cc", "-std=c99", "-Wall", "-Wextra", "-Wpedantic", "-Werror",
                           str(source), "-o", str(program), *flags,
                           f"-Wl,-rpath,{INSTALLED}/lib"]).returncode != 0:
            fail(f"the C example {number + 1} does not build")
        result = subprocess.run([str(program)], capture_output=True, text=True)
        if result.returncode != 0 or result.stdout != shown:
            fail(f"the C example {number + 1} prints {result.stdout!r}, not {shown!r}")
        print("built and ran the C example", number + 1, "as shown")


def python_session(blocks):
    """Each ```pycon block run as a doctest, against the installed module,
    with the distribution's interpreter (where its pandas is)."""
    environment = dict(os.environ, PYTHONPATH=f"{INSTALLED}/lib/python3/dist-packages")
    work = pathlib.Path(tempfile.mkdtemp())
    for number, block in enumerate(blocks):
        session = work / f"session{number}.txt"
        session.write_text(block)
        if subprocess.run(["/usr/bin/python3", "-m", "doctest", str(session)], cwd=root,
                          env=environment).returncode != 0:
            fail(f"the Python session {number + 1} gives something else")
        print("ran the Python session", number + 1, "as shown")


# --shown: only the outputs shown, against the tool already built (quick, and
# installs nothing).
shown_only = sys.argv[1:] == ["--shown"]
cpp, cmake, pycon, c = [], [], [], []
for document in guides:
    print("==", document, flush=True)
    text = (root / document).read_text()
    for language, block in re.findall(r"^```(\w*)\n(.*?)^```", text, re.S | re.M):
        if shown_only and language not in ("console", ""):
            continue
        if language == "sh" and "python3 -m venv" in block:
            run_in_copy(block)
        elif language == "sh":
            for command in commands(block):
                work = (lambda log, c=command: serve(c, log=log)) if "serve.mjs" in command \
                    else (lambda log, c=command: run(c, log=log))
                if any(part in command for part in BESIDE):
                    run_beside(command, work)
                else:
                    work(None)
        elif language == "console":
            console(block)
        elif language == "" and block.startswith("$ build/tfo\n"):
            session(block)
        elif language == "cpp":
            cpp.append(block)
        elif language == "cmake":
            cmake.append(block)
        elif language == "pycon":
            pycon.append(block)
        elif language == "c":
            c.append([block, None])
        elif language == "text" and c and c[-1][1] is None:
            c[-1][1] = block
document = "the guides"
if shown_only:
    sys.exit(0)
join_beside()
build_code(cpp, cmake)
build_c(c)
python_session(pycon)
print("README and guides: every command ran as it says")
