// What every fuzz target shares: a failed check stops the run at once, so
// libFuzzer records the input that caused it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "konsol/konsol.hpp"
#include "tests/di_proses.hpp"

inline void periksa(bool benar) {
    if (!benar) {
        std::abort();
    }
}

// The first byte picks how many bytes the input hands out at a time, so
// refills fall anywhere; the rest is the input.
struct masukan_fuzz {
    std::size_t potongan;
    std::string_view teks;
};

inline masukan_fuzz pisahkan(const std::uint8_t* data, std::size_t ukuran) {
    if (ukuran == 0) {
        return {1, {}};
    }
    return {static_cast<std::size_t>(data[0] % 16) + 1,
            std::string_view(reinterpret_cast<const char*>(data + 1), ukuran - 1)};
}

// Runs a whole dialogue on the fuzz input and gives back all it wrote, which
// must fit the fixed report with room to spare.
template <class Dialog>
std::string jalankan_dialog(Dialog dialog, const std::uint8_t* data, std::size_t ukuran) {
    const auto [potongan, teks] = pisahkan(data, ukuran);
    std::string laporan = jalankan_di_proses(dialog, teks, potongan);
    periksa(laporan.size() < 1024);
    return laporan;
}

// The report, line by line: each label in its order, then a value with no
// line end in it, then a blank line; nothing after the last.
template <std::size_t banyak>
void periksa_baris_laporan(std::string_view laporan, const std::string_view (&label)[banyak]) {
    for (const std::string_view awal : label) {
        periksa(laporan.starts_with(awal));
        laporan.remove_prefix(awal.size());
        const std::size_t akhir = laporan.find('\n');
        periksa(akhir != std::string_view::npos && laporan.substr(akhir).starts_with("\n\n"));
        laporan.remove_prefix(akhir + 2);
    }
    periksa(laporan.empty());
}
