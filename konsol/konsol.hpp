// The console both programs talk through: one output stream, one input
// stream tied to it, and the whole-number read and write of their dialogues.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "konsol/platform.hpp"

namespace konsol {

// The white space the readers skip: exactly these six, whatever the locale.
[[nodiscard]] constexpr bool adalah_spasi(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

[[nodiscard]] constexpr bool adalah_digit(int c) { return c >= '0' && c <= '9'; }

// Buffered standard output that is flushed at every line end, so a finished
// line is on screen at once. It can also fill a caller's array instead, which
// lets a whole dialogue run in-process.
class keluaran {
public:
    keluaran() = default;

    // Bytes beyond `kapasitas` are counted in `panjang()` but not stored.
    keluaran(char* tujuan, std::size_t kapasitas) : tujuan_{tujuan}, kapasitas_{kapasitas} {}

    keluaran(const keluaran&) = delete;
    keluaran& operator=(const keluaran&) = delete;

    void tulis(std::string_view teks) {
        if (teks.size() > sizeof penyangga_ - terisi_) {
            siram();
        }
        if (teks.size() > sizeof penyangga_) {
            salurkan(teks.data(), teks.size());
            return;
        }
        std::memcpy(penyangga_ + terisi_, teks.data(), teks.size());
        terisi_ += teks.size();
        if (teks.find('\n') != std::string_view::npos) {
            siram();
        }
    }

    void siram() {
        salurkan(penyangga_, terisi_);
        terisi_ = 0;
    }

    // Only meaningful for an in-memory target: how much was written to it.
    [[nodiscard]] std::size_t panjang() const { return panjang_; }

private:
    void salurkan(const char* data, std::size_t banyak) {
        if (tujuan_ == nullptr) {
            platform::tulis_semua(data, banyak);
            return;
        }
        if (panjang_ < kapasitas_) {
            const std::size_t muat = banyak < kapasitas_ - panjang_ ? banyak : kapasitas_ - panjang_;
            std::memcpy(tujuan_ + panjang_, data, muat);
        }
        panjang_ += banyak;
    }

    char penyangga_[1024]{};
    std::size_t terisi_ = 0;
    char* tujuan_ = nullptr;
    std::size_t kapasitas_ = 0;
    std::size_t panjang_ = 0;
};

// Standard input as one stream whose failed state, once set, lasts for the
// rest of the run: every later read then takes nothing and does not wait.
class masukan {
public:
    static constexpr int habis = -1;

    explicit masukan(keluaran& terikat) : terikat_{&terikat} {}

    // Given bytes instead of standard input, handed out at most `potongan` at
    // a time, so tests can split the input anywhere a read from a pipe might.
    masukan(keluaran& terikat, std::string_view data, std::size_t potongan)
        : terikat_{&terikat},
          sumber_{data.data()},
          sisa_sumber_{data.size()},
          potongan_{potongan == 0 ? 1 : potongan},
          dari_memori_{true} {}

    masukan(const masukan&) = delete;
    masukan& operator=(const masukan&) = delete;

    // Every read starts here. Pending output, such as the prompt, goes out
    // first, so it is visible before the program waits for the answer.
    [[nodiscard]] bool siap() {
        if (gagal_) {
            return false;
        }
        terikat_->siram();
        return true;
    }

    [[nodiscard]] bool gagal() const { return gagal_; }
    void jadikan_gagal() { gagal_ = true; }

    // The next byte (0 to 255) without taking it, or `habis` at the end.
    [[nodiscard]] int intip() {
        if (kini_ == akhir_ && !isi_ulang()) {
            return habis;
        }
        return static_cast<unsigned char>(*kini_);
    }

    // Takes the byte `intip` has just shown.
    void maju() { ++kini_; }

    // Takes bytes for as long as `cocok` accepts them; returns how many. Works
    // a whole buffer at a time, so a huge answer streams at pipe speed.
    template <class Syarat>
    std::uint64_t lewati_selama(Syarat cocok) {
        return lewati_dengan([&](const char* p, const char* akhir) {
            while (p != akhir && cocok(static_cast<unsigned char>(*p))) {
                ++p;
            }
            return p;
        });
    }

    // Takes a run of zeros; returns how many.
    std::uint64_t lewati_nol() {
        bool ada_bukan_nol = false;
        return lewati_digit_rinci(ada_bukan_nol, true);
    }

    // Takes a run of decimal digits; returns how many, and notes in
    // `ada_bukan_nol` whether any of them was not a zero.
    std::uint64_t lewati_digit(bool& ada_bukan_nol) { return lewati_digit_rinci(ada_bukan_nol, false); }

    // Takes everything up to and including the next `tanda`, or to the end.
    void lewati_sampai(char tanda) {
        while (kini_ != akhir_ || isi_ulang()) {
            const void* ketemu = std::memchr(kini_, tanda, static_cast<std::size_t>(akhir_ - kini_));
            if (ketemu != nullptr) {
                kini_ = static_cast<const char*>(ketemu) + 1;
                return;
            }
            kini_ = akhir_;
        }
    }

private:
    // `pindai(p, akhir)` returns where the run stops within one buffer; the
    // run goes on into the next buffer only when it reached the end of this one.
    template <class Pindai>
    std::uint64_t lewati_dengan(Pindai pindai) {
        std::uint64_t jumlah = 0;
        while (kini_ != akhir_ || isi_ulang()) {
            const char* p = pindai(kini_, akhir_);
            jumlah += static_cast<std::uint64_t>(p - kini_);
            const bool berhenti = p != akhir_;
            kini_ = p;
            if (berhenti) {
                break;
            }
        }
        return jumlah;
    }

    // Eight bytes at a time, so that an answer of millions of digits (a
    // stuck key, a pasted file) costs little more than reading it.
    std::uint64_t lewati_digit_rinci(bool& ada_bukan_nol, bool hanya_nol) {
        constexpr std::uint64_t semua_nol = 0x3030'3030'3030'3030U;
        return lewati_dengan([&](const char* p, const char* akhir) {
            for (std::uint64_t kata = 0; akhir - p >= 8; p += 8) {
                std::memcpy(&kata, p, sizeof kata);
                if (kata != semua_nol && (hanya_nol || !delapan_digit(kata))) {
                    break;
                }
                ada_bukan_nol = ada_bukan_nol || kata != semua_nol;
            }
            for (; p != akhir && (hanya_nol ? *p == '0' : adalah_digit(*p)); ++p) {
                ada_bukan_nol = ada_bukan_nol || *p != '0';
            }
            return p;
        });
    }

    // True when each of the eight bytes is one of '0' to '9'.
    static constexpr bool delapan_digit(std::uint64_t kata) {
        constexpr std::uint64_t separuh_atas = 0xF0F0'F0F0'F0F0'F0F0U;
        return ((kata & separuh_atas) | (((kata + 0x0606'0606'0606'0606U) & separuh_atas) >> 4)) ==
               0x3333'3333'3333'3333U;
    }

    // Once the end has been seen it is never read for again: a terminal would
    // otherwise wait for another Ctrl-D.
    bool isi_ulang() {
        if (di_akhir_) {
            return false;
        }
        if (dari_memori_) {
            const std::size_t banyak = sisa_sumber_ < potongan_ ? sisa_sumber_ : potongan_;
            kini_ = sumber_;
            akhir_ = sumber_ + banyak;
            sumber_ += banyak;
            sisa_sumber_ -= banyak;
        } else {
            const std::ptrdiff_t banyak = platform::baca_mentah(penyangga_, sizeof penyangga_);
            kini_ = penyangga_;
            akhir_ = penyangga_ + (banyak > 0 ? banyak : 0);
        }
        di_akhir_ = kini_ == akhir_;
        return !di_akhir_;
    }

    keluaran* terikat_;
    const char* kini_ = nullptr;
    const char* akhir_ = nullptr;
    bool gagal_ = false;
    bool di_akhir_ = false;

    const char* sumber_ = nullptr;
    std::size_t sisa_sumber_ = 0;
    std::size_t potongan_ = 0;
    bool dari_memori_ = false;

    char penyangga_[64 * 1024]{};
};

// Reads a signed 32-bit whole number. On failure `jawaban` keeps its value
// and the input fails for good; an out-of-range run of digits is still taken
// to its end, so what follows it is not mistaken for a new answer.
inline void baca_bilangan_bulat(masukan& masuk, std::int32_t& jawaban) {
    if (!masuk.siap()) {
        return;
    }
    masuk.lewati_selama(adalah_spasi);

    const int tanda = masuk.intip();
    const bool negatif = tanda == '-';
    if (tanda == '+' || tanda == '-') {
        masuk.maju();
    }

    // Leading zeros add nothing to the value, however many there are.
    const bool ada_nol = masuk.lewati_nol() > 0;

    const std::uint32_t batas = negatif ? 0x8000'0000U : 0x7FFF'FFFFU;
    std::uint32_t besar = 0;
    bool ada_digit = ada_nol;
    bool di_luar_jangkauan = false;
    for (int c = masuk.intip(); adalah_digit(c); c = masuk.intip()) {
        const auto angka = static_cast<std::uint32_t>(c - '0');
        if (besar > (batas - angka) / 10) {
            di_luar_jangkauan = true;
            bool ada_bukan_nol = false;
            masuk.lewati_digit(ada_bukan_nol);
            break;
        }
        besar = besar * 10 + angka;
        ada_digit = true;
        masuk.maju();
    }

    if (!ada_digit || di_luar_jangkauan) {
        masuk.jadikan_gagal();
        return;
    }
    jawaban = static_cast<std::int32_t>(negatif ? 0U - besar : besar);
}

inline void tulis_bilangan_bulat(keluaran& keluar, std::int32_t nilai) {
    char teks[11];  // "-2147483648"
    char* awal = teks + sizeof teks;
    std::uint32_t besar = static_cast<std::uint32_t>(nilai);
    if (nilai < 0) {
        besar = 0U - besar;
    }
    do {
        *--awal = static_cast<char>('0' + besar % 10);
        besar /= 10;
    } while (besar != 0);
    if (nilai < 0) {
        *--awal = '-';
    }
    keluar.tulis(std::string_view(awal, static_cast<std::size_t>(teks + sizeof teks - awal)));
}

// The last thing a run does. Everything written so far goes out first.
inline void jeda(keluaran& keluar) {
    keluar.siram();
    platform::jeda();
}

}  // namespace konsol
