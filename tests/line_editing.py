#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""line_editing.py PROGRAM: the prompt with line editing, under a pseudo-
terminal: a typed pair is decided, the Up arrow recalls it, Tab completes a
codec type (its own spelling first) and after any other word separates items; every byte typed reaches the line as --plain reads it, or the line
is refused; Ctrl-C drops a half-typed line, Ctrl-D ends on a line of its own;
the history is kept line by line (after Ctrl-C and SIGHUP too), readable by
the user alone, read from editline's own format, and a history that is no
regular file of the user's is left alone with one warning."""
import os
import pty
import re
import resource
import select
import signal
import stat
import subprocess
import sys
import tempfile
import termios
import time

program = sys.argv[1]
home = tempfile.mkdtemp()
failures = []


def start(*arguments):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(HOME=home, TERM="xterm")
        os.execv(program, [program, *arguments])
    return pid, fd


class Screen:
    def __init__(self, fd):
        self.fd, self.seen = fd, b""

    def wait_for(self, text, count=1, timeout=10):
        end = time.time() + timeout
        while self.seen.count(text) < count:
            ready, _, _ = select.select([self.fd], [], [], max(0, end - time.time()))
            if not ready:
                failures.append(f"waited in vain for {text!r} (x{count}); the screen shows {self.seen[-400:]!r}")
                return False
            try:
                self.seen += os.read(self.fd, 4096)
            except OSError:
                failures.append(f"the program ended before {text!r}")
                return False
        return True

    def type(self, keys):
        os.write(self.fd, keys)

    def type_edited(self, keys, timeout=10):
        """Types once the editor holds the terminal: keys typed before it has
        left canonical mode would be echoed by the terminal itself."""
        end = time.time() + timeout
        while termios.tcgetattr(self.fd)[3] & termios.ICANON:
            if time.time() > end:
                failures.append(f"the editor never took the terminal before {keys!r}")
                break
            time.sleep(0.005)
        self.type(keys)


prompt = b"Your input, please;"
pid, fd = start()
screen = Screen(fd)
screen.wait_for(prompt)
screen.type_edited(b"FR_AMR 1 FR_AMR 1\r")
screen.wait_for(b"Immediate TFO on iACS; no further optimisation")
screen.wait_for(prompt, 2)
screen.type_edited(b"\x1b[A\r")  # the Up arrow brings the pair back
screen.wait_for(b"Immediate TFO on iACS; no further optimisation", 2)
screen.wait_for(prompt, 3)
screen.type_edited(b"UMTS_A\t 11 UMTS_AMR_2 13\r")  # Tab completes UMTS_AMR
screen.wait_for(b"Both sides can adapt")
screen.wait_for(prompt, 4)
screen.type_edited(b"e\r")
screen.wait_for(b"Exiting TFO Morvandelix")
_, status = os.waitpid(pid, 0)
if os.waitstatus_to_exitcode(status) != 0:
    failures.append(f"status {os.waitstatus_to_exitcode(status)}")
if b"not supported by this program" in screen.seen:
    failures.append("the Up arrow or the Tab was taken as text")

history = os.path.join(home, ".tfo_history")
if not os.path.exists(history):
    failures.append("no history file")
else:
    kept = open(history, "rb").read()
    for line in [b"FR_AMR 1 FR_AMR 1", b"UMTS_AMR 11 UMTS_AMR_2 13"]:
        if line.replace(b" ", b"\\040") not in kept and line not in kept:
            failures.append(f"the history lacks {line!r}: {kept!r}")
    if stat.S_IMODE(os.stat(history).st_mode) != 0o600:
        failures.append(f"the history file has mode {oct(os.stat(history).st_mode)}")

if failures:
    print("the screen ended with:", screen.seen[-600:])

