// The score read against strtod on the whole collected text: same value bits,
// same range error, same bytes left, however long the number is.
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/periksa.hpp"
#include "nilai_mahasiswa/nilai.hpp"

namespace {

// Both helpers test the bound before the character, so the scan may ask about the position just
// past the text and gets false.
bool tanda(std::string_view teks, std::size_t i) { return i < teks.size() && (teks[i] == '+' || teks[i] == '-'); }
bool digit(std::string_view teks, std::size_t i) { return i < teks.size() && konsol::adalah_digit(teks[i]); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t ukuran) {
    const auto [potongan, teks] = pisahkan(data, ukuran);
    konsol_memori<64> konsol{teks, potongan};
    konsol::masukan& masuk = konsol.masuk;
    // A failed read must leave this value in place, so it doubles as the expected answer for each
    // failure.
    constexpr double semula = 777.0;
    double jawaban = semula;
    baca_bilangan_ganda(masuk, jawaban);

    std::size_t i = 0;
    while (i < teks.size() && konsol::adalah_spasi(teks[i])) {
        ++i;
    }
    const std::size_t awal = i;
    i += tanda(teks, i) ? 1 : 0;
    std::size_t banyak_digit = 0;
    // Only one point is taken: in "1.2.3" the scan stops at the second one, with two digits
    // counted and ".3" left.
    for (bool ada_titik = false; digit(teks, i) || (!ada_titik && i < teks.size() && teks[i] == '.'); ++i) {
        ada_titik = ada_titik || teks[i] == '.';
        banyak_digit += teks[i] == '.' ? 0 : 1;
    }
    // The exponent letter and sign are taken even when no digit follows: "1e+x" collects "1e+",
    // which strtod reads as 1, and leaves "x".
    if (banyak_digit > 0 && i < teks.size() && (teks[i] == 'e' || teks[i] == 'E')) {
        ++i;
        i += tanda(teks, i) ? 1 : 0;
        while (digit(teks, i)) {
            ++i;
        }
    }

    double harapan = semula;
    bool gagal = true;
    if (banyak_digit > 0) {
        const std::string terkumpul(teks.substr(awal, i - awal));
        // strtod sets errno on a range error but never clears it, so an older ERANGE would look
        // like a new one.
        errno = 0;
        const double nilai = std::strtod(terkumpul.c_str(), nullptr);
        if (errno != ERANGE) {
            harapan = nilai;
            gagal = false;
        }
    }
    // Comparing bits tells -0.0 from 0.0, which == treats as equal.
    periksa(std::bit_cast<std::uint64_t>(jawaban) == std::bit_cast<std::uint64_t>(harapan));
    periksa(masuk.gagal() == gagal);
    periksa(sisa_masukan(masuk).size() == teks.size() - i);
    return 0;
}
