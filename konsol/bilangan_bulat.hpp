// The whole-number read and write both dialogues use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "konsol/karakter.hpp"
#include "konsol/keluaran.hpp"
#include "konsol/masukan.hpp"

namespace konsol {

// Reads a signed 32-bit whole number. On failure `jawaban` keeps its value
// and the input fails for good; an out-of-range run of digits is still taken
// to its end, so what follows it is not mistaken for a new answer.
inline void baca_bilangan_bulat(masukan& masuk, std::int32_t& jawaban) {
    if (!masuk.siap()) {
        return;
    }
    masuk.lewati_spasi();

    const int tanda = masuk.intip();
    const bool negatif = tanda == '-';
    if (tanda == '+' || tanda == '-') {
        masuk.maju();
    }

    // Leading zeros add nothing to the value, however many there are.
    const bool ada_nol = masuk.lewati_nol() > 0;

    const std::uint32_t batas = negatif ? 0x8000'0000U : 0x7FFF'FFFFU;
    std::uint32_t besar = 0;
    bool ada_digit = ada_nol;
    bool di_luar_jangkauan = false;
    for (int c = masuk.intip(); adalah_digit(c); c = masuk.intip()) {
        const auto angka = static_cast<std::uint32_t>(c - '0');
        if (besar > (batas - angka) / 10) {
            di_luar_jangkauan = true;
            bool ada_bukan_nol = false;
            masuk.lewati_digit(ada_bukan_nol);
            break;
        }
        besar = besar * 10 + angka;
        ada_digit = true;
        masuk.maju();
    }

    if (!ada_digit || di_luar_jangkauan) {
        masuk.jadikan_gagal();
        return;
    }
    jawaban = static_cast<std::int32_t>(negatif ? 0U - besar : besar);
}

inline void tulis_bilangan_bulat(keluaran& keluar, std::int32_t nilai) {
    char teks[11];  // "-2147483648"
    char* awal = teks + sizeof teks;
    std::uint32_t besar = static_cast<std::uint32_t>(nilai);
    if (nilai < 0) {
        besar = 0U - besar;
    }
    do {
        *--awal = static_cast<char>('0' + besar % 10);
        besar /= 10;
    } while (besar != 0);
    if (nilai < 0) {
        *--awal = '-';
    }
    keluar.tulis(std::string_view(awal, static_cast<std::size_t>(teks + sizeof teks - awal)));
}

}  // namespace konsol
