// The whole student dialogue on arbitrary standard input: it finishes and
// writes the fixed prompts and a full report, with a grade from A to E.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/periksa.hpp"
#include "nilai_mahasiswa/main3.hpp"
#include "tests/laporan.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t ukuran) {
    const std::string keluaran = jalankan_dialog(dialog_mahasiswa, data, ukuran);
    std::string_view laporan = keluaran;
    const std::string ajakan = semua_ajakan(ajakan_mahasiswa);
    periksa(laporan.starts_with(ajakan));
    laporan.remove_prefix(ajakan.size());
    periksa_baris_laporan(laporan, label_mahasiswa);
    const char indeks = laporan[laporan.size() - 3];
    periksa(indeks >= 'A' && indeks <= 'E');
    return 0;
}
