#!/usr/bin/env python3
"""Builds the programs and measures what a run costs.

Prints one table: for each program, the instructions of one whole dialogue
(counted by callgrind with an empty environment, so the figure repeats on a
busy machine) against a plain C program doing the same and against a static
C program that does nothing at all, the floor; the minor page faults of that
run against the floor's; the wall time to consume each 256 MiB answer piped
in against `wc -c` on the same pipe (median of several pairs); and the peak
resident memory on that input against a ten-byte one; and how often a run
wakes while its answers come late, in pieces, down a non-blocking pipe.
Exits 1 if a goal is missed.
"""

import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = ROOT / "build" / "default"
SIZE = 256 << 20
PAIRS = 5
INSTRUCTION_GOAL = 1.5
FLOOR_GOAL = 1.25
FAULTS_GOAL = 8
THROUGHPUT_GOAL = 1.5
MEMORY_GOAL_KIB = 1024
WAKES_GOAL = 25

SHORT_ANSWERS = {
    "hitung_balok": b"2\n3\n4\n",
    "nilai_mahasiswa": b"12345\nNama Contoh\n85.5\n",
}

TEN_BYTES = {
    "hitung_balok": b"12 34 56\n\n",
    "nilai_mahasiswa": b"1\nAb\n85.5\n",
}

# (program, what the input is, bytes before the run, the repeated byte, bytes after)
LARGE_INPUTS = [
    ("hitung_balok", "digits as the length", b"", b"7", b"\n3\n4\n"),
    ("nilai_mahasiswa", "zeros before the score", b"12345\nNama\n", b"0", b"85.5\n"),
    ("nilai_mahasiswa", "digits as the score", b"12345\nNama\n", b"8", b"\n"),
    ("nilai_mahasiswa", "blanks after the NIM", b"12345", b" ", b"\nNama\n85.5\n"),
    ("hitung_balok", "blanks before the length", b"", b" ", b"2\n3\n4\n"),
    ("nilai_mahasiswa", "blanks before the score", b"12345\nNama\n", b" ", b"85.5\n"),
]


def run(*command, **options):
    subprocess.run(command, check=True, **options)


def build(work):
    run("cmake", "--preset", "default", cwd=ROOT, stdout=subprocess.DEVNULL)
    run("cmake", "--build", "--preset", "default", cwd=ROOT, stdout=subprocess.DEVNULL)
    baselines = {}
    for program, source in (("hitung_balok", "dialog_balok.c"), ("nilai_mahasiswa", "dialog_mahasiswa.c")):
        binary = work / ("c_" + program)
        run("cc", "-O2", "-o", str(binary), str(ROOT / "benchmark" / source))
        baselines[program] = binary
    run("cc", "-O2", "-static", "-o", str(work / "nothing"), str(ROOT / "benchmark" / "nothing.c"))
    run("cc", "-O2", "-static", "-o", str(work / "rusage"), str(ROOT / "benchmark" / "rusage.c"))
    return baselines


