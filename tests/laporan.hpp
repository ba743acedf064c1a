// What the programs write, for every test that expects it: the prompts, the
// report, and the pause's text off Windows.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view ajakan_balok[] = {
    "Masukkan panjang = ", "Masukkan lebar   = ", "Masukkan tinggi  = "};
inline constexpr std::string_view ajakan_mahasiswa[] = {"Masukkan NIM : ", "Masukkan Nama : ", "Masukkan Nilai : "};
inline constexpr std::string_view ajakan_jeda = "Tekan sembarang tombol untuk melanjutkan . . . ";

// The five report lines of hitung_balok, each with its blank line.
inline std::string laporan_balok(std::string_view panjang,
                                 std::string_view lebar,
                                 std::string_view tinggi,
                                 std::string_view luas,
                                 std::string_view volume) {
    std::string teks;
    teks.append("Panjang = ").append(panjang).append("\n\n");
    teks.append("Lebar   = ").append(lebar).append("\n\n");
    teks.append("Tinggi  = ").append(tinggi).append("\n\n");
    teks.append("Luas    = ").append(luas).append("\n\n");
    teks.append("Volume  = ").append(volume).append("\n\n");
    return teks;
}

inline std::string laporan_mahasiswa(std::string_view nim, std::string_view nama, std::string_view nilai, char indeks) {
    std::string teks;
    teks.append("NIM  = ").append(nim).append("\n\n");
    teks.append("Nama = ").append(nama).append("\n\n");
    teks.append("Nilai = ").append(nilai).append("\n\n");
    teks.append("Indeks = ").append(1, indeks).append("\n\n");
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
    std::string teks;
    for (const std::string_view ajakan : ajakan_balok) {
        teks += ajakan;
    }
    return teks + "\n" + laporan_balok(panjang, lebar, tinggi, luas, volume);
}

// The same for nilai_mahasiswa, which writes no line end before its report.
inline std::string keluaran_mahasiswa(std::string_view nim,
                                      std::string_view nama,
                                      std::string_view nilai,
                                      char indeks) {
    std::string teks;
    for (const std::string_view ajakan : ajakan_mahasiswa) {
        teks += ajakan;
    }
    return teks + laporan_mahasiswa(nim, nama, nilai, indeks);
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
