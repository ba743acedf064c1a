#!/usr/bin/env bash
# Builds the fuzz preset and runs every target for the given number of
# seconds each (default 30) from a fixed seed. A finding stops the run with a
# failure; the input that caused it is left in the current folder.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for corpus in fuzz/corpus/*/; do
    target="$(basename "$corpus")"
    mkdir -p "$work/$target"
    echo "fuzzing $target for ${seconds}s"
    # New inputs go to a scratch folder; the committed seeds are only read.
    status=0
    "build/fuzz/fuzz/fuzz_$target" -seed=1 -max_total_time="$seconds" -max_len=4096 \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$work/$target" "$corpus" \
        >"$work/$target.log" 2>&1 || status=$?
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss)|ERROR|SUMMARY|Test unit written' "$work/$target.log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$work/$target.log" >&2
        echo "fuzz_$target found a failing input" >&2
        exit 1
    fi
done
echo "every fuzz target ran ${seconds}s without a finding"
