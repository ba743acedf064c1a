/*
 * Checks the reading and writing of signed 32-bit whole numbers against buffers in memory. Each
 * table case gives an input, whether the read succeeds, the answer afterwards and the text left
 * unread, and it is run with several chunk sizes, so that a number may be split anywhere. Separate
 * tests make two reads on one input, since failure is a state that the input carries from one read
 * to the next. The last test covers writing, up to both ends of the range.
 */
#include "konsol/bilangan_bulat.hpp"

#include <gtest/gtest.h>

#include "tests/dialog_uji.hpp"

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// No successful case in the table yields this number, so finding it afterwards shows that the read
// left the answer alone. A new case must not expect it as a value that was read.
constexpr std::int32_t belum_diisi = 12345;

// The unread rest is part of each expectation, on failure too: the next read starts there, so one
// byte too many or too few would change the following answer.
struct kasus_bulat {
    std::string_view masukan;
    bool berhasil;
    std::int32_t nilai;  // the answer afterwards; `belum_diisi` when the read must leave it
    std::string_view sisa;
};

// PrintToString quotes the text and escapes control characters, so inputs made of tabs, line ends
// or a zero byte can be told apart in a failure message.
void PrintTo(const kasus_bulat& kasus, std::ostream* os) { *os << testing::PrintToString(std::string(kasus.masukan)); }

class BacaBilanganBulat : public testing::TestWithParam<kasus_bulat> {};

TEST_P(BacaBilanganBulat, TakesExactlyTheNumberAndLeavesTheRest) {
    const kasus_bulat& kasus = GetParam();
    // Split into single bytes as well as whole, as a slow pipe would deliver it.
    for (const std::size_t potongan : {std::size_t{1}, std::size_t{3}, kasus.masukan.size()}) {
        // Each chunk size gets a new console, because a failed input stays failed and the text
        // already taken is gone.
        konsol_memori<64> konsol{kasus.masukan, potongan};
        konsol::masukan& masuk = konsol.masuk;
        std::int32_t jawaban = belum_diisi;
        konsol::baca_bilangan_bulat(masuk, jawaban);
        // The chunk size goes into the message because the case name alone does not tell which
        // round of the loop failed.
        EXPECT_EQ(jawaban, kasus.nilai) << "chunk " << potongan;
        EXPECT_EQ(masuk.gagal(), !kasus.berhasil) << "chunk " << potongan;
        EXPECT_EQ(sisa_masukan(masuk), kasus.sisa) << "chunk " << potongan;
    }
}

using namespace std::string_view_literals;

// The limit depends on the sign. For "2147483648" the first nine digits give 214748364, and
// (2147483647 - 8) / 10 is 214748363, so the 8 is refused; after a minus the limit is one higher,
// the quotient is 214748364 and the 8 is accepted. A zero counts as a digit, so "0x1F" reads 0 and
// stops at the "x". The sv suffix in the last case keeps the text after the zero byte, where a
// plain literal would end as a string_view.
INSTANTIATE_TEST_SUITE_P(Kasus,
                         BacaBilanganBulat,
                         testing::Values(kasus_bulat{"42", true, 42, ""},
                                         kasus_bulat{"2\n3", true, 2, "\n3"},
                                         kasus_bulat{" \t\n\v\f\r7x", true, 7, "x"},
                                         kasus_bulat{"+5", true, 5, ""},
                                         kasus_bulat{"-6 ", true, -6, " "},
                                         kasus_bulat{"007", true, 7, ""},
                                         kasus_bulat{"-0", true, 0, ""},
                                         kasus_bulat{"00000000000000000000000000000012", true, 12, ""},
                                         // Leading zeros are skipped a word of eight at a time, and the last
                                         // word ends on, or just before, the first significant digit.
                                         kasus_bulat{"0000000085", true, 85, ""},
                                         kasus_bulat{"00000000085\n", true, 85, "\n"},
                                         kasus_bulat{"-000000000000000085", true, -85, ""},
                                         kasus_bulat{"0000000000000000085 ", true, 85, " "},
                                         kasus_bulat{"00000000", true, 0, ""},
                                         kasus_bulat{"0000000000000000", true, 0, ""},
                                         kasus_bulat{"2147483647", true, INT32_MAX, ""},
                                         kasus_bulat{"-2147483648", true, INT32_MIN, ""},
                                         kasus_bulat{"-0002147483648", true, INT32_MIN, ""},
                                         kasus_bulat{"2147483648", false, belum_diisi, ""},
                                         kasus_bulat{"-2147483649 z", false, belum_diisi, " z"},
                                         kasus_bulat{"3000000000\n", false, belum_diisi, "\n"},
                                         kasus_bulat{"99999999999999999999999999999 5", false, belum_diisi, " 5"},
                                         // Past the digit that takes the number out of range the rest of the run is
                                         // skipped eight bytes at a time; a byte just outside '0' to '9' inside such
                                         // a word still ends it.
                                         kasus_bulat{"30000000001234:5678", false, belum_diisi, ":5678"},
                                         kasus_bulat{"30000000001234/5678", false, belum_diisi, "/5678"},
                                         kasus_bulat{"000000001234:5678", true, 1234, ":5678"},
                                         kasus_bulat{"1,234", true, 1, ",234"},
                                         kasus_bulat{"12.5", true, 12, ".5"},
                                         kasus_bulat{"0x1F", true, 0, "x1F"},
                                         kasus_bulat{"5x", true, 5, "x"},
                                         kasus_bulat{"-", false, belum_diisi, ""},
                                         kasus_bulat{"- 5", false, belum_diisi, " 5"},
                                         kasus_bulat{"+-5", false, belum_diisi, "-5"},
                                         kasus_bulat{"abc", false, belum_diisi, "abc"},
                                         kasus_bulat{"", false, belum_diisi, ""},
                                         kasus_bulat{" \n\n ", false, belum_diisi, ""},
                                         // Only the six listed characters are white space, whatever the locale.
                                         kasus_bulat{"\xA0"
                                                     "5",
                                                     false,
                                                     belum_diisi,
                                                     "\xA0"
                                                     "5"},
                                         kasus_bulat{"\0"
                                                     "5"sv,
                                                     false,
                                                     belum_diisi,
                                                     "\0"
                                                     "5"sv}));

