// The student grade report's dialogue: NIM, name and score in, the student
// reported back with the letter grade.
#pragma once

#include <cstdint>
#include <string_view>

#include "konsol/bilangan_bulat.hpp"
#include "nilai_mahasiswa/baca_baris.hpp"
#include "nilai_mahasiswa/mahasiswa.hpp"
#include "nilai_mahasiswa/nilai.hpp"

inline void dialog_mahasiswa(konsol::masukan& masuk, konsol::keluaran& keluar) {
    // A read that fails gives no answer, so each starts empty: zero, or no name.
    std::int32_t nim = 0;
    char nama[mahasiswa::ukuran_nama] = "";
    float nilai = 0.0F;

    keluar.tulis("Masukkan NIM : ");
    konsol::baca_bilangan_bulat(masuk, nim);
    keluar.tulis("Masukkan Nama : ");
    buang_sisa_baris(masuk);
    baca_nama(masuk, nama);
    keluar.tulis("Masukkan Nilai : ");
    baca_nilai(masuk, nilai);

    mahasiswa siswa;
    siswa.set_nim(nim);
    siswa.set_nama(nama);
    siswa.set_nilai(nilai);

    keluar.tulis("NIM  = ");
    konsol::tulis_bilangan_bulat(keluar, siswa.get_nim());
    keluar.tulis("\n\n");
    keluar.tulis("Nama = ");
    keluar.tulis(siswa.get_nama());
    keluar.tulis("\n\n");
    keluar.tulis("Nilai = ");
    tulis_nilai(keluar, siswa.get_nilai());
    keluar.tulis("\n\n");
    keluar.tulis("Indeks = ");
    const char indeks = siswa.hitung_indeks();
    keluar.tulis(std::string_view(&indeks, 1));
    keluar.tulis("\n\n");
}