# Tab offers the types' own spellings, and another spelling only once the
# text typed fits none of them: the line kept is the line completed.
completions = [
    (b"UMTS_AMR_\t1 HR_AMR 1", "UMTS_AMR_2 1 HR_AMR 1"),
    (b"OFR\t1 OFR_AMR-WB 1", "OFR_AMR-WB 1 OFR_AMR-WB 1"),
    (b"UMTS_AMR_W\t1 FR_AMR-WB 0", "UMTS_AMR_WB 1 FR_AMR-WB 0"),
    (b"GSM_E\t1 GSM_EFR 1", "GSM_EFR 1 GSM_EFR 1"),
    (b"UMTS_AMR\t_2 1 HR_AMR 1", "UMTS_AMR_2 1 HR_AMR 1"),  # UMTS_AMR is a type of its own
    # Tab after a word no type begins with separates items, as piped in
    (b"FR_AMR 12\tHR_AMR 10", "FR_AMR 12\tHR_AMR 10"),
    (b"FR_AMR-WB 1\tOHR_AMR-WB 2\t", "FR_AMR-WB 1\tOHR_AMR-WB 2\t"),
    (b"GSM_EFR 0x03\t1 0x03\t1 n\tHR_AMR 1", "GSM_EFR 0x03\t1 0x03\t1 n\tHR_AMR 1"),
]
for typed, line in completions:
    pid, fd = start()
    screen = Screen(fd)
    screen.wait_for(prompt)
    screen.type_edited(typed + b"\r")
    screen.wait_for(prompt, 2)
    screen.type_edited(b"e\r")
    screen.wait_for(b"Exiting TFO Morvandelix")
    os.waitpid(pid, 0)
    kept = open(history, "rb").read().decode().splitlines() if os.path.exists(history) else []
    if kept[-2:-1] != [line]:
        failures.append(f"{typed!r} with Tab: the line {kept[-2:-1]!r}, not {line!r}")
    if os.path.exists(history):
        os.remove(history)

# --plain: the arrow reaches the program as the bytes it is, and is refused.
if os.path.exists(history):
    os.remove(history)
pid, fd = start("--plain")
screen = Screen(fd)
screen.wait_for(prompt)
screen.type(b"\x1b[A\r")
screen.wait_for(b"not supported by this program")
screen.type(b"e\r")
screen.wait_for(b"Exiting TFO Morvandelix")
os.waitpid(pid, 0)
if os.path.exists(history):
    failures.append("--plain kept a history")

# 'e' typed with a line after it at once: the terminal hands the tool one
# line a read, and what waits after 'e' is input left for --strict.
pid, fd = start("--plain", "--batch", "--strict")
screen = Screen(fd)
screen.type(b"e\rbad\r")
screen.wait_for(b"OK exit now")
_, status = os.waitpid(pid, 0)
if os.waitstatus_to_exitcode(status) != 65 or b"'e' ends the run" not in screen.seen:
    failures.append(f"e typed ahead of a line: status {status}, {screen.seen[-300:]!r}")

# Input from a pipe never goes through the editor.
result = subprocess.run([program], input=b"\x1b[A\ne\n", capture_output=True, env={"HOME": home})
if b"not supported" not in result.stderr or os.path.exists(history):
    failures.append("piped input went through the line editor")



def session(keys, *arguments, env=None, end=b"e\r", until=b"Exiting TFO Morvandelix",
            file_size=None):
    """Types each of the keys at a prompt of its own; the screen and status.
    With file_size, the files it writes may grow to that size, no further."""
    pid, fd = pty.fork()
    if pid == 0:
        if file_size is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size))
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a write fails instead
        os.environ.update(HOME=home, TERM="xterm", LANG="C.UTF-8")
        os.environ.pop("TFO_HISTORY", None)
        os.environ.update(env or {})
        os.execv(program, [program, *arguments])
    screen = Screen(fd)
    for count, key in enumerate(keys, 1):
        screen.wait_for(prompt, count)
        screen.type_edited(key)
    if end is not None:
        screen.wait_for(prompt, len(keys) + 1)
        screen.type_edited(end)
        screen.wait_for(until)
    _, status = os.waitpid(pid, 0)
    return screen.seen, os.waitstatus_to_exitcode(status)


