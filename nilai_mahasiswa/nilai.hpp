// The score's read and write: a decimal number in, six significant digits out.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "konsol/karakter.hpp"
#include "konsol/keluaran.hpp"
#include "konsol/masukan.hpp"

// A number's text as the score read collects it, kept in bounded memory
// however long the text is: leading zeros are dropped, only the first
// `digit_disimpan` significant digits are kept, and the rest only count
// towards the exponent and note whether any of them was not zero.
class angka_desimal {
public:
    // Every rounding boundary between two doubles has at most 768
    // significant digits, so keeping more than that plus the note of a
    // non-zero digit beyond rounds exactly as the whole text would.
    static constexpr std::size_t digit_disimpan = 800;
    // Sign, "0.", the digits, the note, the exponent and the terminator.
    static constexpr std::size_t ukuran_teks = digit_disimpan + 32;

    void set_negatif(bool negatif) { negatif_ = negatif; }

    [[nodiscard]] bool belum_bermakna() const { return banyak_ == 0; }
    [[nodiscard]] bool penuh() const { return banyak_ == digit_disimpan; }

    // Zeros before the first significant digit: after the decimal point each
    // one moves the digits a place to the right, before it they are nothing.
    void tambah_nol_depan(std::uint64_t banyak, bool sesudah_titik) {
        ada_digit_ = ada_digit_ || banyak > 0;
        if (sesudah_titik) {
            geser_ = jenuh(geser_ - jenuh_dari(banyak));
        }
    }

    // Only called while `!penuh()`, with a digit that is significant.
    void tambah_digit(int c, bool sesudah_titik) {
        ada_digit_ = true;
        digit_[banyak_] = static_cast<char>(c);
        ++banyak_;
        if (!sesudah_titik) {
            geser_ = jenuh(geser_ + 1);
        }
    }

    // Digits past the kept ones: they only shift the value and note whether
    // the number goes on beyond what is kept.
    void tambah_sisa(std::uint64_t banyak, bool ada_bukan_nol, bool sesudah_titik) {
        ada_sisa_bukan_nol_ = ada_sisa_bukan_nol_ || ada_bukan_nol;
        if (!sesudah_titik) {
            geser_ = jenuh(geser_ + jenuh_dari(banyak));
        }
    }

    void tambah_digit_eksponen(int c) {
        // Past this the number is long since beyond the double range.
        const int angka = c - '0';
        eksponen_ = eksponen_ <= (batas_eksponen - angka) / 10 ? eksponen_ * 10 + angka : batas_eksponen;
    }

    void set_eksponen_negatif(bool negatif) { eksponen_negatif_ = negatif; }

    [[nodiscard]] bool ada_digit() const { return ada_digit_; }

    // The number as "0.<digits>e<exponent>", zero-terminated for strtod,
    // which converts it to the same value, and the same range error, as the
    // text it was collected from.
    [[nodiscard]] const char* teks(char (&tujuan)[ukuran_teks]) const {
        char* p = tujuan;
        if (negatif_) {
            *p++ = '-';
        }
        *p++ = '0';
        if (banyak_ == 0) {
            *p = '\0';
            return tujuan;
        }
        *p++ = '.';
        for (std::size_t i = 0; i < banyak_; ++i) {
            *p++ = digit_[i];
        }
        if (ada_sisa_bukan_nol_) {
            *p++ = '1';
        }
        *p++ = 'e';
        p = std::to_chars(p, tujuan + ukuran_teks - 1, eksponen_akhir()).ptr;
        *p = '\0';
        return tujuan;
    }

private:
    static constexpr std::int64_t batas_eksponen = 1'000'000'000'000'000'000;
    // Any exponent beyond this overflows or underflows whatever the digits.
    static constexpr std::int64_t batas_eksponen_teks = 100'000;

    static std::int64_t jenuh_dari(std::uint64_t banyak) {
        return banyak < static_cast<std::uint64_t>(batas_eksponen) ? static_cast<std::int64_t>(banyak) : batas_eksponen;
    }
    static std::int64_t jenuh(std::int64_t nilai) {
        if (nilai > batas_eksponen) {
            return batas_eksponen;
        }
        return nilai < -batas_eksponen ? -batas_eksponen : nilai;
    }

    [[nodiscard]] std::int64_t eksponen_akhir() const {
        const std::int64_t jumlah = geser_ + (eksponen_negatif_ ? -eksponen_ : eksponen_);
        if (jumlah > batas_eksponen_teks) {
            return batas_eksponen_teks;
        }
        if (jumlah < -batas_eksponen_teks) {
            return -batas_eksponen_teks;
        }
        return jumlah;
    }

    // Only the first `banyak_` are ever read, so the array is left
    // uninitialised rather than cleared on every read.
    char digit_[digit_disimpan];
    std::size_t banyak_ = 0;
    bool ada_sisa_bukan_nol_ = false;
    bool ada_digit_ = false;
    bool negatif_ = false;
    // The value is 0.<digits> times ten to the power of geser_ plus the
    // written exponent; both saturate rather than overflow.
    std::int64_t geser_ = 0;
    std::int64_t eksponen_ = 0;
    bool eksponen_negatif_ = false;
};

