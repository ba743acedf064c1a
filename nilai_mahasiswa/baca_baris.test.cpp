/*
 * Runs the two line reads over input held in memory and checks both what they take and what they
 * leave behind. The name read goes through a table of cases, each giving the input, the expected
 * name, whether the read succeeds and the bytes still unread afterwards. The line skip has a
 * smaller table of its own, and both reads are also tried on an input that has already failed,
 * from which they must take nothing.
 */
#include "nilai_mahasiswa/baca_baris.hpp"

#include <gtest/gtest.h>

#include "tests/dialog_uji.hpp"

#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

struct kasus_nama {
    std::string_view masukan;
    std::string_view nama;  // the bytes before the terminating zero
    // False only where the name comes out empty, from an empty line or an empty input.
    bool berhasil;
    std::string_view sisa;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of
// `kasus_nama`; without it a failing case would be shown as raw bytes.
void PrintTo(const kasus_nama& kasus, std::ostream* os) { *os << testing::PrintToString(std::string(kasus.masukan)); }

class BacaNama : public testing::TestWithParam<kasus_nama> {};

TEST_P(BacaNama, TakesTheLineUpToItsEndOrTwentyNineBytes) {
    const kasus_nama& kasus = GetParam();
    for (const std::size_t potongan : {std::size_t{1}, std::size_t{4096}}) {
        konsol_memori<64> konsol{kasus.masukan, potongan};
        konsol::masukan& masuk = konsol.masuk;
        // Filled beforehand, so that an empty name passes only if the read itself writes the zero.
        char nama[mahasiswa::ukuran_nama] = "sebelumnya";
        baca_nama(masuk, nama);
        // Compared by length, since a name may hold a NUL: "a\0b" would end after "a" as a C
        // string.
        EXPECT_EQ(std::string_view(nama, kasus.nama.size()), kasus.nama);
        EXPECT_EQ(nama[kasus.nama.size()], '\0');
        EXPECT_EQ(masuk.gagal(), !kasus.berhasil);
        EXPECT_EQ(sisa_masukan(masuk), kasus.sisa);
    }
}

constexpr std::string_view huruf_29 = "abcdefghijklmnopqrstuvwxyzABC";

// With 29 letters before "DEFGHI", the count stops the loop while D is only peeked at, so D stays
// unread; with exactly 29 the line end stays in the same way.
INSTANTIATE_TEST_SUITE_P(
    Kasus,
    BacaNama,
    testing::Values(kasus_nama{"Nama Contoh\n85\n", "Nama Contoh", true, "\n85\n"},
                    kasus_nama{"   di depan\n", "   di depan", true, "\n"},
                    kasus_nama{"\n85\n", "", false, "\n85\n"},
                    kasus_nama{"", "", false, ""},
                    kasus_nama{"tanpa akhir baris", "tanpa akhir baris", true, ""},
                    kasus_nama{"abcdefghijklmnopqrstuvwxyzABCDEFGHI\n", huruf_29, true, "DEFGHI\n"},
                    kasus_nama{"abcdefghijklmnopqrstuvwxyzABC75\n", huruf_29, true, "75\n"},
                    kasus_nama{"abcdefghijklmnopqrstuvwxyzABC\n", huruf_29, true, "\n"},
                    // Bytes pass through untouched: a carriage return, NUL, and bytes from 0x80 up.
                    kasus_nama{"Windows\r\n", "Windows\r", true, "\n"},
                    kasus_nama{"a\0b\n"sv, "a\0b"sv, true, "\n"},
                    kasus_nama{"\xC3\xA9t\xE9 \xFF\n", "\xC3\xA9t\xE9 \xFF", true, "\n"},
                    // The end of the input is no byte value, not even the lowest or the highest.
                    kasus_nama{"\x01\xFF\x01\n", "\x01\xFF\x01", true, "\n"}));

// The name is emptied before the input's state is checked, so the old text goes even though
// nothing is read.
TEST(BacaNama, AFailedInputGivesTheEmptyNameAndTakesNothing) {
    konsol_memori<64> konsol{"Nama\n", 64};
    konsol::masukan& masuk = konsol.masuk;
    masuk.jadikan_gagal();
    char nama[mahasiswa::ukuran_nama] = "sebelumnya";
    baca_nama(masuk, nama);
    EXPECT_STREQ(nama, "");
    EXPECT_EQ(sisa_masukan(masuk), "Nama\n");
}

// Of two line ends in a row only the first goes, and reaching the end of the input without one is
// no failure, unlike an empty name.
TEST(BuangSisaBaris, TakesThroughTheLineEndAndNothingBeyond) {
    const std::pair<std::string_view, std::string_view> kasus[] = {
        {" abc\nNama\n", "Nama\n"}, {"\n\nNama", "\nNama"}, {"tanpa akhir", ""}, {"", ""}, {"\r\nx", "x"}};
    for (const auto& [masukan, sisa] : kasus) {
        konsol_memori<64> konsol{masukan, 2};
        konsol::masukan& masuk = konsol.masuk;
        buang_sisa_baris(masuk);
        EXPECT_FALSE(masuk.gagal());
        EXPECT_EQ(sisa_masukan(masuk), sisa);
    }
}

TEST(BuangSisaBaris, AFailedInputIsLeftAsItIs) {
    konsol_memori<64> konsol{"abc\nNama\n", 64};
    konsol::masukan& masuk = konsol.masuk;
    masuk.jadikan_gagal();
    buang_sisa_baris(masuk);
    EXPECT_EQ(sisa_masukan(masuk), "abc\nNama\n");
}

}  // namespace
