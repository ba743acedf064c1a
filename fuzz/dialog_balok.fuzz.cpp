// The whole cuboid dialogue on arbitrary standard input: it finishes and
// writes the fixed prompts and a full report, one number on each line.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/periksa.hpp"
#include "hitung_balok/main4.hpp"
#include "tests/laporan.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t ukuran) {
    const std::string keluaran = jalankan_dialog(dialog_balok, data, ukuran);
    std::string_view laporan = keluaran;
    const std::string ajakan = semua_ajakan(ajakan_balok);
    periksa(laporan.starts_with(ajakan));
    laporan.remove_prefix(ajakan.size());
    periksa(laporan.starts_with("\n"));
    laporan.remove_prefix(1);
    periksa_baris_laporan(laporan, label_balok);
    return 0;
}
