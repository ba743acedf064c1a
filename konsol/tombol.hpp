// Where a key that sends several bytes ends: one keypress is one key,
// whatever the terminal sends for it.
#pragma once

#include <cstddef>
#include <string_view>
#ifndef _WIN32
#include <sys/ioctl.h>
#endif

#include "konsol/platform.hpp"

namespace konsol {

// How long the next byte of such a key may take: they come together, but a
// slow link can part them, so the pause waits for it as line editors do
// after a lone ESC.
inline constexpr int batas_sisa_tombol_ms = 250;

namespace tombol_rinci {

// The bytes a UTF-8 character that starts with `awal` has: one for a byte
// that starts none (C0, C1 and F5 to FF never do), which is a key of its own,
// as a Latin-1 terminal sends one.
[[nodiscard]] constexpr std::size_t panjang_utf8(unsigned char awal) {
    return awal >= 0xF0 && awal <= 0xF4 ? 4 : awal >= 0xE0 && awal < 0xF0 ? 3 : awal >= 0xC2 && awal < 0xE0 ? 2 : 1;
}

}  // namespace tombol_rinci

// Whether `terbaca`, the bytes of one key so far, is the whole key: a byte,
// a UTF-8 character, an escape sequence (CSI: ESC [, parameters and
// intermediates, a final byte, or rxvt's `$` after a shifted key; an X10
// mouse report: ESC [ M and three bytes; SS3: ESC O and one byte), or ESC
// before a key held with Alt. A lone ESC is a whole key only once nothing
// follows in time.
[[nodiscard]] constexpr bool tombol_utuh(std::string_view terbaca) {
    // ESC before a key held with Alt: what follows it decides.
    while (terbaca.size() > 1 && terbaca[0] == '\x1b' && terbaca[1] != '[' && terbaca[1] != 'O') {
        terbaca.remove_prefix(1);
    }
    if (terbaca.empty() || terbaca == "\x1b") {
        return false;
    }
    if (terbaca[0] != '\x1b') {
        return terbaca.size() >= tombol_rinci::panjang_utf8(static_cast<unsigned char>(terbaca[0]));
    }
    if (terbaca.starts_with("\x1b[M")) {
        return terbaca.size() >= 6;
    }
    if (terbaca[1] == '[') {
        const auto akhir = static_cast<unsigned char>(terbaca.back());
        return terbaca.size() > 2 && (akhir < 0x20 || akhir >= 0x40 || (akhir == '$' && terbaca.size() > 3));
    }
    return terbaca.size() >= 3;  // SS3: ESC O and one byte
}

#ifndef _WIN32

// Reads the rest of the key that began with `awal` from `fd`, so that none
// of it spills into the shell, while what was typed after it stays there.
// Signals stay as they are held meanwhile, so a byte is read only if the
// terminal holds one: another reader may have taken what the wait saw.
inline void baca_sisa_tombol(int fd, char awal) {
    char terbaca[16] = {awal};
    std::size_t panjang = 1;
    int ada = 0;
    while (!tombol_utuh({terbaca, panjang}) && panjang < sizeof terbaca &&
           platform::tunggu_fd(fd, false, batas_sisa_tombol_ms, nullptr) > 0 && ::ioctl(fd, FIONREAD, &ada) == 0 &&
           ada > 0 && ::read(fd, &terbaca[panjang], 1) == 1) {
        ++panjang;
    }
}

#endif

}  // namespace konsol
