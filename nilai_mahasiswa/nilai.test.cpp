/*
 * Checks the score's read and write in two ways: against tables of fixed answers, and against the
 * C library's own strtod and "%.6g". The tables compare the result, and for reads also the failure
 * state and the input left over. For the comparison with strtod, long midpoints and seeded random
 * texts go through periksa_sama_dengan_strtod, which converts each text both ways. Each conversion
 * gets a console of its own, because an input that has failed stays failed.
 */
#include "nilai_mahasiswa/nilai.hpp"

#include <gtest/gtest.h>

#include "tests/dialog_uji.hpp"

#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// No successful case expects 12.25, so finding it afterwards shows that the read left the score
// alone.
constexpr float belum_diisi = 12.25F;
constexpr float tak_hingga = std::numeric_limits<float>::infinity();

// One text for baca_nilai and what must hold afterwards. The texts are views, so a case built at
// run time has to refer to a string that outlives the tests, as the two long ones below do.
struct kasus_nilai {
    std::string_view masukan;
    bool berhasil;
    float nilai;  // the score afterwards; `belum_diisi` when the read must leave it
    std::string_view sisa;
};

void PrintTo(const kasus_nilai& kasus, std::ostream* os) { *os << testing::PrintToString(std::string(kasus.masukan)); }

class BacaNilai : public testing::TestWithParam<kasus_nilai> {};

// Past the kept digits the rest of a number is skipped eight bytes at a time;
// a byte just outside '0' to '9' inside such a word still ends the number.
const std::string sepersembilan = "0." + std::string(angka_desimal::digit_disimpan, '1');
// The 800 ones fill the kept digits; the seven digits after them and the colon make up one group
// of eight. In ASCII the colon comes right after '9' and the slash of the next text right before
// '0', so a range check off by one would take them as digits.
const std::string sesudah_disimpan_titik_dua = sepersembilan + "2345678:9";
const std::string sesudah_disimpan_garis_miring = sepersembilan + "2345678/9";

TEST_P(BacaNilai, CollectsTheNumberShapeAndRoundsThroughDouble) {
    const kasus_nilai& kasus = GetParam();
    for (const std::size_t potongan : {std::size_t{1}, std::size_t{4096}}) {
        konsol_memori<64> konsol{kasus.masukan, potongan};
        konsol::masukan& masuk = konsol.masuk;
        float jawaban = belum_diisi;
        baca_nilai(masuk, jawaban);
        // Bits are compared because -0.0F == 0.0F holds: the sign read from "-0" would otherwise
        // go unchecked.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(jawaban), std::bit_cast<std::uint32_t>(kasus.nilai))
            << jawaban << " chunk " << potongan;
        EXPECT_EQ(masuk.gagal(), !kasus.berhasil);
        // What was taken counts on failure as well: "+.x" loses its sign and point before the
        // missing digit is noticed, and "-1e400 5" is taken up to the blank.
        EXPECT_EQ(sisa_masukan(masuk), kasus.sisa);
    }
}

