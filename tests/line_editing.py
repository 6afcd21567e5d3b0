#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""line_editing.py PROGRAM: the prompt with line editing, under a pseudo-
terminal: a typed pair is decided, the Up arrow recalls it, Tab completes a
codec type, and the lines are kept in ~/.tfo_history, readable by the user
alone; with --plain, or with standard output not a terminal, there is none."""
import os
import pty
import select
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

# Input from a pipe never goes through the editor.
result = subprocess.run([program], input=b"\x1b[A\ne\n", capture_output=True, env={"HOME": home})
if b"not supported" not in result.stderr or os.path.exists(history):
    failures.append("piped input went through the line editor")

for failure in failures:
    print("FAIL:", failure)
print(f"{len(failures)} failures" if failures else "line editing works")
sys.exit(1 if failures else 0)
