#!/usr/bin/env bash
# Builds the two Windows zips from the sources as they stand, without the
# tests, and writes them to OUT (build/release by default) with
# SHA256SUMS.txt beside them, the file `sha256sum -c` reads and a student
# checks a download against, and UNDUHAN.md, the text for the page that
# offers them. The same sources give the same bytes, in any
# build folder: `.ci/run` builds them twice and compares.
# Usage: release.sh [OUT]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/release}"
mkdir -p "$out"
for preset in windows windows-x86; do
    # The presets' GoogleTest sources go unused without the tests.
    cmake --preset "$preset" -B "$out/$preset" -DBUILD_TESTING=OFF --no-warn-unused-cli >/dev/null
    cmake --build "$out/$preset" >/dev/null
    cpack --config "$out/$preset/CPackConfig.cmake" -B "$out/$preset" >/dev/null
    cp "$out/$preset"/balok_mahasiswa-*.zip "$out/"
done
# CR LF, as the student's Notepad wants; sha256sum -c reads it so too.
(cd "$out" && sha256sum balok_mahasiswa-*.zip | sed 's/$/\r/' >SHA256SUMS.txt && cat SHA256SUMS.txt)
# The text for the release page, with this version's names.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/windows/CMakeCache.txt")"
sed "s/@PROJECT_VERSION@/$version/g" windows/UNDUHAN.md >"$out/UNDUHAN.md"
