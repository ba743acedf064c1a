// The whole cuboid dialogue on arbitrary standard input: it finishes and
// writes the fixed prompts and a full report.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/periksa.hpp"
#include "hitung_balok/main4.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t ukuran) {
    const std::string keluaran = jalankan_dialog(dialog_balok, data, ukuran);
    std::string_view laporan = keluaran;
    constexpr std::string_view bagian[] = {"Masukkan panjang = Masukkan lebar   = Masukkan tinggi  = \nPanjang = ",
                                           "\n\nLebar   = ",
                                           "\n\nTinggi  = ",
                                           "\n\nLuas    = ",
                                           "\n\nVolume  = "};
    for (const std::string_view teks_tetap : bagian) {
        const std::size_t letak = laporan.find(teks_tetap);
        periksa(letak != std::string_view::npos);
        laporan.remove_prefix(letak + teks_tetap.size());
    }
    periksa(laporan.ends_with("\n\n") && laporan.find('\n') == laporan.size() - 2);
    return 0;
}
