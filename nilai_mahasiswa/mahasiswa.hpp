// One student: registration number (NIM), name and score, and the letter
// grade the score earns.
#pragma once

#include <cstddef>
#include <cstdint>

class mahasiswa {
public:
    // Room for the name's bytes and its terminating zero.
    static constexpr std::size_t ukuran_nama = 30;

    void set_nim(std::int32_t nomor) { nim = nomor; }
    [[nodiscard]] std::int32_t get_nim() const { return nim; }

    // A longer text is cut to what fits; nothing is written past the array.
    void set_nama(const char* teks) {
        std::size_t banyak = 0;
        while (banyak < ukuran_nama - 1 && teks[banyak] != '\0') {
            nama[banyak] = teks[banyak];
            ++banyak;
        }
        nama[banyak] = '\0';
    }
    [[nodiscard]] const char* get_nama() const { return nama; }

    void set_nilai(float skor) { nilai = skor; }
    [[nodiscard]] float get_nilai() const { return nilai; }

    // Every comparison with NaN is false, so NaN falls through to 'E' just
    // like a score above 100.
    [[nodiscard]] char hitung_indeks() const {
        if (nilai >= 80.0F && nilai <= 100.0F) {
            return 'A';
        }
        if (nilai >= 65.0F && nilai < 80.0F) {
            return 'B';
        }
        if (nilai >= 45.0F && nilai < 65.0F) {
            return 'C';
        }
        if (nilai >= 30.0F && nilai < 45.0F) {
            return 'D';
        }
        return 'E';
    }

private:
    std::int32_t nim;
    char nama[ukuran_nama];
    float nilai;
};
