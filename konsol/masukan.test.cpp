#include "konsol/masukan.hpp"

#include <gtest/gtest.h>

#include "konsol/bilangan_bulat.hpp"
#include "tests/di_proses.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An error while reading ends the input just as its end does: what was read
// before it counts, nothing is read twice, and every later read fails.
TEST(Masukan, AReadErrorEndsTheInputAfterWhatCameBefore) {
    for (const std::size_t potongan : {std::size_t{1}, std::size_t{2}, std::size_t{64}}) {
        konsol_memori<64> konsol{"2\n", potongan, sumber_memori::akhir::galat};
        std::int32_t pertama = 0;
        std::int32_t kedua = 7;
        konsol::baca_bilangan_bulat(konsol.masuk, pertama);
        EXPECT_EQ(sisa_masukan(konsol.masuk), "\n") << "chunk " << potongan;
        konsol::baca_bilangan_bulat(konsol.masuk, kedua);
        EXPECT_EQ(pertama, 2);
        EXPECT_EQ(kedua, 7);
        EXPECT_TRUE(konsol.masuk.gagal());
        EXPECT_EQ(konsol.masuk.intip(), konsol::masukan::habis);
    }
}

// The word-at-a-time scans stop at the first byte outside their run, wherever
// it falls in a word, and carry a run across buffer refills.
TEST(Masukan, DigitAndZeroScansStopExactlyWhereTheRunEnds) {
    struct kasus {
        std::string masukan;
        std::size_t digit;
        bool ada_bukan_nol;
    };
    std::vector<kasus> semua;
    for (std::size_t panjang = 0; panjang <= 17; ++panjang) {
        for (const char batas : {'/', ':', 'x', '\0'}) {
            semua.push_back({std::string(panjang, '0') + batas + "1234567", panjang, false});
            semua.push_back({std::string(panjang, '9') + batas + "1234567", panjang, panjang > 0});
        }
    }
    for (const kasus& k : semua) {
        for (const std::size_t potongan : {std::size_t{3}, std::size_t{4096}}) {
            konsol_memori<64> konsol{k.masukan, potongan};
            bool ada_bukan_nol = false;
            EXPECT_EQ(konsol.masuk.lewati_digit(ada_bukan_nol), k.digit) << k.masukan;
            EXPECT_EQ(ada_bukan_nol, k.ada_bukan_nol) << k.masukan;
            EXPECT_EQ(sisa_masukan(konsol.masuk), k.masukan.substr(k.digit)) << k.masukan;

            konsol_memori<64> nol{k.masukan, potongan};
            const std::size_t banyak_nol = k.ada_bukan_nol ? 0 : k.digit;
            EXPECT_EQ(nol.masuk.lewati_nol(), banyak_nol) << k.masukan;
            EXPECT_EQ(sisa_masukan(nol.masuk), k.masukan.substr(banyak_nol)) << k.masukan;
        }
    }
}

// Blanks go a word of eight at a time, the rest of the white space a byte
// at a time; a byte just outside the blank, or white space other than a
// blank inside a word, must neither stop the scan early nor be passed over.
TEST(Masukan, TheWhiteSpaceScanStopsExactlyWhereTheWhiteSpaceEnds) {
    std::vector<std::string> semua;
    for (std::size_t panjang = 0; panjang <= 17; ++panjang) {
        for (const char batas : {'!', '\x1f', 'x', '\0', '\t', '\n', '\r'}) {
            semua.push_back(std::string(panjang, ' ') + batas + std::string(panjang, ' ') + "1234567");
        }
    }
    for (const std::string& masukan : semua) {
        const std::size_t akhir = masukan.find_first_not_of(std::string_view(" \t\n\v\f\r"));
        for (const std::size_t potongan : {std::size_t{3}, std::size_t{4096}}) {
            konsol_memori<64> konsol{masukan, potongan};
            konsol.masuk.lewati_spasi();
            EXPECT_EQ(sisa_masukan(konsol.masuk), masukan.substr(akhir)) << testing::PrintToString(masukan);
        }
    }
}

// A huge answer streams at pipe speed only if the input takes it in large
// blocks: 64 KiB a read, not a few bytes, even where the source could give
// more at once.
TEST(Masukan, ReadsAHugeAnswerIn64KiBBlocks) {
    const std::size_t ukuran = std::size_t{8} << 20;
    const std::string masukan = std::string(ukuran, '7') + "\n";
    konsol_memori<64> konsol{masukan, std::size_t{1} << 20};
    std::int32_t jawaban = 0;
    konsol::baca_bilangan_bulat(konsol.masuk, jawaban);
    EXPECT_EQ(sisa_masukan(konsol.masuk), "\n");
    EXPECT_LE(konsol.sumber.banyak_baca(), ukuran / (std::size_t{64} * 1024) + 3);
}

}  // namespace
