#!/usr/bin/env bash
# Checks a Windows zip as the person who unzips it gets it: both .exe files
# for the right architecture, stripped, at most 512 KiB each, importing
# nothing but KERNEL32.dll and msvcrt.dll; the guide in CRLF line ends; and
# the same files from `cmake --install --strip`.
# Usage: check_zip.sh BUILD_DIR MINGW_TRIPLET PE_FORMAT
set -euo pipefail
build="$1"
triplet="$2"
format="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

zip=("$build"/balok_mahasiswa-*-win*.zip)
unzip -q "${zip[0]}" -d "$work/zip"
cmake --install "$build" --strip --prefix "$work/install" >/dev/null
folder=("$work"/zip/*/)
for exe in hitung_balok.exe nilai_mahasiswa.exe; do
    file="${folder[0]}$exe"
    "$triplet-objdump" -f "$file" | grep -q "file format $format"
    ! "$triplet-objdump" -h "$file" | grep -q '\.debug'
    (($(stat -c %s "$file") <= 512 * 1024))
    imports="$("$triplet-objdump" -p "$file" | sed -n 's/^\tDLL Name: //p' | sort | tr '\n' ' ')"
    [ "$imports" = "KERNEL32.dll msvcrt.dll " ]
    cmp "$file" "$work/install/$exe"
done
guide="${folder[0]}BACA-SAYA.txt"
[ "$(grep -c $'\r$' "$guide")" -eq "$(wc -l <"$guide")" ]
cmp "$guide" "$work/install/BACA-SAYA.txt"
ls -l "${zip[0]}" "${folder[0]}"*.exe | awk '{print $5, $NF}'
echo "$(basename "${zip[0]}"): stripped $format .exe files, guide in CRLF"
