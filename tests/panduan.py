#!/usr/bin/env python3
"""The Windows guide's example screens against the programs themselves.

Every example screen in the guide (lines indented by four blanks, from a
first prompt down to the pause's line) names its answers after the prompts.
Each is typed into the real program on a pseudo-terminal, after its prompt
and echoed as a console echoes it, and the screen the program leaves up to
its pause must be the example, line for line. The guide must also be plain
ASCII, so any Notepad shows it as written.

Usage: panduan.py GUIDE HITUNG_BALOK NILAI_MAHASISWA
"""

import os
import pty
import select
import sys
import time

PROMPTS = {
    "hitung_balok": ["Masukkan panjang = ", "Masukkan lebar   = ", "Masukkan tinggi  = "],
    "nilai_mahasiswa": ["Masukkan NIM : ", "Masukkan Nama : ", "Masukkan Nilai : "],
}
# What Windows' PAUSE shows, in English and in Indonesian Windows.
WINDOWS_PAUSE = ["Press any key to continue . . .", "Tekan sembarang tombol untuk melanjutkan . . ."]
# What the programs' own pause shows off Windows.
PAUSE = "Tekan sembarang tombol untuk melanjutkan . . . "
INDENT = "    "


def example_screens(lines):
    """(program, line number, screen lines) for every example in the guide."""
    screens = []
    first_prompts = {prompts[0]: name for name, prompts in PROMPTS.items()}
    number = 0
    while number < len(lines):
        line = lines[number]
        program = next((name for prompt, name in first_prompts.items() if line.startswith(INDENT + prompt)), None)
        if program is None:
            number += 1
            continue
        start = number
        screen = []
        while number < len(lines) and (lines[number] == "" or lines[number].startswith(INDENT)):
            screen.append(lines[number][len(INDENT):])
            number += 1
            if screen[-1] in WINDOWS_PAUSE:
                break
        if not screen or screen[-1] not in WINDOWS_PAUSE:
            raise SystemExit(f"line {start + 1}: an example screen must end with the pause's line")
        screens.append((program, start + 1, screen))
    return screens


def answers(program, screen):
    """The answer typed after each prompt, as the example shows it."""
    found = []
    rest = iter(screen)
    for prompt in PROMPTS[program]:
        line = next((line for line in rest if line.startswith(prompt)), None)
        if line is None:
            raise SystemExit(f"the {program} example has no line for the prompt {prompt!r}")
        found.append(line[len(prompt):])
    return found


class Terminal:
    def __init__(self, program):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execv(program, [program])
        self.raw = b""

    def wait_for(self, text, seconds=10):
        wanted = text.encode("latin-1")
        end = time.monotonic() + seconds
        while wanted not in self.raw and time.monotonic() < end:
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if ready:
                try:
                    data = os.read(self.fd, 4096)
                except OSError:
                    break
                if not data:
                    break
                self.raw += data
        return wanted in self.raw

    def type(self, keys):
        os.write(self.fd, keys.encode("latin-1"))

    def exit_status(self):
        _, status = os.waitpid(self.pid, 0)
        os.close(self.fd)
        return os.waitstatus_to_exitcode(status)


def run(program_file, program, screen):
    """What is wrong with the example, or nothing."""
    terminal = Terminal(program_file)
    shown = ""
    for prompt, answer in zip(PROMPTS[program], answers(program, screen)):
        if not terminal.wait_for(shown + prompt):
            terminal.type("\x03")
            return f"the prompt {prompt!r} did not appear"
        terminal.type(answer + "\r")
        shown += prompt + answer + "\r\n"
    if not terminal.wait_for(PAUSE):
        terminal.type("\x03")
        return "the pause did not come"
    terminal.type("x")
    status = terminal.exit_status()
    got = terminal.raw.decode("latin-1").replace("\r\n", "\n").split("\n")
    want = screen[:-1] + [PAUSE]
    if [line.rstrip() for line in got] != [line.rstrip() for line in want]:
        return "the screen differs:\n" + "\n".join(
            f"  {'ok' if g.rstrip() == w.rstrip() else '!='} guide {w!r} program {g!r}"
            for g, w in zip(got + [""] * len(want), want + [""] * len(got))
            if g or w
        )
    if status != 0:
        return f"exit status {status}, not 0"
    return None


def main():
    guide, *programs = sys.argv[1:]
    with open(guide, "rb") as file:
        data = file.read()
    if any(byte > 0x7E or (byte < 0x20 and byte != 0x0A) for byte in data):
        print(f"{guide}: not plain ASCII text with line ends")
        return 1
    screens = example_screens(data.decode("ascii").split("\n"))
    files = dict(zip(PROMPTS, programs))
    failed = 0
    for program in PROMPTS:
        if not any(name == program for name, _, _ in screens):
            print(f"{guide}: no example screen for {program}")
            failed += 1
    for program, line, screen in screens:
        problem = run(files[program], program, screen)
        print(f"{guide}:{line}: {program}: {problem or 'ok'}")
        failed += problem is not None
    print(f"{len(screens)} example screens, {failed} problems")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
