/*
 * Checks a box's surface area and volume against figures worked out beforehand, including edges
 * whose results do not fit 32 bits. A table of edges and results drives one parameterised test,
 * which sets the edges, reads them back and asks for both results. A separate test changes an edge
 * afterwards, to show that results are computed anew on each call.
 */
#include "hitung_balok/balok.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct kasus_balok {
    std::int32_t panjang, lebar, tinggi;
    std::int32_t luas, volume;
};

// GoogleTest finds this by argument lookup and names a failing case by its edges.
void PrintTo(const kasus_balok& k, std::ostream* os) { *os << k.panjang << " x " << k.lebar << " x " << k.tinggi; }

class Balok : public testing::TestWithParam<kasus_balok> {};

TEST_P(Balok, StoresTheEdgesAndComputesAreaAndVolume) {
    const kasus_balok& k = GetParam();
    // A new balok has no edge values, so all three must be set before anything is read.
    balok kotak;
    kotak.set_panjang(k.panjang);
    kotak.set_lebar(k.lebar);
    kotak.set_tinggi(k.tinggi);
    EXPECT_EQ(kotak.get_panjang(), k.panjang);
    EXPECT_EQ(kotak.get_lebar(), k.lebar);
    EXPECT_EQ(kotak.get_tinggi(), k.tinggi);
    EXPECT_EQ(kotak.hitung_luas_balok(), k.luas);
    EXPECT_EQ(kotak.hitung_volume_balok(), k.volume);
}

// With edges of 2^16 each product of two is 2^32, which wraps to 0. With 2^11 the area is 2 * 3 *
// 2^22, which still fits, while the volume, 2^33, wraps to 0.
constexpr std::int32_t dua_pangkat_16 = 1 << 16;
constexpr std::int32_t dua_pangkat_11 = 1 << 11;

INSTANTIATE_TEST_SUITE_P(Kasus,
                         Balok,
                         testing::Values(kasus_balok{2, 3, 4, 52, 24},
                                         kasus_balok{1, 1, 1, 6, 1},
                                         kasus_balok{0, 5, 7, 70, 0},
                                         kasus_balok{-2, 3, 4, -4, -24},
                                         kasus_balok{-1, -1, -1, 6, -1},
                                         // The results wrap modulo 2^32 instead of overflowing.
                                         kasus_balok{INT32_MAX, 1, 1, -2, INT32_MAX},
                                         kasus_balok{dua_pangkat_16, dua_pangkat_16, dua_pangkat_16, 0, 0},
                                         kasus_balok{dua_pangkat_11, dua_pangkat_11, dua_pangkat_11, 6 << 22, 0},
                                         kasus_balok{INT32_MIN, INT32_MIN, INT32_MIN, 0, 0},
                                         kasus_balok{INT32_MIN, -1, 1, -2, INT32_MIN},
                                         kasus_balok{INT32_MAX, INT32_MAX, INT32_MAX, 6, INT32_MAX}));

TEST(Balok, ResultsFollowTheCurrentEdges) {
    balok kotak;
    kotak.set_panjang(2);
    kotak.set_lebar(3);
    kotak.set_tinggi(4);
    // Replaces the 4, so the area is 2 * (6 + 10 + 15) = 62.
    kotak.set_tinggi(5);
    EXPECT_EQ(kotak.hitung_luas_balok(), 62);
    EXPECT_EQ(kotak.hitung_volume_balok(), 30);
}

}  // namespace
