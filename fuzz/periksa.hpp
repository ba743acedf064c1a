// What every fuzz target shares: a failed check stops the run at once, so
// libFuzzer records the input that caused it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "konsol/konsol.hpp"

inline void periksa(bool benar) {
    if (!benar) {
        std::abort();
    }
}

// The first byte picks how many bytes the input hands out at a time, so
// refills fall anywhere; the rest is the input.
struct masukan_fuzz {
    std::size_t potongan;
    std::string_view teks;
};

inline masukan_fuzz pisahkan(const std::uint8_t* data, std::size_t ukuran) {
    if (ukuran == 0) {
        return {1, {}};
    }
    return {static_cast<std::size_t>(data[0] % 16) + 1,
            std::string_view(reinterpret_cast<const char*>(data + 1), ukuran - 1)};
}

inline std::size_t sisa(konsol::masukan& masuk) {
    std::size_t banyak = 0;
    for (int c = masuk.intip(); c != konsol::masukan::habis; c = masuk.intip()) {
        ++banyak;
        masuk.maju();
    }
    return banyak;
}

// Runs a whole dialogue on the fuzz input and gives back all it wrote, which
// must fit the fixed report with room to spare.
template <class Dialog>
std::string_view jalankan_dialog(Dialog dialog, const std::uint8_t* data, std::size_t ukuran) {
    static char tujuan[1024];
    const auto [potongan, teks] = pisahkan(data, ukuran);
    konsol::keluaran keluar{tujuan, sizeof tujuan};
    konsol::masukan masuk{keluar, teks, potongan};
    dialog(masuk, keluar);
    keluar.siram();
    periksa(keluar.panjang() < sizeof tujuan);
    return {tujuan, keluar.panjang()};
}
