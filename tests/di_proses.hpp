// The console run in-process, for the tests and the fuzz targets alike: what
// a read left unread, and everything a whole dialogue wrote.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "konsol/konsol.hpp"

inline std::string sisa_masukan(konsol::masukan& masuk) {
    std::string sisa;
    for (int c = masuk.intip(); c != konsol::masukan::habis; c = masuk.intip()) {
        sisa += static_cast<char>(c);
        masuk.maju();
    }
    return sisa;
}

// Far more than any report; a dialogue that writes past it comes back cut
// off at this size, never read past its buffer.
inline constexpr std::size_t kapasitas_di_proses = 4096;

// Output of a whole dialogue run on `masukan`, handed out `potongan` bytes at a time.
template <class Dialog>
std::string jalankan_di_proses(Dialog dialog, std::string_view masukan, std::size_t potongan) {
    char tujuan[kapasitas_di_proses];
    konsol::keluaran keluar{tujuan, sizeof tujuan};
    konsol::masukan masuk{keluar, masukan, potongan};
    dialog(masuk, keluar);
    keluar.siram();
    return {tujuan, std::min(keluar.panjang(), sizeof tujuan)};
}
