// Standard input as one stream whose failed state lasts for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "konsol/karakter.hpp"
#include "konsol/keluaran.hpp"
#include "konsol/platform.hpp"

namespace konsol {

// Once a read has failed, every later read takes nothing and does not wait:
// each reader starts at `siap()`, which says so. The scans below it do not
// look at the failed state; what they take is the readers' to decide. The
// bytes come from standard input, or from whatever `pembaca` a caller hands
// in (the tests feed it from memory, in pieces of any size).
class masukan {
public:
    static constexpr int habis = -1;

    // Like `read`: how many bytes it put at `tujuan`, 0 at the end, below 0
    // on an error, which ends the input just as the end does.
    using pembaca = std::ptrdiff_t (*)(void* konteks, char* tujuan, std::size_t banyak);

    explicit masukan(keluaran& terikat) : terikat_{&terikat} {}
    masukan(keluaran& terikat, pembaca baca, void* konteks) : terikat_{&terikat}, baca_{baca}, konteks_{konteks} {}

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

    // Takes a run of zeros; returns how many. Eight bytes at a time, like
    // `lewati_digit`.
    std::uint64_t lewati_nol() {
        return lewati_kata_sama<semua_nol>([](char c) { return c == '0'; });
    }

    // Takes the white space before an answer. A run of blanks goes eight
    // bytes at a time, so that a huge one (a stuck space bar) costs little
    // more than reading it; the other white space a byte at a time.
    void lewati_spasi() {
        static_cast<void>(lewati_kata_sama<semua_spasi>([](char c) { return adalah_spasi(c); }));
    }

    // Takes a run of decimal digits; returns how many, and notes in
    // `ada_bukan_nol` whether any of them was not a zero. Eight bytes at a
    // time, so that an answer of millions of digits (a stuck key, a pasted
    // file) costs little more than reading it.
    std::uint64_t lewati_digit(bool& ada_bukan_nol) {
        return lewati_dengan([&](const char* p, const char* akhir) {
            for (; akhir - p >= 8; p += 8) {
                const std::uint64_t kata = kata_di(p);
                if (!delapan_digit(kata)) {
                    break;
                }
                ada_bukan_nol = ada_bukan_nol || kata != semua_nol;
            }
            for (; p != akhir && adalah_digit(*p); ++p) {
                ada_bukan_nol = ada_bukan_nol || *p != '0';
            }
            return p;
        });
    }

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
    static constexpr std::uint64_t semua_nol = 0x3030'3030'3030'3030U;
    static constexpr std::uint64_t semua_spasi = 0x2020'2020'2020'2020U;

    // Takes bytes that `cocok` accepts, a whole word of eight at a time
    // wherever the next eight are all the bytes of `kata`; returns how many.
    template <std::uint64_t kata, class Syarat>
    std::uint64_t lewati_kata_sama(Syarat cocok) {
        return lewati_dengan([&](const char* p, const char* akhir) {
            while (p != akhir) {
                if (akhir - p >= 8 && kata_di(p) == kata) {
                    p += 8;
                } else if (cocok(*p)) {
                    ++p;
                } else {
                    break;
                }
            }
            return p;
        });
    }

    static std::uint64_t kata_di(const char* p) {
        std::uint64_t kata = 0;
        std::memcpy(&kata, p, sizeof kata);
        return kata;
    }

    // True when each of the eight bytes is one of '0' to '9'.
    static constexpr bool delapan_digit(std::uint64_t kata) {
        constexpr std::uint64_t separuh_atas = 0xF0F0'F0F0'F0F0'F0F0U;
        return ((kata & separuh_atas) | (((kata + 0x0606'0606'0606'0606U) & separuh_atas) >> 4)) ==
               0x3333'3333'3333'3333U;
    }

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

    // Once the end (or an error) has been seen it is never read for again: a
    // terminal would otherwise wait for another Ctrl-D.
    bool isi_ulang() {
        if (di_akhir_) {
            return false;
        }
        const std::ptrdiff_t banyak = baca_(konteks_, penyangga_, sizeof penyangga_);
        kini_ = penyangga_;
        akhir_ = penyangga_ + (banyak > 0 ? banyak : 0);
        di_akhir_ = kini_ == akhir_;
        return !di_akhir_;
    }

    static std::ptrdiff_t dari_masukan_standar(void* /*konteks*/, char* tujuan, std::size_t banyak) {
        return platform::baca_mentah(tujuan, banyak);
    }

    keluaran* terikat_;
    pembaca baca_ = dari_masukan_standar;
    void* konteks_ = nullptr;
    const char* kini_ = nullptr;
    const char* akhir_ = nullptr;
    bool gagal_ = false;
    bool di_akhir_ = false;
    // Only [kini_, akhir_) is ever read, and that is what the last read
    // wrote, so the buffer is left uninitialised: zero-filling 64 KiB would
    // cost a short run more than everything else it does.
    char penyangga_[64 * 1024];
};

}  // namespace konsol