// The exponent letter and its sign are taken even when no digit follows, so "1e-x" gives 1 and
// leaves x. In "0000000.0000001e7" the six zeros after the point make geser_ -6, and the exponent
// 7 brings the text to 0.1e1, which is 1. A number of zeros alone becomes the text 0 without its
// exponent, so a huge one causes no range error.
INSTANTIATE_TEST_SUITE_P(
    Kasus,
    BacaNilai,
    testing::Values(kasus_nilai{"85.5\n", true, 85.5F, "\n"},
                    kasus_nilai{" \t\r\n\v\f42", true, 42.0F, ""},
                    kasus_nilai{"85,5", true, 85.0F, ",5"},
                    kasus_nilai{"1e2", true, 100.0F, ""},
                    kasus_nilai{"1E+2x", true, 100.0F, "x"},
                    kasus_nilai{"25e-1", true, 2.5F, ""},
                    kasus_nilai{"1e", true, 1.0F, ""},
                    kasus_nilai{"1e+", true, 1.0F, ""},
                    kasus_nilai{"1e-x", true, 1.0F, "x"},
                    kasus_nilai{".5", true, 0.5F, ""},
                    kasus_nilai{"5.", true, 5.0F, ""},
                    kasus_nilai{"-.5e1", true, -5.0F, ""},
                    kasus_nilai{"+5", true, 5.0F, ""},
                    kasus_nilai{"-0", true, -0.0F, ""},
                    kasus_nilai{"1.2.3", true, 1.2F, ".3"},
                    kasus_nilai{"0000000.0000001e7", true, 1.0F, ""},
                    // Leading zeros go a word of eight at a time; after the point each one
                    // still moves the digits a place.
                    kasus_nilai{"0000000085.5", true, 85.5F, ""},
                    kasus_nilai{"00000000085.5", true, 85.5F, ""},
                    kasus_nilai{"000000000000000085.5", true, 85.5F, ""},
                    kasus_nilai{"0000000000000000085.5", true, 85.5F, ""},
                    kasus_nilai{"0.000000005", true, static_cast<float>(5e-9), ""},
                    kasus_nilai{"0.0000000005", true, static_cast<float>(5e-10), ""},
                    kasus_nilai{"0.00000000000000005", true, static_cast<float>(5e-17), ""},
                    kasus_nilai{"0.000000000000000005", true, static_cast<float>(5e-18), ""},
                    kasus_nilai{"0e99999999999999999999999", true, 0.0F, ""},
                    kasus_nilai{"79.99999", true, static_cast<float>(79.99999), ""},
                    kasus_nilai{"33.333333", true, static_cast<float>(33.333333), ""},
                    kasus_nilai{sesudah_disimpan_titik_dua, true, static_cast<float>(1.0 / 9.0), ":9"},
                    kasus_nilai{sesudah_disimpan_garis_miring, true, static_cast<float>(1.0 / 9.0), "/9"},
                    // Beyond the single range is an infinity; only slightly above it rounds down.
                    kasus_nilai{"1e39", true, tak_hingga, ""},
                    kasus_nilai{"-1e39", true, -tak_hingga, ""},
                    kasus_nilai{"3.4028235e38", true, FLT_MAX, ""},
                    kasus_nilai{"1e-40", true, static_cast<float>(1e-40), ""},
                    kasus_nilai{"1e-50", true, 0.0F, ""},
                    // Beyond the double range the conversion reports a range error.
                    kasus_nilai{"1e400", false, belum_diisi, ""},
                    kasus_nilai{"-1e400 5", false, belum_diisi, " 5"},
                    kasus_nilai{"1e99999999999999999999999", false, belum_diisi, ""},
                    // A subnormal double is a range error too, in glibc and in the MinGW-w64
                    // runtime alike; this is where another C library could differ.
                    kasus_nilai{"-1e-310", false, belum_diisi, ""},
                    kasus_nilai{"1e-99999999999999999999999", false, belum_diisi, ""},
                    // No number at all.
                    kasus_nilai{"", false, belum_diisi, ""},
                    kasus_nilai{".", false, belum_diisi, ""},
                    kasus_nilai{"-", false, belum_diisi, ""},
                    kasus_nilai{"+.", false, belum_diisi, ""},
                    kasus_nilai{"+.x", false, belum_diisi, "x"},
                    kasus_nilai{"e5", false, belum_diisi, "e5"},
                    kasus_nilai{"inf", false, belum_diisi, "inf"},
                    kasus_nilai{"nan", false, belum_diisi, "nan"},
                    kasus_nilai{",5", false, belum_diisi, ",5"}));

TEST(BacaNilai, AFailedInputLeavesTheScoreAndTakesNothing) {
    konsol_memori<64> konsol{"85.5", 64};
    konsol::masukan& masuk = konsol.masuk;
    masuk.jadikan_gagal();
    float jawaban = belum_diisi;
    // The inner read stores nothing here, so baca_nilai's local double is still 0.0; its check for
    // failure keeps that zero from replacing the score.
    baca_nilai(masuk, jawaban);
    EXPECT_EQ(jawaban, belum_diisi);
    EXPECT_EQ(sisa_masukan(masuk), "85.5");
}

