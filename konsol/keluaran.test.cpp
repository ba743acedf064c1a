#include "konsol/keluaran.hpp"

#include <gtest/gtest.h>

#include "tests/di_proses.hpp"

#include <string>
#include <string_view>

namespace {

TEST(Keluaran, FlushesAtEveryLineEndAndBeforeEveryRead) {
    konsol_memori<64> konsol{"1"};
    konsol.keluar.tulis("Masukkan = ");
    EXPECT_EQ(konsol.tujuan.panjang(), 0U);
    static_cast<void>(konsol.masuk.siap());
    EXPECT_EQ(konsol.tujuan.isi(), "Masukkan = ");
    konsol.keluar.tulis("a\n");
    EXPECT_EQ(konsol.tujuan.isi(), "Masukkan = a\n");
}

TEST(Keluaran, TextLongerThanTheBufferArrivesWhole) {
    const std::string panjang(5000, 'z');
    konsol_memori<8192> konsol{""};
    konsol.keluar.tulis("ab");
    konsol.keluar.tulis(panjang);
    konsol.keluar.siram();
    EXPECT_EQ(konsol.tujuan.isi(), "ab" + panjang);
}

// The in-process runs rely on this to cut a runaway dialogue off safely.
TEST(TujuanMemori, KeepsExactlyWhatFitsAndCountsTheRest) {
    char data[8] = "-------";
    tujuan_memori tujuan{data, 5};
    tujuan_memori::salurkan(&tujuan, "abc", 3);
    tujuan_memori::salurkan(&tujuan, "defg", 4);
    tujuan_memori::salurkan(&tujuan, "hi", 2);
    EXPECT_EQ(tujuan.isi(), "abcde");
    EXPECT_EQ(tujuan.panjang(), 9U);
    EXPECT_EQ(std::string_view(data, sizeof data), std::string_view("abcde--\0", 8));
}

}  // namespace
