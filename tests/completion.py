#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""completion.py BASH_SCRIPT ZSH_SCRIPT: the completions as a person gets them,
typing in an interactive bash with bash-completion, and in zsh with compinit,
under a pseudo-terminal: each case types the start of a command line and a
completion key, and reads back the line as the shell then holds it. Exits 77
(skipped) when bash-completion is not installed."""
import os
import pty
import select
import shutil
import sys
import tempfile
import time

bash_script, zsh_script = (os.path.abspath(a) for a in sys.argv[1:3])
bash_completion = "/usr/share/bash-completion/bash_completion"
if not os.path.exists(bash_completion):
    print("bash-completion is not installed")
    sys.exit(77)

TAB, ALL = b"\t", b"\x1b*"  # complete; insert every completion (bash)
# Typed text, key, the line the shell holds then (trailing blanks ignored;
# bash inserts every completion in its sorted order).
bash_cases = [
    (b"tfo --for", TAB, "tfo --format="),
    (b"tfo --format=", ALL, "tfo --format=csv json text"),
    (b"tfo --format=j", TAB, "tfo --format=json"),
    (b"tfo --format ", ALL, "tfo --format csv json text"),
    (b"tfo --input-format=c", TAB, "tfo --input-format=csv"),
    (b"tfo --list=GSM_E", TAB, "tfo --list=GSM_EFR"),
    (b"tfo --list=", ALL, "tfo --list=FR_AMR FR_AMR-WB GSM_EFR GSM_FR GSM_HR HR_AMR OFR_AMR-WB "
     "OHR_AMR OHR_AMR-WB UMTS_AMR UMTS_AMR-WB UMTS_AMR_2"),
    (b"tfo --list UMTS_AMR-", TAB, "tfo --list UMTS_AMR-WB"),
    (b"tfo --matrix FR_AMR OHR", ALL, "tfo --matrix FR_AMR OHR_AMR OHR_AMR-WB"),
    (b"tfo --matrix=HR", TAB, "tfo --matrix=HR_AMR"),
    (b"tfo --suggest=", ALL, "tfo --suggest=both distant local"),
    (b"tfo --suggest=d", TAB, "tfo --suggest=distant"),
    (b"tfo --fail-on=refused,no", TAB, "tfo --fail-on=refused,not_possible"),
    (b"tfo --li", ALL, "tfo --limit= --line= --list"),
    (b"tfo-explain --no", TAB, "tfo-explain --no-history"),
    (b"tfo --batch ca", TAB, "tfo --batch cases.txt"),
    (b"tfo --suggest fo", TAB, "tfo --suggest folder/"),
]
zsh_cases = [
    (b"tfo --for", TAB, "tfo --format="),
    (b"tfo --format=j", TAB, "tfo --format=json"),
    (b"tfo --format c", TAB, "tfo --format csv"),
    (b"tfo --input-format=j", TAB, "tfo --input-format=json"),
    (b"tfo --list=GSM_E", TAB, "tfo --list=GSM_EFR"),
    (b"tfo --matrix FR_AMR UMTS_AMR-", TAB, "tfo --matrix FR_AMR UMTS_AMR-WB"),
    (b"tfo --suggest=d", TAB, "tfo --suggest=distant"),
    # zsh adds the comma that a next kind needs, and takes it back at a blank
    (b"tfo --fail-on=refused,no", TAB, "tfo --fail-on=refused,not_possible,"),
    (b"tfo-explain --no", TAB, "tfo-explain --no-history"),
    (b"tfo --batch ca", TAB, "tfo --batch cases.txt"),
]

failures = []


class Shell:
    def __init__(self, argv, setup, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execve(argv[0], argv, env)
        self.seen = b""
        for line in setup:
            self.run(line)

    def read_until(self, text, count, timeout=10):
        end = time.time() + timeout
        while self.seen.count(text) < count:
            ready, _, _ = select.select([self.fd], [], [], max(0, end - time.time()))
            if not ready:
                return False
            try:
                self.seen += os.read(self.fd, 65536)
            except OSError:
                return False
        return True

    def run(self, command):
        """A command, and waits until its marker comes back."""
        marker = f"DONE{self.seen.count(b'DONE') + 1}"
        os.write(self.fd, command.encode() + f"; echo {marker[:4]}''{marker[4:]}\r".encode())
        if not self.read_until(marker.encode() + b"\r\n", 1):
            failures.append(f"the shell did not run {command!r}: {self.seen[-300:]!r}")

    def line_after(self, typed, key):
        """Types the text and the key, then shows the line the shell holds."""
        count = self.seen.count(b"LINE<") + 1
        os.write(self.fd, typed)
        time.sleep(0.05)
        os.write(self.fd, key)
        time.sleep(0.3)
        os.write(self.fd, b"\x18p")  # Ctrl-X p: print the line
        if not self.read_until(b">ENIL", count):
            return None
        shown = self.seen.split(b"LINE<")[count].split(b">ENIL")[0]
        os.write(self.fd, b"\x05\x15")  # Ctrl-E Ctrl-U: clear it for the next case
        time.sleep(0.05)
        return shown.decode(errors="replace")


def check(shell_name, shell, cases):
    for typed, key, want in cases:
        got = shell.line_after(typed, key)
        if got is None or got.rstrip() != want:
            failures.append(f"{shell_name}: {typed.decode()!r} + {key!r} gave {got!r}, not {want!r}")


work = tempfile.mkdtemp()
os.chdir(work)
open("cases.txt", "w").close()
os.mkdir("folder")
env = {"PATH": "/usr/bin:/bin", "HOME": work, "TERM": "dumb", "INPUTRC": "/dev/null", "PS1": "$ "}

bash = Shell(["/bin/bash", "--norc", "--noprofile", "-i"], [
    f"source {bash_completion}",
    f"source {bash_script}",
    "bind 'set bell-style none'",
    """bind -x '"\\C-xp": printf "%s<%s>%s\\n" LINE "$READLINE_LINE" ENIL'""",
], env)
check("bash", bash, bash_cases)
os.kill(bash.pid, 9)

zsh = shutil.which("zsh")
if zsh is None:
    print("zsh is not installed: its completion is not tested")
else:
    functions = os.path.join(work, "functions")
    os.mkdir(functions)
    shutil.copy(zsh_script, os.path.join(functions, "_tfo"))
    shell = Shell([zsh, "-f", "-i"], [
        f"fpath=({functions} $fpath); autoload -Uz compinit; compinit -u -D",
        "unsetopt beep; PROMPT='$ '",
        "show-line() { printf '%s<%s>%s' LINE \"$BUFFER\" ENIL >/dev/tty }; zle -N show-line; bindkey '^Xp' show-line",
    ], env)
    check("zsh", shell, zsh_cases)
    os.kill(shell.pid, 9)

shutil.rmtree(work)
for failure in failures:
    print("FAIL:", failure)
print(f"{len(failures)} failures" if failures else "completion offers what it should, in bash and zsh")
sys.exit(1 if failures else 0)