namespace nilai_rinci {

inline bool ambil_tanda(konsol::masukan& masuk, bool& negatif) {
    const int c = masuk.intip();
    if (c != '+' && c != '-') {
        return false;
    }
    negatif = c == '-';
    masuk.maju();
    return true;
}

// Collects `[sign] digits-with-at-most-one-point [e|E [sign] digits]`, each
// character only if it fits, and stops in front of the first that does not.
inline void kumpulkan(konsol::masukan& masuk, angka_desimal& angka) {
    bool negatif = false;
    if (ambil_tanda(masuk, negatif)) {
        angka.set_negatif(negatif);
    }
    bool ada_titik = false;
    for (int c = masuk.intip();; c = masuk.intip()) {
        if (c == '.' && !ada_titik) {
            ada_titik = true;
            masuk.maju();
        } else if (!konsol::adalah_digit(c)) {
            break;
        } else if (angka.penuh()) {
            bool ada_bukan_nol = false;
            const std::uint64_t banyak = masuk.lewati_digit(ada_bukan_nol);
            angka.tambah_sisa(banyak, ada_bukan_nol, ada_titik);
        } else if (c == '0' && angka.belum_bermakna()) {
            angka.tambah_nol_depan(masuk.lewati_nol(), ada_titik);
        } else {
            angka.tambah_digit(c, ada_titik);
            masuk.maju();
        }
    }
    if (!angka.ada_digit()) {
        return;
    }
    const int huruf = masuk.intip();
    if (huruf != 'e' && huruf != 'E') {
        return;
    }
    masuk.maju();
    if (ambil_tanda(masuk, negatif)) {
        angka.set_eksponen_negatif(negatif);
    }
    masuk.lewati_selama([&](int c) {
        if (!konsol::adalah_digit(c)) {
            return false;
        }
        angka.tambah_digit_eksponen(c);
        return true;
    });
}

}  // namespace nilai_rinci

// Reads a decimal number to the nearest double. On failure (no digit at all,
// or a value the C library reports out of range) `jawaban` keeps its value
// and the input fails for good.
inline void baca_bilangan_ganda(konsol::masukan& masuk, double& jawaban) {
    if (!masuk.siap()) {
        return;
    }
    masuk.lewati_spasi();
    angka_desimal angka;
    nilai_rinci::kumpulkan(masuk, angka);
    if (!angka.ada_digit()) {
        masuk.jadikan_gagal();
        return;
    }
    char teks[angka_desimal::ukuran_teks];
    errno = 0;
    const double hasil = std::strtod(angka.teks(teks), nullptr);
    if (errno == ERANGE) {
        masuk.jadikan_gagal();
        return;
    }
    jawaban = hasil;
}

// The score goes through double first, so only what strtod reports as a
// range error fails: a value beyond the double range, and one so close to
// zero that it is below the smallest normal double (1e-310). IEEE 754
// narrowing then rounds to nearest and turns a value beyond the single range
// into an infinity, which the score holds as it is.
inline void baca_nilai(konsol::masukan& masuk, float& jawaban) {
    double ganda = 0.0;
    baca_bilangan_ganda(masuk, ganda);
    if (!masuk.gagal()) {
        jawaban = static_cast<float>(ganda);
    }
}

namespace nilai_rinci {

inline constexpr std::size_t ukuran_teks_nilai = 32;

// Six significant digits in the general form: exponent form only below
// 1e-4 or from 1e6 on, with at least two exponent digits, trailing zeros
// dropped, "inf" for an infinity, and never the locale's decimal separator.
// That is the text the programs write on every system, by choice: it is
// what glibc's "%.6g" gives, while the C library of Windows would write
// 1e+006 and 1.#INF, so that one is not asked.
#ifndef __APPLE__
inline std::size_t enam_angka_penting(char (&teks)[ukuran_teks_nilai], double nilai) {
    const auto hasil = std::to_chars(teks, teks + sizeof teks, nilai, std::chars_format::general, 6);
    return static_cast<std::size_t>(hasil.ptr - teks);
}
#endif

// The same text from "%.6g", for the C library of macOS, whose C++ library
// has no floating-point to_chars before macOS 13.3. The programs never leave
// the C locale, so the decimal point stays a full stop.
inline std::size_t enam_angka_penting_printf(char (&teks)[ukuran_teks_nilai], double nilai) {
    const int panjang = std::snprintf(teks, sizeof teks, "%.6g", nilai);
    return panjang > 0 ? static_cast<std::size_t>(panjang) : 0;
}

}  // namespace nilai_rinci

inline void tulis_nilai(konsol::keluaran& keluar, float nilai) {
    char teks[nilai_rinci::ukuran_teks_nilai];
#ifdef __APPLE__
    const std::size_t panjang = nilai_rinci::enam_angka_penting_printf(teks, static_cast<double>(nilai));
#else
    const std::size_t panjang = nilai_rinci::enam_angka_penting(teks, static_cast<double>(nilai));
#endif
    keluar.tulis(std::string_view(teks, panjang));
}