def instructions(binary, answers_file):
    # glibc's start-up grows with the environment, so every count gets none.
    with open(answers_file, "rb") as answers:
        result = subprocess.run(
            ["/usr/bin/env", "-i", "/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
             str(binary)],
            stdin=answers, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    return int(re.search(rb"Collected : (\d+)", result.stderr).group(1))


def write_large_input(path, before, byte, after):
    block = byte * (1 << 20)
    with open(path, "wb") as out:
        out.write(before)
        for _ in range(SIZE // len(block)):
            out.write(block)
        out.write(after)


def piped(command, input_file):
    """Wall time of `cat input_file | command`."""
    start = time.perf_counter()
    cat = subprocess.Popen(["cat", str(input_file)], stdout=subprocess.PIPE)
    reader = subprocess.Popen(command, stdin=cat.stdout, stdout=subprocess.DEVNULL)
    cat.stdout.close()
    reader.wait()
    cat.wait()
    return time.perf_counter() - start


def usage(work, binary, input_file):
    """(peak resident KiB, minor page faults) of one run on the input."""
    cat = subprocess.Popen(["cat", str(input_file)], stdout=subprocess.PIPE)
    result = subprocess.run([str(work / "rusage"), str(binary)], stdin=cat.stdout,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    cat.stdout.close()
    cat.wait()
    peak, faults = result.stderr.split()
    return int(peak), int(faults)


def peak_kib(work, binary, input_file):
    return usage(work, binary, input_file)[0]


def fewest_faults(work, binary, input_file, runs=5):
    return min(usage(work, binary, input_file)[1] for _ in range(runs))


def throughput(binary, input_file):
    ratios = []
    for _ in range(PAIRS):
        wc_time = piped(["wc", "-c"], input_file)
        program_time = piped([str(binary)], input_file)
        ratios.append(program_time / wc_time)
    return statistics.median(ratios)


def wakes(binary, answers):
    """Voluntary context switches of one run whose non-blocking input stays
    empty for half a second, then comes five bytes every 50 ms, and ends
    half a second later: a wait that sleeps wakes a few times per piece."""
    reading, writing = os.pipe()
    os.set_blocking(reading, False)
    child = subprocess.Popen([str(binary)], stdin=reading, stdout=subprocess.DEVNULL, env={})
    os.close(reading)
    time.sleep(0.5)
    for start in range(0, len(answers), 5):
        os.write(writing, answers[start:start + 5])
        time.sleep(0.05)
    time.sleep(0.5)
    os.close(writing)
    _, _, usage = os.wait4(child.pid, 0)
    child.returncode = 0
    return usage.ru_nvcsw


def main():
    rows = []
    met = True
    with tempfile.TemporaryDirectory() as name:
        work = Path(name)
        baselines = build(work)
        for program, answers in SHORT_ANSWERS.items():
            answers_file = work / (program + ".answers")
            answers_file.write_bytes(answers)
            ours = instructions(BUILD / program, answers_file)
            theirs = instructions(baselines[program], answers_file)
            floor = instructions(work / "nothing", answers_file)
            ratio = ours / theirs
            above_floor = ours / floor
            faults = fewest_faults(work, BUILD / program, answers_file)
            floor_faults = fewest_faults(work, work / "nothing", answers_file)
            met &= ratio <= INSTRUCTION_GOAL and above_floor <= FLOOR_GOAL
            met &= faults - floor_faults <= FAULTS_GOAL
            rows.append((program, "start-up: one short dialogue",
                         f"{ours:,} vs C {theirs:,} instructions", f"{ratio:.2f}",
                         f"<= {INSTRUCTION_GOAL}", ratio <= INSTRUCTION_GOAL))
            rows.append((program, "start-up: one short dialogue",
                         f"{ours:,} vs do-nothing C {floor:,} instructions", f"{above_floor:.2f}",
                         f"<= {FLOOR_GOAL}", above_floor <= FLOOR_GOAL))
            rows.append((program, "start-up: one short dialogue",
                         f"{faults} vs do-nothing C {floor_faults} minor page faults",
                         f"{faults - floor_faults:+d}", f"<= +{FAULTS_GOAL}",
                         faults - floor_faults <= FAULTS_GOAL))
            woken = wakes(BUILD / program, answers)
            met &= woken <= WAKES_GOAL
            rows.append((program, "answers late, in pieces, on a non-blocking pipe",
                         "voluntary context switches", f"{woken}", f"<= {WAKES_GOAL}", woken <= WAKES_GOAL))
        for program, what, before, byte, after in LARGE_INPUTS:
            input_file = work / "large"
            write_large_input(input_file, before, byte, after)
            ratio = throughput(BUILD / program, input_file)
            peak = peak_kib(work, BUILD / program, input_file)
            ten_bytes = work / "ten_bytes"
            ten_bytes.write_bytes(TEN_BYTES[program])
            small = peak_kib(work, BUILD / program, ten_bytes)
            met &= ratio <= THROUGHPUT_GOAL and peak - small <= MEMORY_GOAL_KIB
            rows.append((program, f"256 MiB of {what}", "wall time vs wc -c", f"{ratio:.2f}",
                         f"<= {THROUGHPUT_GOAL}", ratio <= THROUGHPUT_GOAL))
            rows.append((program, f"256 MiB of {what}", f"peak RSS {peak} KiB vs {small} KiB",
                         f"{peak - small:+d} KiB", f"<= {MEMORY_GOAL_KIB} KiB", peak - small <= MEMORY_GOAL_KIB))
            input_file.unlink()

    print("| program | input | measured | figure | goal | met |")
    print("|---|---|---|---|---|---|")
    for program, what, measured, figure, goal, ok in rows:
        print(f"| {program} | {what} | {measured} | {figure} | {goal} | {'yes' if ok else 'NO'} |")
    print("all goals met" if met else "some goals missed")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
