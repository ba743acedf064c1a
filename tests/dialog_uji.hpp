// What the reader and dialogue tests share: the bytes a read left behind, a
// dialogue run in-process, and a built program checked byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "konsol/konsol.hpp"
#include "tests/jalankan.hpp"

inline std::string sisa_masukan(konsol::masukan& masuk) {
    std::string sisa;
    for (int c = masuk.intip(); c != konsol::masukan::habis; c = masuk.intip()) {
        sisa += static_cast<char>(c);
        masuk.maju();
    }
    return sisa;
}

// Output of a whole dialogue run on `masukan`, handed out `potongan` bytes at a time.
template <class Dialog>
std::string jalankan_di_proses(Dialog dialog, std::string_view masukan, std::size_t potongan) {
    static char tujuan[4096];
    konsol::keluaran keluar{tujuan, sizeof tujuan};
    konsol::masukan masuk{keluar, masukan, potongan};
    dialog(masuk, keluar);
    keluar.siram();
    return {tujuan, keluar.panjang()};
}

// The built program, fed from a pipe and from a file, writes exactly
// `laporan` (in the platform's line ends), nothing on standard error, and
// exits 0.
inline void periksa_program(const char* program, std::string_view masukan, std::string_view laporan) {
    const std::string harapan = baris_platform(laporan);
    for (const cara_masukan cara : {cara_masukan::pipa, cara_masukan::berkas}) {
        const hasil_program hasil = jalankan_program(program, masukan, cara);
        EXPECT_EQ(sampai_laporan(hasil.keluaran, harapan.size()), harapan);
        EXPECT_EQ(hasil.galat, "");
        EXPECT_TRUE(hasil.keluar_normal);
        EXPECT_EQ(hasil.status, 0);
    }
}

// A readable test name from a case's description.
inline std::string nama_uji(std::string_view deskripsi) {
    std::string nama;
    for (const char c : deskripsi) {
        nama += c == ' ' ? '_' : c;
    }
    return nama;
}
