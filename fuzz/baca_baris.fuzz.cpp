// The line discard and the name read: at most 29 bytes taken, always
// terminated, the line end left in place.
#include <cstdint>
#include <cstring>

#include "fuzz/periksa.hpp"
#include "nilai_mahasiswa/baca_baris.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t ukuran) {
    const auto [potongan, teks] = pisahkan(data, ukuran);
    konsol_memori<64> konsol{teks, potongan};
    konsol::masukan& masuk = konsol.masuk;
    char nama[mahasiswa::ukuran_nama];
    // Filling the array with 'x' makes a missing terminator show, since no leftover zero can pass
    // for it.
    std::memset(nama, 'x', sizeof nama);
    buang_sisa_baris(masuk);
    baca_nama(masuk, nama);

    const std::size_t akhir_baris = teks.find('\n');
    const std::size_t awal = akhir_baris == std::string_view::npos ? teks.size() : akhir_baris + 1;
    std::size_t banyak = 0;
    // The name ends at the length limit, the end of the text or a line end, whichever comes first:
    // "ab\ncd\n" gives awal 3 and banyak 2, with one byte left.
    while (banyak < mahasiswa::ukuran_nama - 1 && awal + banyak < teks.size() && teks[awal + banyak] != '\n') {
        ++banyak;
    }
    periksa(banyak == 0 || std::memcmp(nama, teks.data() + awal, banyak) == 0);
    periksa(nama[banyak] == '\0');
    // An empty line must fail the read just as the end of input does.
    periksa(masuk.gagal() == (banyak == 0));
    periksa(sisa_masukan(masuk).size() == teks.size() - awal - banyak);
    return 0;
}
