/*
 * Checks the cuboid dialogue's complete output for each input in two ways: with the dialogue
 * called inside the test process, and by running the built program. Both tests draw on one table,
 * which pairs an input with the exact text expected, prompts included. The table covers how
 * answers may be separated, where a read fails and what the later edges then become, and results
 * that wrap.
 */
#include "hitung_balok/main4.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/dialog_uji.hpp"
#include "tests/laporan.hpp"

namespace {

// The figures are given as text, just as the report must print them.
std::string laporan(std::string_view panjang,
                    std::string_view lebar,
                    std::string_view tinggi,
                    std::string_view luas,
                    std::string_view volume) {
    return keluaran_balok(panjang, lebar, tinggi, luas, volume);
}

struct kasus_dialog {
    const char* nama;
    std::string_view masukan;
    std::string keluaran;
};

void PrintTo(const kasus_dialog& kasus, std::ostream* os) { *os << kasus.nama; }

// A failed read leaves its edge and the later ones at 0: "2 3" reports 2, 3 and 0, so the area is
// 2 * (6 + 0 + 0) = 12 and the volume 0.
const kasus_dialog semua_kasus[] = {
    // Written out in full once, so that the helper the other cases use is checked too.
    {"separate lines",
     "2\n3\n4\n",
     "Masukkan panjang = Masukkan lebar   = Masukkan tinggi  = \n"
     "Panjang = 2\n\nLebar   = 3\n\nTinggi  = 4\n\nLuas    = 52\n\nVolume  = 24\n\n"},
    {"one line", "2 3 4\n", laporan("2", "3", "4", "52", "24")},
    {"signs and leading zeros", "+5\n007\n-6\n", laporan("5", "7", "-6", "-74", "-210")},
    {"no final line end", "1 1 1", laporan("1", "1", "1", "6", "1")},
    {"letter after the first", "5x\n3\n4\n", laporan("5", "0", "0", "0", "0")},
    {"decimal point", "3.7\n3\n4\n", laporan("3", "0", "0", "0", "0")},
    {"above the range", "2147483648\n3\n4\n", laporan("0", "0", "0", "0", "0")},
    {"below the range", "-2147483649 3 4\n", laporan("0", "0", "0", "0", "0")},
    {"the limits", "2147483647 -2147483648 1\n", laporan("2147483647", "-2147483648", "1", "-2", "-2147483648")},
    {"wrapping", "65536 65536 65536\n", laporan("65536", "65536", "65536", "0", "0")},
    {"empty input", "", laporan("0", "0", "0", "0", "0")},
    {"end after two", "2 3", laporan("2", "3", "0", "12", "0")},
    {"crlf line ends", "2\r\n3\r\n4\r\n", laporan("2", "3", "4", "52", "24")},
};

class DialogBalok : public testing::TestWithParam<kasus_dialog> {};

TEST_P(DialogBalok, InProcessGivesTheExactReport) {
    const kasus_dialog& kasus = GetParam();
    // Single bytes put a break between any two characters, even inside a number; 65536 is larger
    // than each input here, so it arrives whole. The output must not depend on which.
    for (const std::size_t potongan : {std::size_t{1}, std::size_t{65536}}) {
        EXPECT_EQ(jalankan_di_proses(dialog_balok, kasus.masukan, potongan), kasus.keluaran);
    }
}

TEST_P(DialogBalok, BuiltProgramGivesTheExactReport) {
    const kasus_dialog& kasus = GetParam();
    periksa_program(PROGRAM_HITUNG_BALOK, kasus.masukan, kasus.keluaran);
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         DialogBalok,
                         testing::ValuesIn(semua_kasus),
                         [](const testing::TestParamInfo<kasus_dialog>& parameter) {
                             // GoogleTest allows no spaces in test names and needs them unique, so
                             // the table's names go through nama_uji and must stay distinct after
                             // it.
                             return nama_uji(parameter.param.nama);
                         });

}  // namespace