TEST(BacaBilanganGanda, KeepsTheAnswerOnFailureAndIgnoresAnEarlierErrno) {
    struct kasus {
        std::string_view masukan;
        bool berhasil;
        double nilai;
    };
    for (const kasus& k : {kasus{"x", false, 12.5}, kasus{"1e400", false, 12.5}, kasus{"85.5", true, 85.5}}) {
        konsol_memori<64> konsol{k.masukan};
        double jawaban = 12.5;
        // strtod leaves errno as it is on success, so without the reset in baca_bilangan_ganda
        // this old ERANGE would make 85.5 fail.
        errno = ERANGE;
        baca_bilangan_ganda(konsol.masuk, jawaban);
        EXPECT_EQ(jawaban, k.nilai) << k.masukan;
        EXPECT_EQ(konsol.masuk.gagal(), !k.berhasil) << k.masukan;
    }
}

// The value of mantissa * 2^pangkat written out in full in decimal.
std::string teks_tepat(std::uint64_t mantissa, int pangkat) {
    std::string digit = std::to_string(mantissa);
    std::size_t titik = digit.size();
    // Doubles the digits from the right. The carry is at most 1, since 9 * 2 + 1 = 19, so a number
    // that grows gains a leading 1 and the point moves with it: 75 becomes 150.
    for (; pangkat > 0; --pangkat) {
        int simpan = 0;
        for (auto it = digit.rbegin(); it != digit.rend(); ++it) {
            const int d = (*it - '0') * 2 + simpan;
            *it = static_cast<char>('0' + d % 10);
            simpan = d / 10;
        }
        if (simpan != 0) {
            digit.insert(digit.begin(), '1');
            ++titik;
        }
    }
    // Halves the digits from the left by long division. A last remainder of 1 is worth one more
    // digit, 5, and the point stays where it was: 3 becomes 15, read as 1.5, and 1 becomes 05,
    // read as 0.5.
    for (; pangkat < 0; ++pangkat) {
        int sisa = 0;
        for (char& c : digit) {
            const int d = sisa * 10 + (c - '0');
            c = static_cast<char>('0' + d / 2);
            sisa = d % 2;
        }
        if (sisa != 0) {
            digit += '5';
        }
    }
    // The point is written even when no fraction follows, as in 150., so that digits appended by a
    // caller land behind it and do not multiply the number.
    return digit.substr(0, titik) + "." + digit.substr(titik);
}

// The exact point halfway between a positive double and the next one up:
// the texts where rounding is hardest.
std::string titik_tengah(double nilai) {
    // The gap to the next double is a power of two, and the value is a whole number of gaps. Twice
    // that number plus one, counted in half gaps, is the midpoint. For 1.0 the gap is 2^-52 and
    // the count 2^52, which gives (2^53 + 1) * 2^-53.
    const double satuan = std::nextafter(nilai, INFINITY) - nilai;
    const int pangkat = std::ilogb(satuan);
    const auto kelipatan = static_cast<std::uint64_t>(std::ldexp(nilai, -pangkat));
    return teks_tepat(kelipatan * 2 + 1, pangkat - 1);
}

// A conversion's outcome in a form that compares exactly: bits tell -0 from 0, and they are set to
// 0 after a failure, where strtod still returns a number but the reader gives none.
struct hasil_ganda {
    bool berhasil;
    std::uint64_t bit;
};

hasil_ganda lewat_strtod(const std::string& teks) {
    errno = 0;
    const double nilai = std::strtod(teks.c_str(), nullptr);
    return {errno != ERANGE, errno == ERANGE ? 0 : std::bit_cast<std::uint64_t>(nilai)};
}

hasil_ganda lewat_pembaca(const std::string& teks, std::size_t potongan) {
    konsol_memori<64> konsol{teks, potongan};
    konsol::masukan& masuk = konsol.masuk;
    double nilai = 0.0;
    baca_bilangan_ganda(masuk, nilai);
    // The whole text has to be taken; a reader that stopped early could still round to the same
    // double.
    EXPECT_EQ(sisa_masukan(masuk), "") << teks;
    return {!masuk.gagal(), masuk.gagal() ? 0 : std::bit_cast<std::uint64_t>(nilai)};
}

