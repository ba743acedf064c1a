#include "konsol/keluaran.hpp"

#include <gtest/gtest.h>

#include "tests/di_proses.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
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

// The stream with a guard right behind its buffer, where a write past the
// buffer would land unseen by any sanitizer: it stays inside the object.
struct keluaran_berjaga {
    explicit keluaran_berjaga(tujuan_memori& tujuan) : keluar{tujuan_memori::salurkan, &tujuan} {
        std::memset(penjaga, '#', sizeof penjaga);
    }
    [[nodiscard]] bool penjaga_utuh() const {
        return std::all_of(std::begin(penjaga), std::end(penjaga), [](char c) { return c == '#'; });
    }

    konsol::keluaran keluar;
    char penjaga[256];
};

// A text that fits the buffer but not what is left of it: what came before
// goes out first, and the text after it, whole.
TEST(Keluaran, ATextThatFitsTheBufferButNotItsFreePartComesOutWholeAndInOrder) {
    char data[4096];
    tujuan_memori tujuan{data, sizeof data};
    keluaran_berjaga berjaga{tujuan};
    const std::string awal(konsol::keluaran::ukuran_penyangga - 24, 'a');
    const std::string sesudah(100, 'b');
    berjaga.keluar.tulis(awal);
    berjaga.keluar.tulis(sesudah);
    EXPECT_EQ(tujuan.isi(), awal);
    berjaga.keluar.siram();
    EXPECT_EQ(tujuan.isi(), awal + sesudah);
    EXPECT_TRUE(berjaga.penjaga_utuh());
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
