// The student dialogue's line-based reads: the rest of the NIM line is thrown
// away, then the name is taken from the next line.
#pragma once

#include <cstddef>

#include "konsol/masukan.hpp"
#include "nilai_mahasiswa/mahasiswa.hpp"

// Everything after the NIM on its line goes, the line end too, and nothing
// beyond it.
inline void buang_sisa_baris(konsol::masukan& masuk) {
    if (!masuk.siap()) {
        return;
    }
    masuk.lewati_sampai('\n');
}

// Takes the line as typed, leading blanks included, up to its line end (left
// in the input) or until the name is full; what is left of a longer line
// stays for the next read. An empty name fails the input.
inline void baca_nama(konsol::masukan& masuk, char (&nama)[mahasiswa::ukuran_nama]) {
    nama[0] = '\0';
    if (!masuk.siap()) {
        return;
    }
    std::size_t banyak = 0;
    for (int c = masuk.intip(); banyak < mahasiswa::ukuran_nama - 1 && c != konsol::masukan::habis && c != '\n';
         c = masuk.intip()) {
        nama[banyak] = static_cast<char>(c);
        ++banyak;
        masuk.maju();
    }
    nama[banyak] = '\0';
    if (banyak == 0) {
        masuk.jadikan_gagal();
    }
}