def on_own_line(seen):
    """The closing banner starts a line of its own (not the line of a ^D)."""
    return re.search(rb"\n={75}\r\nExiting TFO Morvandelix", seen) is not None


def plain_output(line):
    return subprocess.run([program], input=line + b"\ne\n", capture_output=True).stderr


# Every byte typed reaches the line: UTF-8 is read as --plain reads it; a
# byte that is no UTF-8 gets the line refused, with a message, never decided.
for line in (b"FR_AMR 1 FR_AMR\xc3\xa9 2", b"FR_AMR 1 FR_AMR 1 \xc3\xa9t\xc3\xa9"):
    seen, _ = session([line + b"\r"], "--no-history")
    plain = plain_output(line)
    if plain and plain.strip(b"\a").split(b"\n")[0] not in seen:
        failures.append(f"{line!r} with editing is not what --plain gives: {seen[-300:]!r}")
    if not plain and b"==> " not in seen.split(prompt)[-2]:
        failures.append(f"{line!r} with editing was not decided")
seen, _ = session([b"FR_AMR 1 FR_AMR 1 \xe9\r"], "--no-history")
if b"no character of UTF-8" not in seen or b"Immediate TFO" in seen:
    failures.append(f"a Latin-1 byte was not refused with a message: {seen[-300:]!r}")

# Ctrl-C drops the half-typed line and shows the prompt again; Ctrl-D ends on
# a line of its own; both keep the history.
history = os.path.join(home, ".tfo_history")
if os.path.exists(history):
    os.remove(history)
pid, fd = start()
screen = Screen(fd)
screen.wait_for(prompt)
screen.type_edited(b"FR_AMR 1 FR_AMR 1\r")
screen.wait_for(prompt, 2)
screen.type_edited(b"HR_AMR 1 FR_AMR")
screen.wait_for(b"HR_AMR 1 FR_AMR")
screen.type(b"\x03")
screen.wait_for(prompt, 3)
screen.type_edited(b"\x04")
screen.wait_for(b"Exiting TFO Morvandelix")
_, status = os.waitpid(pid, 0)
after = screen.seen.split(b"HR_AMR 1 FR_AMR")[-1]
if os.waitstatus_to_exitcode(status) != 0 or b"not supported" in after or after.count(prompt) != 1:
    failures.append(f"Ctrl-C did not drop the line: status {status}, {after[:300]!r}")
if not on_own_line(screen.seen):
    failures.append(f"Ctrl-D did not end on a line of its own: {screen.seen[-200:]!r}")
if open(history, "rb").read() != b"FR_AMR 1 FR_AMR 1\n":
    failures.append(f"the history after Ctrl-C: {open(history, 'rb').read()!r}")

# A closed terminal (SIGHUP) keeps the lines typed so far.
os.remove(history)
pid, fd = start()
screen = Screen(fd)
screen.wait_for(prompt)
screen.type_edited(b"GSM_FR 1 GSM_FR 1\r")
screen.wait_for(prompt, 2)
os.kill(pid, 1)
os.waitpid(pid, 0)
if open(history, "rb").read() != b"GSM_FR 1 GSM_FR 1\n":
    failures.append(f"the history after SIGHUP: {open(history, 'rb').read()!r}")

# A history that is no regular file of the user's is left alone, with one
# warning, and the tool goes on.
work = tempfile.mkdtemp()
target = os.path.join(work, "target")
open(target, "wb").write(b"untouched\n")
fifo = os.path.join(work, "fifo")
os.mkfifo(fifo)
links = {"link": target, "dangling": os.path.join(work, "nothing"), "zero": "/dev/zero"}
for name, to in links.items():
    os.symlink(to, os.path.join(work, name))
for name in ("link", "dangling", "zero", "fifo"):
    path = os.path.join(work, name)
    seen, status = session([b"FR_AMR 1 FR_AMR 1\r"], env={"TFO_HISTORY": path})
    if seen.count(b"is not used") != 1 or status != 0:
        failures.append(f"a history that is {name}: {seen[:300]!r}, status {status}")
