#!/usr/bin/env python3
"""Both .exe files on a console, as a person meets them: each runs under Wine
on a pseudo-terminal, which Wine turns into a real Windows console.

Every prompt must be visible before its answer is typed; the report must
appear; the command interpreter's PAUSE must really wait (the program still
runs a second later); one key must end it with exit status 0.

Usage: konsol_wine.py WINE_LOADER WINE_PREFIX HITUNG_BALOK_EXE NILAI_MAHASISWA_EXE
"""

import os
import pty
import re
import select
import sys
import time

from laporan import PROMPTS, report

# Each program's answers, the report they give, and whether the console
# shows a blank line before it: hitung_balok writes a line end of its own
# after the prompts.
DIALOGUES = {
    "hitung_balok": (["2", "3", "4"], ["2", "3", "4", "52", "24"], "\n"),
    "nilai_mahasiswa": (["12345", "Nama Contoh", "85.5"], ["12345", "Nama Contoh", "85.5", "A"], ""),
}

# Wine draws its console with cursor and erase sequences, and may draw a
# blank as a cursor move to the right.
CURSOR_RIGHT = re.compile(rb"\x1b\[(\d*)C")
OTHER_SEQUENCE = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")


def screen_text(raw):
    text = CURSOR_RIGHT.sub(lambda m: b" " * int(m.group(1) or b"1"), raw)
    text = OTHER_SEQUENCE.sub(b"", text)
    return text.replace(b"\r", b"").decode("latin-1")


class Console:
    def __init__(self, loader, prefix, exe):
        environment = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execve(loader, [loader, exe], environment)
        self.raw = b""
        self.status = None

    def read_for(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if ready:
                try:
                    data = os.read(self.fd, 4096)
                except OSError:
                    return
                if not data:
                    return
                self.raw += data

    def wait_for(self, wanted, seconds=60):
        end = time.monotonic() + seconds
        while wanted not in self.text() and time.monotonic() < end:
            self.read_for(0.1)
        return wanted in self.text()

    def text(self):
        return screen_text(self.raw)

    def type(self, keys):
        os.write(self.fd, keys.encode())

    def running(self):
        if self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid != 0:
                self.status = status
        return self.status is None

    def exit_status(self, seconds=30):
        end = time.monotonic() + seconds
        while self.running() and time.monotonic() < end:
            self.read_for(0.1)
        if self.status is None:
            os.kill(self.pid, 9)
            os.waitpid(self.pid, 0)
            return None
        return os.waitstatus_to_exitcode(self.status)


def check(name, loader, prefix, exe):
    answers, values, line_end = DIALOGUES[name]
    console = Console(loader, prefix, exe)
    problems = []
    shown = ""
    for prompt, answer in zip(PROMPTS[name], answers):
        if not console.wait_for(shown + prompt):
            problems.append(f"prompt {prompt!r} not shown before its answer")
            break
        # Wine sets the console's input modes as the program starts reading;
        # a person, too, types a moment after the prompt appears.
        console.read_for(0.3)
        console.type(answer + "\r")
        shown += prompt + answer + "\n"
    screen = shown + line_end + report(name, values)
    if not problems and not console.wait_for(screen):
        problems.append("the report did not appear")
    if not problems:
        console.read_for(1.0)
        if not console.text().startswith(screen):
            problems.append("the screen differs from the dialogue")
        if not console.running():
            problems.append("PAUSE did not wait for a key")
    console.type("x")
    status = console.exit_status()
    if status != 0:
        problems.append(f"exit status {status}, not 0")
    print(f"{name}: {'ok' if not problems else '; '.join(problems)}")
    if problems:
        print(f"screen:\n{console.text()!r}")
    return not problems


def main():
    loader, prefix, *exes = sys.argv[1:]
    results = [check(name, loader, prefix, exe) for name, exe in zip(DIALOGUES, exes)]
    passed = sum(results)
    print(f"{passed} passed, {len(results) - passed} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
