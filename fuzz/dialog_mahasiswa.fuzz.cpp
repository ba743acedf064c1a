// The whole student dialogue on arbitrary standard input: it finishes and
// writes the fixed prompts and a full report.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/periksa.hpp"
#include "nilai_mahasiswa/main3.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t ukuran) {
    const std::string keluaran = jalankan_dialog(dialog_mahasiswa, data, ukuran);
    std::string_view laporan = keluaran;
    constexpr std::string_view awal = "Masukkan NIM : Masukkan Nama : Masukkan Nilai : NIM  = ";
    periksa(laporan.starts_with(awal));
    laporan.remove_prefix(awal.size());
    for (const std::string_view teks_tetap : {"\n\nNama = ", "\n\nNilai = ", "\n\nIndeks = "}) {
        const std::size_t letak = laporan.find(teks_tetap);
        periksa(letak != std::string_view::npos);
        laporan.remove_prefix(letak + teks_tetap.size());
    }
    periksa(laporan.size() == 3 && laporan[0] >= 'A' && laporan[0] <= 'E' && laporan.ends_with("\n\n"));
    return 0;
}
