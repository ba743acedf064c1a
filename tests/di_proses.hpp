// The console run in-process, for the tests and the fuzz targets alike:
// memory standing in for standard input and output, what a read left
// unread, and everything a whole dialogue wrote.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "konsol/keluaran.hpp"
#include "konsol/masukan.hpp"

// An array standing in for standard output: it keeps the bytes that fit and
// counts all of them.
class tujuan_memori {
public:
    tujuan_memori(char* data, std::size_t kapasitas) : data_{data}, kapasitas_{kapasitas} {}

    static void salurkan(void* diri, const char* data, std::size_t banyak) {
        static_cast<tujuan_memori*>(diri)->tambah(data, banyak);
    }

    [[nodiscard]] std::size_t panjang() const { return panjang_; }
    [[nodiscard]] std::string_view isi() const { return {data_, std::min(panjang_, kapasitas_)}; }

private:
    void tambah(const char* data, std::size_t banyak) {
        if (panjang_ < kapasitas_) {
            std::memcpy(data_ + panjang_, data, std::min(banyak, kapasitas_ - panjang_));
        }
        panjang_ += banyak;
    }

    char* data_;
    std::size_t kapasitas_;
    std::size_t panjang_ = 0;
};

// Bytes standing in for standard input, handed out at most `potongan` at a
// time, so tests can split the input anywhere a read from a pipe might. At
// their end it reports the end, or a read error.
class sumber_memori {
public:
    enum class akhir : std::uint8_t { habis, galat };

    sumber_memori(std::string_view data, std::size_t potongan, akhir cara_akhir = akhir::habis)
        : sisa_{data}, potongan_{potongan == 0 ? 1 : potongan}, cara_akhir_{cara_akhir} {}

    static std::ptrdiff_t baca(void* diri, char* tujuan, std::size_t banyak) {
        return static_cast<sumber_memori*>(diri)->ambil(tujuan, banyak);
    }

    // How often the input has asked for bytes.
    [[nodiscard]] std::size_t banyak_baca() const { return banyak_baca_; }

private:
    std::ptrdiff_t ambil(char* tujuan, std::size_t banyak) {
        ++banyak_baca_;
        if (sisa_.empty()) {
            return cara_akhir_ == akhir::galat ? -1 : 0;
        }
        const std::size_t n = std::min({banyak, potongan_, sisa_.size()});
        std::memcpy(tujuan, sisa_.data(), n);
        sisa_.remove_prefix(n);
        return static_cast<std::ptrdiff_t>(n);
    }

    std::string_view sisa_;
    std::size_t potongan_;
    akhir cara_akhir_;
    std::size_t banyak_baca_ = 0;
};

// A whole console in memory: `masuk` reads the given bytes, and what is
// written goes to `tujuan`, of at most `kapasitas` bytes.
template <std::size_t kapasitas>
struct konsol_memori {
    explicit konsol_memori(std::string_view masukan,
                           std::size_t potongan = 4096,
                           sumber_memori::akhir cara_akhir = sumber_memori::akhir::habis)
        : sumber{masukan, potongan, cara_akhir} {}

    konsol_memori(const konsol_memori&) = delete;
    konsol_memori& operator=(const konsol_memori&) = delete;

    char data[kapasitas];
    tujuan_memori tujuan{data, kapasitas};
    konsol::keluaran keluar{tujuan_memori::salurkan, &tujuan};
    sumber_memori sumber;
    konsol::masukan masuk{keluar, sumber_memori::baca, &sumber};
};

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
std::string jalankan_di_proses(Dialog dialog,
                               std::string_view masukan,
                               std::size_t potongan,
                               sumber_memori::akhir cara_akhir = sumber_memori::akhir::habis) {
    konsol_memori<kapasitas_di_proses> konsol{masukan, potongan, cara_akhir};
    dialog(konsol.masuk, konsol.keluar);
    konsol.keluar.siram();
    return std::string(konsol.tujuan.isi());
}
