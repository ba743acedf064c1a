/*
 * Checks the student class through its setters and getters, without a console. The grade is
 * checked by a table of scores on and next to each limit, each case storing one score and asking
 * for its letter. The name and NIM tests store a value and read it back.
 */
#include "nilai_mahasiswa/mahasiswa.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

struct kasus_indeks {
    float nilai;
    char indeks;
};

// GoogleTest finds this by its name and shows the score in a failure message. The stream prints
// six significant digits, so the case one step below 80 also appears as 80.
void PrintTo(const kasus_indeks& kasus, std::ostream* os) { *os << kasus.nilai; }

class HitungIndeks : public testing::TestWithParam<kasus_indeks> {};

TEST_P(HitungIndeks, GradesTheStoredSinglePrecisionScore) {
    // Just the score is set: hitung_indeks() reads no other field, and the class gives its fields
    // no initial values.
    mahasiswa siswa;
    siswa.set_nilai(GetParam().nilai);
    EXPECT_EQ(siswa.hitung_indeks(), GetParam().indeks);
}

constexpr float tak_hingga = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(Kasus,
                         HitungIndeks,
                         testing::Values(kasus_indeks{80.0F, 'A'},
                                         kasus_indeks{100.0F, 'A'},
                                         kasus_indeks{100.5F, 'E'},
                                         kasus_indeks{79.5F, 'B'},
                                         kasus_indeks{65.0F, 'B'},
                                         kasus_indeks{64.5F, 'C'},
                                         kasus_indeks{45.0F, 'C'},
                                         kasus_indeks{44.5F, 'D'},
                                         kasus_indeks{30.0F, 'D'},
                                         kasus_indeks{29.5F, 'E'},
                                         kasus_indeks{0.0F, 'E'},
                                         kasus_indeks{-1.0F, 'E'},
                                         // 79.999999 becomes 80 in single precision; 79.99 stays below it.
                                         kasus_indeks{static_cast<float>(79.999999), 'A'},
                                         kasus_indeks{static_cast<float>(79.99), 'B'},
                                         kasus_indeks{std::nextafter(80.0F, 0.0F), 'B'},
                                         kasus_indeks{std::nextafter(100.0F, 200.0F), 'E'},
                                         kasus_indeks{tak_hingga, 'E'},
                                         kasus_indeks{-tak_hingga, 'E'},
                                         kasus_indeks{std::numeric_limits<float>::quiet_NaN(), 'E'}));

TEST(Mahasiswa, KeepsTheNameUpToTwentyNineCharacters) {
    const std::string dua_puluh_sembilan(29, 'n');
    const std::pair<std::string, std::string> kasus[] = {
        {"", ""},
        {"Nama Contoh", "Nama Contoh"},
        {dua_puluh_sembilan, dua_puluh_sembilan},
        {dua_puluh_sembilan + "sisa!", dua_puluh_sembilan},
    };
    for (const auto& [teks, tersimpan] : kasus) {
        mahasiswa siswa;
        // This 35-character name fills all 29 places first, so a shorter name stored without its
        // terminating zero would read back with old letters behind it.
        siswa.set_nama("nama sebelumnya yang panjang sekali");
        siswa.set_nama(teks.c_str());
        EXPECT_EQ(std::string(siswa.get_nama()), tersimpan);
    }
}

TEST(Mahasiswa, NameIsHeldByValue) {
    char teks[] = "Asli";
    mahasiswa siswa;
    siswa.set_nama(teks);
    // If the object kept the pointer, the name would now read Xsli.
    teks[0] = 'X';
    EXPECT_STREQ(siswa.get_nama(), "Asli");
}

TEST(Mahasiswa, KeepsAnyThirtyTwoBitNim) {
    // No value is kept back as a marker: 0, -1 and both ends of the type are stored as they are.
    for (const std::int32_t nim : {INT32_MIN, -1, 0, 12345, INT32_MAX}) {
        mahasiswa siswa;
        siswa.set_nim(nim);
        EXPECT_EQ(siswa.get_nim(), nim);
    }
}

}  // namespace