if open(target, "rb").read() != b"untouched\n" or os.path.exists(links["dangling"]):
    failures.append("a linked history's target was touched")
# Its name is shown as every name from outside is: a control character as '?'.
seen, status = session([b"FR_AMR 1 FR_AMR 1\r"],
                       env={"TFO_HISTORY": os.path.join(work, "none", "\x1b[31mh\x07")})
if b"/none/?[31mh? is not used" not in seen or b"\x1b[31m" in seen or status != 0:
    failures.append(f"a history's name with control characters: {seen[:300]!r}, status {status}")

# editline's own format is read into the tool's, and a crafted one (random
# bytes behind its header) is read without a fault.
old = os.path.join(work, "old")
open(old, "wb").write(b"_HiStOrY_V2_\nFR_AMR\\0401\\040FR_AMR\\0401\nGSM_FR\\0401\\040GSM_FR\\0401\n")
seen, status = session([b"\x1b[A\r"], env={"TFO_HISTORY": old})
if b"Immediate TFO\r\n" not in seen and b"Immediate TFO\n" not in seen:
    failures.append(f"the Up arrow did not bring back editline's history: {seen[-300:]!r}")
if open(old, "rb").read() != b"FR_AMR 1 FR_AMR 1\nGSM_FR 1 GSM_FR 1\nGSM_FR 1 GSM_FR 1\ne\n":
    failures.append(f"editline's history was not rewritten: {open(old, 'rb').read()!r}")
crafted = os.path.join(work, "crafted")
random = __import__("random").Random(731)
open(crafted, "wb").write(b"_HiStOrY_V2_\n" + bytes(random.randrange(256) for _ in range(718)))
seen, status = session([b"FR_AMR 1 FR_AMR 1\r"], env={"TFO_HISTORY": crafted})
if status != 0 or b"Immediate TFO" not in seen:
    failures.append(f"a crafted history: status {status}, {seen[-300:]!r}")
os.remove(history)
seen, status = session([b"FR_AMR 1 FR_AMR 1\r"], env={"TFO_HISTORY": ""})
if status != 0 or os.path.exists(history):
    failures.append("an empty TFO_HISTORY kept a history")

# A history of 1,000 lines keeps its last 1,000 after two lines more.
full = os.path.join(work, "full")
open(full, "w").write("".join(f"GSM_FR {i % 16} GSM_FR 1\n" for i in range(1000)))
session([b"FR_AMR 1 FR_AMR 1\r", b"FR_AMR 2 FR_AMR 2\r"], env={"TFO_HISTORY": full})
kept = open(full).read().splitlines()
if len(kept) != 1000 or kept[-3:] != ["FR_AMR 1 FR_AMR 1", "FR_AMR 2 FR_AMR 2", "e"] or \
        kept[0] != "GSM_FR 3 GSM_FR 1":
    failures.append(f"a full history: {len(kept)} lines, ending {kept[-3:]!r}")

# A history over 1 MiB is trimmed to its last 1,000 lines within 1 MiB, not
# switched off; a line over 4 KiB is not kept.
large = os.path.join(work, "large")
open(large, "w").write("".join(f"; {'x' * 1100} {i}\n" for i in range(1000)))
seen, status = session([b"FR_AMR 1 FR_AMR 1\r", b"; " + b"y" * 5000 + b"\r"],
                       env={"TFO_HISTORY": large})
kept = open(large).read().splitlines()
if b"is not used" in seen or status != 0 or os.path.getsize(large) > 1 << 20 or \
        kept[-2:] != ["FR_AMR 1 FR_AMR 1", "e"] or any("y" * 5000 in line for line in kept):
    failures.append(f"a large history: {len(kept)} lines, {os.path.getsize(large)} bytes, "
                    f"ending {[line[:20] for line in kept[-3:]]!r}, {seen[:200]!r}")