void periksa_sama_dengan_strtod(const std::string& teks, std::size_t potongan = 65536) {
    const hasil_ganda harapan = lewat_strtod(teks);
    const hasil_ganda hasil = lewat_pembaca(teks, potongan);
    EXPECT_EQ(hasil.berhasil, harapan.berhasil) << teks.substr(0, 200) << " (" << teks.size() << " bytes)";
    EXPECT_EQ(hasil.bit, harapan.bit) << teks.substr(0, 200) << " (" << teks.size() << " bytes)";
}

TEST(BacaBilanganGanda, AgreesWithStrtodOnTrickyTexts) {
    // More zeros than the 800 digits kept. In the text of 1, these zeros and e-1000, 800 digits
    // are kept and 201 just counted, so geser_ is 1001 and the exponent comes to 1: 0.1e1, which
    // is 1 again. 9007199254740993 is 2^53 + 1, halfway between two doubles: alone it goes to the
    // even neighbour, and the tiny fraction in the next text sends it up.
    const std::string nol_panjang(1000, '0');
    std::vector<std::string> semua = {"0",
                                      "-0",
                                      "1",
                                      "0.1",
                                      "123.456e-7",
                                      "1e308",
                                      "1.7976931348623157e308",
                                      "1.7976931348623158e308",
                                      "1.797693134862315807e308",
                                      "1.8e308",
                                      "2.2250738585072014e-308",
                                      "2.2250738585072011e-308",
                                      "4.9406564584124654e-324",
                                      "2.4703282292062327e-324",
                                      "2.4703282292062328e-324",
                                      "1e-310",
                                      "1e-320",
                                      "1e-400",
                                      "9007199254740993",
                                      "9007199254740993.000000000000000000001",
                                      nol_panjang + "1",
                                      "0." + nol_panjang + "1e1000",
                                      "1" + nol_panjang + "e-1000",
                                      "1." + nol_panjang + "1",
                                      "1e" + nol_panjang + "1",
                                      "1e-" + nol_panjang + "1"};
    // Halfway points: exact ties, then ties broken by a digit too far out to be kept.
    for (const double nilai : {1.0,
                               0.1,
                               3.0,
                               1e22,
                               1e300,
                               DBL_MAX / 2,
                               DBL_MIN,
                               DBL_MIN * 3,
                               std::nextafter(0.0, 1.0),
                               5e-324 * 12345,
                               DBL_MIN / 3}) {
        const std::string tengah = titik_tengah(nilai);
        semua.push_back(tengah);
        // The closing 1 lies past the kept digits, so the note of a non-zero rest is all that
        // tells this text from the exact tie in the next one.
        semua.push_back(tengah + nol_panjang + "1");
        semua.push_back(tengah + nol_panjang);
        // Without its last character a midpoint with a fraction loses its final 5 and falls just
        // below the tie; a whole one, such as that of 1e300, loses the bare point and stays a tie.
        semua.push_back(tengah.substr(0, tengah.size() - 1));
        semua.push_back("-" + tengah + "9");
    }
    for (const std::string& teks : semua) {
        periksa_sama_dengan_strtod(teks);
        periksa_sama_dengan_strtod(teks, 7);
    }
}

std::string digit_acak(std::mt19937_64& acak, std::size_t banyak) {
    std::string teks;
    for (std::size_t i = 0; i < banyak; ++i) {
        teks += static_cast<char>('0' + acak() % 10);
    }
    return teks;
}

// A draw below `batas`, as a size on every width of size_t.
std::size_t di_bawah(std::mt19937_64& acak, unsigned batas) { return static_cast<unsigned>(acak() % batas); }

// Picks one of four kinds of length: none, up to 3, up to 24, or 700 to 1199, which lies on both
// sides of the 800 digits kept.
std::size_t panjang_acak(std::mt19937_64& acak) {
    switch (acak() % 4) {
        case 0: return 0;
        case 1: return di_bawah(acak, 4);
        case 2: return di_bawah(acak, 25);
        default: return 700 + di_bawah(acak, 500);
    }
}

