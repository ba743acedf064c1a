// The whole-number read against a plain second reading of the same bytes.
#include <charconv>
#include <cstdint>
#include <system_error>

#include "fuzz/periksa.hpp"
#include "konsol/konsol.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t ukuran) {
    const auto [potongan, teks] = pisahkan(data, ukuran);
    konsol_memori<64> konsol{teks, potongan};
    konsol::masukan& masuk = konsol.masuk;
    constexpr std::int32_t semula = 777;
    std::int32_t jawaban = semula;
    konsol::baca_bilangan_bulat(masuk, jawaban);

    std::size_t i = 0;
    while (i < teks.size() && konsol::adalah_spasi(teks[i])) {
        ++i;
    }
    // The sign's position is kept because the conversion must start on a minus but after a plus.
    const std::size_t tanda = i;
    if (i < teks.size() && (teks[i] == '+' || teks[i] == '-')) {
        ++i;
    }
    const std::size_t awal_digit = i;
    while (i < teks.size() && konsol::adalah_digit(teks[i])) {
        ++i;
    }
    // Failure is the starting assumption; only digits that fit 32 bits overturn it.
    std::int32_t harapan = semula;
    bool gagal = true;
    // At least one digit also means that tanda lies inside the text, so teks[tanda] below can be
    // read.
    if (i > awal_digit) {
        // from_chars takes a minus sign but not a plus sign.
        const char* mulai = teks.data() + (teks[tanda] == '-' ? tanda : awal_digit);
        std::int32_t nilai = 0;
        const auto hasil = std::from_chars(mulai, teks.data() + i, nilai);
        // For "2147483648" from_chars reports a range error, so 777 stays expected and the read
        // must have failed.
        if (hasil.ec == std::errc{} && hasil.ptr == teks.data() + i) {
            harapan = nilai;
            gagal = false;
        }
    }
    periksa(jawaban == harapan);
    periksa(masuk.gagal() == gagal);
    // The scan went past the whole run of digits, so an out-of-range number must be consumed to
    // its end too.
    periksa(sisa_masukan(masuk).size() == teks.size() - i);
    return 0;
}
