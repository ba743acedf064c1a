// The cuboid calculator's dialogue: three edges in, the box reported back.
#pragma once

#include <cstdint>
#include <string_view>

#include "hitung_balok/balok.hpp"
#include "konsol/bilangan_bulat.hpp"

// The first line end closes the value's line and the second leaves an empty line, after the last
// entry as well.
inline void tulis_baris_laporan(konsol::keluaran& keluar, std::string_view label, std::int32_t nilai) {
    keluar.tulis(label);
    konsol::tulis_bilangan_bulat(keluar, nilai);
    keluar.tulis("\n\n");
}

// The reads share one input, and a failure on it lasts. With "5x" the first edge is 5, the second
// read stops at "x" and fails, and the third takes nothing, so both stay 0. The prompts and the
// report are written all the same.
inline void dialog_balok(konsol::masukan& masuk, konsol::keluaran& keluar) {
    // A read that fails leaves its answer untouched, so each starts at zero.
    std::int32_t panjang = 0;
    std::int32_t lebar = 0;
    std::int32_t tinggi = 0;

    keluar.tulis("Masukkan panjang = ");
    konsol::baca_bilangan_bulat(masuk, panjang);
    keluar.tulis("Masukkan lebar   = ");
    konsol::baca_bilangan_bulat(masuk, lebar);
    keluar.tulis("Masukkan tinggi  = ");
    konsol::baca_bilangan_bulat(masuk, tinggi);
    // No prompt ends its own line, so this closes the last one before the report.
    keluar.tulis("\n");

    balok kotak;
    kotak.set_panjang(panjang);
    kotak.set_lebar(lebar);
    kotak.set_tinggi(tinggi);

    tulis_baris_laporan(keluar, "Panjang = ", kotak.get_panjang());
    tulis_baris_laporan(keluar, "Lebar   = ", kotak.get_lebar());
    tulis_baris_laporan(keluar, "Tinggi  = ", kotak.get_tinggi());
    tulis_baris_laporan(keluar, "Luas    = ", kotak.hitung_luas_balok());
    tulis_baris_laporan(keluar, "Volume  = ", kotak.hitung_volume_balok());
}