TEST(BacaBilanganGanda, AgreesWithStrtodOnASeededRandomSample) {
    // A fixed seed: every run checks the same sample, and a failure repeats.
    std::mt19937_64 acak{20261230};  // NOLINT(cert-msc32-c,cert-msc51-cpp)
    for (int i = 0; i < 20000; ++i) {
        std::string teks;
        teks += "\0+-"[acak() % 3];
        if (teks[0] == '\0') {
            teks.clear();
        }
        teks += std::string(panjang_acak(acak), '0');
        teks += digit_acak(acak, panjang_acak(acak));
        if (acak() % 2 != 0) {
            teks += '.' + std::string(panjang_acak(acak), '0') + digit_acak(acak, panjang_acak(acak));
        }
        // Without a digit the two sides differ: strtod returns 0 with no range error, while the
        // reader fails.
        if (teks.find_first_of("0123456789") == std::string::npos) {
            continue;
        }
        if (acak() % 2 != 0) {
            teks += "eE"[acak() % 2];
            // The length 3 is needed because the text starts with a zero character, at which the
            // constructor would otherwise stop.
            teks += std::string("\0+-", 3).substr(di_bawah(acak, 3), 1);
            if (teks.back() == '\0') {
                teks.pop_back();
            }
            // About one exponent in eight has 25 digits, which drives the saturating count. The
            // others have up to three; with none, the reader takes the bare e and strtod stops
            // before it, and the value is the same.
            teks += digit_acak(acak, acak() % 8 == 0 ? 25 : di_bawah(acak, 4));
        }
        periksa_sama_dengan_strtod(teks);
    }
}

TEST(TulisNilai, WritesSixSignificantDigitsLikePrintfG) {
    const std::pair<float, std::string_view> kasus[] = {
        {85.5F, "85.5"},
        {static_cast<float>(79.99999), "80"},
        {static_cast<float>(100.00001), "100"},
        {static_cast<float>(33.333333), "33.3333"},
        {-5.0F, "-5"},
        {0.0F, "0"},
        {-0.0F, "-0"},
        {123456.0F, "123456"},
        {1234567.0F, "1.23457e+06"},
        {1e6F, "1e+06"},
        {0.0001F, "0.0001"},
        {0.00001F, "1e-05"},
        {FLT_MAX, "3.40282e+38"},
        {std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
        {tak_hingga, "inf"},
        {-tak_hingga, "-inf"},
    };
    for (const auto& [nilai, teks] : kasus) {
        konsol_memori<64> konsol{""};
        konsol::keluaran& keluar = konsol.keluar;
        tulis_nilai(keluar, nilai);
        keluar.siram();
        EXPECT_EQ(konsol.tujuan.isi(), teks);
        // The write used where to_chars has no floating point gives the same text.
        char lewat_printf[nilai_rinci::ukuran_teks_nilai];
        const std::size_t panjang = nilai_rinci::enam_angka_penting_printf(lewat_printf, static_cast<double>(nilai));
        EXPECT_EQ(std::string_view(lewat_printf, panjang), teks);
    }
}

TEST(TulisNilai, MatchesPrintfGForEveryKindOfFiniteValue) {
    std::mt19937 acak{20261230};  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same sample every run
    // Draws bit patterns, not values, so that tiny and huge numbers come up as readily as those
    // near 1; a uniform draw of values would hardly yield small ones.
    std::uniform_int_distribution<std::uint32_t> pola;
    for (int i = 0; i < 200000; ++i) {
        const auto nilai = std::bit_cast<float>(pola(acak));
        if (!std::isfinite(nilai)) {
            continue;
        }
        char harapan[64];
        const int panjang = std::snprintf(harapan, sizeof harapan, "%.6g", static_cast<double>(nilai));
        konsol_memori<64> konsol{""};
        konsol::keluaran& keluar = konsol.keluar;
        tulis_nilai(keluar, nilai);
        keluar.siram();
        // ASSERT ends the test at the first difference instead of reporting up to 200000 of them.
        ASSERT_EQ(konsol.tujuan.isi(), std::string_view(harapan, static_cast<std::size_t>(panjang)));
    }
}

}  // namespace
