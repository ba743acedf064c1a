// What the programs write, for every test that expects it: the prompts, the
// report, and the pause's text off Windows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view ajakan_balok[] = {
    "Masukkan panjang = ", "Masukkan lebar   = ", "Masukkan tinggi  = "};
inline constexpr std::string_view ajakan_mahasiswa[] = {"Masukkan NIM : ", "Masukkan Nama : ", "Masukkan Nilai : "};
inline constexpr std::string_view ajakan_jeda = "Tekan sembarang tombol untuk melanjutkan . . . ";

// The labels of the report lines, in their order; each line is followed by
// a blank one.
inline constexpr std::string_view label_balok[] = {
    "Panjang = ", "Lebar   = ", "Tinggi  = ", "Luas    = ", "Volume  = "};
inline constexpr std::string_view label_mahasiswa[] = {"NIM  = ", "Nama = ", "Nilai = ", "Indeks = "};

template <std::size_t banyak>
std::string laporan_dari(const std::string_view (&label)[banyak], const std::string_view (&isi)[banyak]) {
    std::string teks;
    for (std::size_t i = 0; i < banyak; ++i) {
        teks.append(label[i]).append(isi[i]).append("\n\n");
    }
    return teks;
}

inline std::string laporan_balok(std::string_view panjang,
                                 std::string_view lebar,
                                 std::string_view tinggi,
                                 std::string_view luas,
                                 std::string_view volume) {
    return laporan_dari(label_balok, {panjang, lebar, tinggi, luas, volume});
}

inline std::string laporan_mahasiswa(std::string_view nim, std::string_view nama, std::string_view nilai, char indeks) {
    return laporan_dari(label_mahasiswa, {nim, nama, nilai, std::string_view(&indeks, 1)});
}

// A program's prompts one after another, as they come out when nothing
// echoes the answers.
template <std::size_t banyak>
std::string semua_ajakan(const std::string_view (&ajakan)[banyak]) {
    std::string teks;
    for (const std::string_view satu : ajakan) {
        teks += satu;
    }
    return teks;
}

// Everything hitung_balok writes up to the pause when its answers come from
// a pipe or a file, which echoes nothing: the prompts on one line, ended by
// the line end that comes before the report.
inline std::string keluaran_balok(std::string_view panjang,
                                  std::string_view lebar,
                                  std::string_view tinggi,
                                  std::string_view luas,
                                  std::string_view volume) {
    return semua_ajakan(ajakan_balok) + "\n" + laporan_balok(panjang, lebar, tinggi, luas, volume);
}

// The same for nilai_mahasiswa, which writes no line end before its report.
inline std::string keluaran_mahasiswa(std::string_view nim,
                                      std::string_view nama,
                                      std::string_view nilai,
                                      char indeks) {
    return semua_ajakan(ajakan_mahasiswa) + laporan_mahasiswa(nim, nama, nilai, indeks);
}

// `teks` as a terminal shows it: every line end as carriage return and line feed.
inline std::string di_layar(std::string_view teks) {
    std::string layar;
    for (const char c : teks) {
        if (c == '\n') {
            layar += '\r';
        }
        layar += c;
    }
    return layar;
}