// The "x" is no digit, so the first read fails without taking it. The second must then return
// before it skips or takes anything, which is why all of "x 5 6" is still there. The different
// starting values show that each answer kept its own.
TEST(BacaBilanganBulatBerurutan, AFailedInputStaysFailedAndTakesNothing) {
    konsol_memori<64> konsol{"x 5 6", 64};
    konsol::masukan& masuk = konsol.masuk;
    std::int32_t pertama = 1;
    std::int32_t kedua = 2;
    konsol::baca_bilangan_bulat(masuk, pertama);
    konsol::baca_bilangan_bulat(masuk, kedua);
    EXPECT_EQ(pertama, 1);
    EXPECT_EQ(kedua, 2);
    EXPECT_TRUE(masuk.gagal());
    EXPECT_EQ(sisa_masukan(masuk), "x 5 6");
}

// Reaching the end of input straight after a digit is no failure in itself, as the number is
// complete. Only the next read, which finds no digit, fails and leaves the 9 in place.
TEST(BacaBilanganBulatBerurutan, InputEndingRightAfterTheDigitsFailsTheNextRead) {
    konsol_memori<64> konsol{"5", 64};
    konsol::masukan& masuk = konsol.masuk;
    std::int32_t pertama = 0;
    std::int32_t kedua = 9;
    konsol::baca_bilangan_bulat(masuk, pertama);
    EXPECT_FALSE(masuk.gagal());
    konsol::baca_bilangan_bulat(masuk, kedua);
    EXPECT_EQ(pertama, 5);
    EXPECT_EQ(kedua, 9);
    EXPECT_TRUE(masuk.gagal());
}

// Zero must still give one digit, which is why the writer's loop tests at its end. INT32_MIN has
// no positive counterpart in 32 signed bits, so its size is formed unsigned, as 2147483648; with
// the sign it fills the writer's eleven characters exactly.
TEST(TulisBilanganBulat, PlainDecimalWithSignOnlyWhenNegative) {
    const std::pair<std::int32_t, std::string_view> kasus[] = {
        {0, "0"}, {7, "7"}, {-7, "-7"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
    for (const auto& [nilai, teks] : kasus) {
        // A new console for each number keeps the earlier ones out of the text compared.
        konsol_memori<32> konsol{""};
        konsol::keluaran& keluar = konsol.keluar;
        konsol::tulis_bilangan_bulat(keluar, nilai);
        // The written text may still sit in the output's buffer, so it has to be flushed before
        // the target is compared.
        keluar.siram();
        EXPECT_EQ(konsol.tujuan.isi(), teks);
    }
}

}  // namespace
