#!/usr/bin/env python3
"""The Windows guide's example screens and traps against the programs themselves.

Every example screen in the guide (lines indented by four blanks, from a
first prompt down to the pause's line) names its answers after the prompts.
Each is typed into the real program on a pseudo-terminal, after its prompt
and echoed as a console echoes it, and the screen the program leaves up to
its pause must be the example, line for line.

Every trap the guide lists (a bullet of its sections TRAP_SECTIONS) has a
row in the table beside it, which quotes the guide's words: the answers
typed, what the report then shows, and the results those words state.
Each row is typed into the real program, which must reach its pause after
exactly those answers and show those values, and every result the words
state must be one the program shows. A trap without a row, or a row whose
words the guide no longer says, fails too. The guide must also be plain ASCII, so any Notepad
shows it as written.

Usage: panduan.py GUIDE TRAPS HITUNG_BALOK NILAI_MAHASISWA
"""

import os
import re
import pty
import select
import sys
import time

from laporan import LABELS, PAUSE, PROMPTS

# What Windows' PAUSE shows, in English and in Indonesian Windows.
WINDOWS_PAUSE = ["Press any key to continue . . .", "Tekan sembarang tombol untuk melanjutkan . . ."]
INDENT = "    "
# The headings of the sections whose bullets are traps, in both languages.
TRAP_SECTIONS = ["Hal yang Perlu Diperhatikan", "What to Watch For"]
REPORT_LINE = re.compile(
    "^(" + "|".join(label.split()[0] for labels in LABELS.values() for label in labels) + ") *=(?: (.*))?$")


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

    def asleep(self):
        """Whether the program sleeps, as /proc tells on Linux; elsewhere
        it is never taken to sleep."""
        try:
            with open(f"/proc/{self.pid}/stat", "rb") as stat:
                state = stat.read().rpartition(b")")[2].split()[0]
        except (OSError, IndexError):
            return False
        return state not in (b"R", b"D")

    def wait_for(self, text, seconds=10):
        """Whether `text` comes within the time. A program that has slept a
        second with nothing new will not write it: the wait ends then."""
        wanted = text.encode("latin-1")
        end = time.monotonic() + seconds
        asleep_since = time.monotonic()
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
            if ready or not self.asleep():
                asleep_since = time.monotonic()
            elif time.monotonic() - asleep_since > 1:
                break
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


def trap_bullets(lines):
    """The text of every bullet in the trap sections, its lines joined by single blanks."""
    bullets = []
    section = None
    for number, line in enumerate(lines):
        if number + 1 < len(lines) and re.fullmatch(r"-+", lines[number + 1]):
            section = line
        elif section in TRAP_SECTIONS and line.startswith("- "):
            bullets.append(line[2:])
        elif section in TRAP_SECTIONS and line.startswith("  ") and bullets:
            bullets[-1] += " " + line.strip()
    return bullets


def trap_rows(path):
    """(line number, the guide's words, program, answers, {label: value}, stated results) for every row."""
    rows = []
    with open(path, encoding="ascii") as file:
        for number, line in enumerate(file, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            words, program, answers, shown, stated = line.split("\t")
            values = dict(pair.split(" = ", 1) if " = " in pair else (pair.rstrip(" ="), "")
                          for pair in shown.split("; "))
            rows.append((number, words.split(" / "), program, answers.split("|"), values,
                         stated.split("; ") if stated else []))
    return rows


def stands_in(result, words):
    """Whether `result` stands in `words` on its own, not inside a longer number or word."""
    return re.search(r"(?<![\w.,-])" + re.escape(result) + r"(?![\w]|[.,]\d)", words) is not None


def stated_problem(quoted, stated, report, screen):
    """What is wrong with the results the row's words state, or nothing."""
    for result in stated:
        missing = [words for words in quoted if not stands_in(result, words)]
        if missing:
            return f"the words {missing} do not state {result!r}"
        if result not in report.values() and result not in (line.rstrip(" ") for line in screen):
            return f"the guide states {result!r}, which the program does not show"
    return None


def run_trap(program_file, program, answers, values, quoted, stated):
    """What is wrong with the row, or nothing."""
    terminal = Terminal(program_file)
    # The first question always waits; after it the answers are typed ahead.
    if not terminal.wait_for(PROMPTS[program][0]):
        terminal.type("\x03")
        return "the first prompt did not appear"
    terminal.type("".join(answer + "\r" for answer in answers))
    if not terminal.wait_for(PAUSE):
        terminal.type("\x03")
        return "the program still waits after these answers"
    terminal.type("x")
    status = terminal.exit_status()
    report = {}
    screen = terminal.raw.decode("latin-1").replace("\r\n", "\n").split("\n")
    for line in screen:
        # Answers typed ahead are echoed before the prompts, which then run
        # together into the report's first line.
        for prompt in PROMPTS[program]:
            line = line.replace(prompt, "")
        match = REPORT_LINE.match(line)
        if match:
            # A console may leave an empty value's blank undrawn.
            report[match.group(1)] = (match.group(2) or "").rstrip(" ")
    wrong = [f"{label} = {report.get(label)!r}, not {value!r}" for label, value in values.items()
             if report.get(label) != value]
    if status != 0:
        wrong.append(f"exit status {status}, not 0")
    problem = stated_problem(quoted, stated, report, screen)
    if problem:
        wrong.append(problem)
    return "; ".join(wrong) or None


def check_traps(guide, lines, table, files):
    """How many of the traps and their rows fail."""
    bullets = trap_bullets(lines)
    rows = trap_rows(table)
    failed = 0
    for bullet in bullets:
        if not any(words in bullet for _, quoted, _, _, _, _ in rows for words in quoted):
            print(f"{guide}: a trap with no row in {table}: {bullet[:60]!r}")
            failed += 1
    for number, quoted, program, answers, values, stated in rows:
        missing = [words for words in quoted if not any(words in bullet for bullet in bullets)]
        problem = (f"the guide's traps do not say {missing}" if missing
                   else run_trap(files[program], program, answers, values, quoted, stated))
        print(f"{table}:{number}: {program}: {problem or 'ok'}")
        failed += problem is not None
    print(f"{len(bullets)} traps, {len(rows)} rows, {failed} problems")
    return failed


def main():
    guide, table, *programs = sys.argv[1:]
    with open(guide, "rb") as file:
        data = file.read()
    if any(byte > 0x7E or (byte < 0x20 and byte != 0x0A) for byte in data):
        print(f"{guide}: not plain ASCII text with line ends")
        return 1
    lines = data.decode("ascii").split("\n")
    screens = example_screens(lines)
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
    failed += check_traps(guide, lines, table, files)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
