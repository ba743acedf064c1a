// What the reader and dialogue tests share: the in-process helpers, and a
// built program checked byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "tests/di_proses.hpp"
#include "tests/jalankan.hpp"

// The built program, fed from a pipe and from a file, writes exactly
// `laporan` (in the platform's line ends) up to its pause, nothing on
// standard error, and exits 0. Off Windows the pause writes nothing there;
// on Windows what the command interpreter's PAUSE writes after the report is
// its own, and is not compared.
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
