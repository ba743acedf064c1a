#!/usr/bin/env bash
# Checks a Windows zip as the person who unzips it gets it: the two .exe
# files and the guide at the top, with no folder inside; each .exe for the
# right architecture, stripped, at most 512 KiB, importing nothing but
# KERNEL32.dll and msvcrt.dll, and carrying its version resource with the
# project's version; the guide for this download's Windows and the MIT
# licence, in CRLF line ends, no guide line longer than the 76 characters
# Notepad on Windows 10 shows unwrapped; and the same files from `cmake
# --install --strip`. Given RELEASE_DIR, a folder `.ci/release.sh` wrote,
# also that the zip there is the same bytes and that SHA256SUMS.txt there
# holds its sum.
# Usage: check_zip.sh BUILD_DIR MINGW_TRIPLET PE_FORMAT [RELEASE_DIR]
set -euo pipefail
build="$1"
triplet="$2"
format="$3"
release="${4:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

zip=("$build"/balok_mahasiswa-*-win*.zip)
bits="${zip[0]##*-win}"
bits="${bits%%[!0-9]*}"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
[ "$(unzip -Z1 "${zip[0]}" | sort | tr '\n' ' ')" = "BACA-SAYA.txt LICENSE.txt hitung_balok.exe nilai_mahasiswa.exe " ]
unzip -q "${zip[0]}" -d "$work/zip"
cmake --install "$build" --strip --prefix "$work/install" >/dev/null

for exe in hitung_balok.exe nilai_mahasiswa.exe; do
    file="$work/zip/$exe"
    "$triplet-objdump" -f "$file" | grep -q "file format $format"
    ! "$triplet-objdump" -h "$file" | grep -q '\.debug'
    (($(stat -c %s "$file") <= 512 * 1024))
    imports="$("$triplet-objdump" -p "$file" | sed -n 's/^\tDLL Name: //p' | sort | tr '\n' ' ')"
    [ "$imports" = "KERNEL32.dll msvcrt.dll " ]
    # The version resource, read back as resource script.
    resource="$("$triplet-windres" -i "$file" -O rc)"
    grep -q "^ FILEVERSION ${version//./, }, 0$" <<<"$resource"
    grep -q "^ PRODUCTVERSION ${version//./, }, 0$" <<<"$resource"
    grep -q "VALUE \"FileVersion\", \"$version\"$" <<<"$resource"
    grep -q "VALUE \"ProductVersion\", \"$version\"$" <<<"$resource"
    grep -q "VALUE \"OriginalFilename\", \"$exe\"$" <<<"$resource"
    grep -q 'VALUE "FileDescription", "[^"]' <<<"$resource"
    grep -q 'VALUE "ProductName", "[^"]' <<<"$resource"
    grep -q 'VALUE "Translation", 0x421, 1252$' <<<"$resource"
    cmp "$file" "$work/install/$exe"
done

guide="$work/zip/BACA-SAYA.txt"
[ "$(grep -c $'\r$' "$guide")" -eq "$(wc -l <"$guide")" ]
! grep -q '@' "$guide"
head -n 1 "$guide" | grep -q "untuk Windows $bits-bit"
grep -q "for $bits-bit Windows" "$guide"
cmp "$guide" "$work/install/BACA-SAYA.txt"
tr -d '\r' <"$guide" | awk '{ n = length($0) } n > 76 { print "BACA-SAYA.txt line " NR " has " n " characters"; long = 1 } END { exit long }'

licence="$work/zip/LICENSE.txt"
[ "$(grep -c $'\r$' "$licence")" -eq "$(wc -l <"$licence")" ]
head -n 1 "$licence" | grep -q '^MIT License'
grep -q 'Copyright (c) 2026 The balok_mahasiswa authors' "$licence"
cmp "$licence" "$work/install/LICENSE.txt"
if [ -n "$release" ]; then
    name="$(basename "${zip[0]}")"
    cmp "${zip[0]}" "$release/$name"
    sums="$release/SHA256SUMS.txt"
    grep -q "  $name"$'\r$' "$sums"
    [ "$(grep -c $'\r$' "$sums")" -eq "$(wc -l <"$sums")" ]
    (cd "$release" && sha256sum -c --ignore-missing --quiet SHA256SUMS.txt)
fi
ls -l "${zip[0]}" "$work"/zip/*.exe | awk '{print $5, $NF}'
echo "$(basename "${zip[0]}"): flat, stripped $format .exe files with version $version, guide for $bits-bit Windows and the licence in CRLF"