# A history in /proc or /sys is no regular file of the user's.
for path in ("/proc/self/mem", "/proc/self/attr/current", "/sys/kernel/mm/transparent_hugepage/enabled"):
    if not os.path.exists(path):
        continue
    seen, status = session([b"FR_AMR 1 FR_AMR 1\r"], env={"TFO_HISTORY": path})
    if seen.count(b"is not used") != 1 or status != 0:
        failures.append(f"a history at {path}: {seen[:300]!r}, status {status}")

# A history that can no longer be written (a full disk) is said once, with
# the write's own error, and keeps whole lines: what a failed write left of
# a line is cut off again.
limited = os.path.join(work, "limited")
open(limited, "w").write("GSM_FR 1 GSM_FR 1\n")
seen, status = session([b"FR_AMR 1 FR_AMR 1\r", b"FR_AMR 2 FR_AMR 2\r"],
                       env={"TFO_HISTORY": limited}, file_size=24)
if seen.count(b"cannot be written: File too large;") != 1 or status != 0 or \
        seen.count(b"Immediate TFO") != 2 or open(limited).read() != "GSM_FR 1 GSM_FR 1\n":
    failures.append(f"a history that cannot be written: status {status}, {seen[-400:]!r}, "
                    f"the file {open(limited, 'rb').read()!r}")

# Under a shell's file-size limit (ulimit -f 1: 1,024 bytes, SIGXFSZ as the
# shell leaves it), the line that crosses it is still decided, the tool is
# not ended by the signal, and the file holds whole lines.
kept = "".join(f"GSM_FR {i % 10} GSM_FR {i % 10}\n" for i in range(57))  # 1,026 bytes
open(limited, "w").write(kept)
pid, fd = pty.fork()
if pid == 0:
    os.environ.update(HOME=home, TERM="xterm", LANG="C.UTF-8", TFO_HISTORY=limited)
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    os.execv("/bin/bash", ["bash", "-c", 'ulimit -f 1 && exec "$0"', program])
screen = Screen(fd)
screen.wait_for(prompt)
screen.type_edited(b"FR_AMR 12 HR_AMR 10\r")
screen.wait_for(b"==> Immediate TFO on iACS; FR-HR Matching")
screen.wait_for(prompt, 2)
screen.type_edited(b"e\r")
screen.wait_for(b"Exiting TFO Morvandelix")
_, status = os.waitpid(pid, 0)
if os.waitstatus_to_exitcode(status) != 0 or screen.seen.count(b"File too large") != 1 or \
        open(limited).read() != kept:
    failures.append(f"under ulimit -f 1: status {os.waitstatus_to_exitcode(status)}, "
                    f"{screen.seen[-300:]!r}, the file ends {open(limited, 'rb').read()[-60:]!r}")

# A last line left without its line end by an earlier run is cut off, so
# that the next line typed does not join it.
open(limited, "w").write("GSM_FR 1 GSM_FR 1\nFR_AM")
seen, status = session([b"FR_AMR 1 FR_AMR 1\r"], env={"TFO_HISTORY": limited})
if open(limited).read() != "GSM_FR 1 GSM_FR 1\nFR_AMR 1 FR_AMR 1\ne\n":
    failures.append(f"a history ending in part of a line: {open(limited, 'rb').read()!r}")

# SIGTERM, SIGHUP and SIGQUIT at the prompt give the terminal back as it was
# (echo on, lines) before the tool ends with the signal.
for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
    pid, fd = start("--no-history")
    screen = Screen(fd)
    screen.wait_for(prompt)
    screen.type_edited(b"FR_AMR")
    screen.wait_for(b"FR_AMR")
    os.kill(pid, number)
    _, status = os.waitpid(pid, 0)
    modes = termios.tcgetattr(fd)[3]
    if not (modes & termios.ECHO and modes & termios.ICANON) or \
            os.waitstatus_to_exitcode(status) != -number:
        failures.append(f"signal {number} at the prompt: status {status}, local modes {modes:#x}")
    os.close(fd)

for failure in failures:
    print("FAIL:", failure)
print(f"{len(failures)} failures" if failures else "line editing works")
sys.exit(1 if failures else 0)
