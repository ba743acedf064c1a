/*
 * Feeds whole inputs to the student dialogue and compares everything it writes, prompts included,
 * with the exact expected text. One table serves two tests: the first calls dialog_mahasiswa
 * inside the test process, the second runs the built program. What one read leaves or fails on
 * decides what the next one gets, so the cases check the reads together.
 */
#include "nilai_mahasiswa/main3.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/dialog_uji.hpp"
#include "tests/laporan.hpp"

namespace {

using namespace std::string_literals;

std::string laporan(std::string_view nim, std::string_view nama, std::string_view nilai, char indeks) {
    return keluaran_mahasiswa(nim, nama, nilai, indeks);
}

// 35 letters, six more than a stored name holds. huruf_29 and the table are built from it, so it
// has to be defined before them.
const std::string huruf_35 = "abcdefghijklmnopqrstuvwxyzABCDEFGHI";
const std::string huruf_29 = huruf_35.substr(0, 29);
// The report after a failed NIM read: the failure lasts, so name and score keep their starting
// values, and 0 earns E.
const std::string kosong = laporan("0", "", "0", 'E');

struct kasus_dialog {
    const char* nama;
    std::string masukan;
    std::string keluaran;
};

// Just the name goes into a failure message, since two of the inputs are over 8 MiB long.
void PrintTo(const kasus_dialog& kasus, std::ostream* os) { *os << kasus.nama; }

const kasus_dialog semua_kasus[] = {
    // Written out in full once, so that the helper the other cases use is checked too.
    {"example",
     "12345\nNama Contoh\n85.5\n",
     "Masukkan NIM : Masukkan Nama : Masukkan Nilai : "
     "NIM  = 12345\n\nNama = Nama Contoh\n\nNilai = 85.5\n\nIndeks = A\n\n"},
    {"rest of the nim line discarded", "12345 abc\nNama Contoh\n85.5\n", laporan("12345", "Nama Contoh", "85.5", 'A')},
    {"nim out of range", "2147483648\nNama\n85\n", kosong},
    {"ten digit nim", "3123456789\nNama\n85\n", kosong},
    {"nim of letters", "abc\nNama\n85\n", kosong},
    {"negative nim", "-7\nX\n50\n", laporan("-7", "X", "50", 'C')},
    {"empty name", "12345\n\n85\n", laporan("12345", "", "0", 'E')},
    {"leading blanks kept", "1\n   Budi\n70\n", laporan("1", "   Budi", "70", 'B')},
    {"name too long", "1\n" + huruf_35 + "\n80\n", laporan("1", huruf_29, "0", 'E')},
    {"score from the thirtieth character", "1\n" + huruf_29 + "75\n", laporan("1", huruf_29, "75", 'B')},
    {"end at the name", "12345\n", laporan("12345", "", "0", 'E')},
    {"end after the nim", "12345", laporan("12345", "", "0", 'E')},
    {"empty input", "", kosong},
    {"no final line end", "1\nA\n99", laporan("1", "A", "99", 'A')},
    {"comma", "1\nA\n85,5\n", laporan("1", "A", "85", 'A')},
    {"exponent", "1\nA\n1e2\n", laporan("1", "A", "100", 'A')},
    {"just below 80", "1\nA\n79.99999\n", laporan("1", "A", "80", 'B')},
    {"just above 100", "1\nA\n100.00001\n", laporan("1", "A", "100", 'E')},
    {"negative score", "1\nA\n-5\n", laporan("1", "A", "-5", 'E')},
    {"six digits", "1\nA\n33.333333\n", laporan("1", "A", "33.3333", 'D')},
    {"beyond single range", "1\nA\n1e39\n", laporan("1", "A", "inf", 'E')},
    {"beyond double range", "1\nA\n1e400\n", laporan("1", "A", "0", 'E')},
    {"subnormal double", "1\nA\n-1e-310\n", laporan("1", "A", "0", 'E')},
    {"negative zero", "1\nA\n-0\n", laporan("1", "A", "-0", 'E')},
    {"below single range", "1\nA\n-1e-50\n", laporan("1", "A", "-0", 'E')},
    {"name with nul", "1\nab\0cd\n60\n"s, laporan("1", "ab", "60", 'C')},
    {"huge score", "1\nA\n" + std::string(8 << 20, '0') + "85.5\n", laporan("1", "A", "85.5", 'A')},
    {"huge nim line", "12345" + std::string(8 << 20, ' ') + "\nNama\n70\n", laporan("12345", "Nama", "70", 'B')},
};

class DialogMahasiswa : public testing::TestWithParam<kasus_dialog> {};

TEST_P(DialogMahasiswa, InProcessGivesTheExactReport) {
    const kasus_dialog& kasus = GetParam();
    for (const std::size_t potongan : {std::size_t{1}, std::size_t{65536}}) {
        EXPECT_EQ(jalankan_di_proses(dialog_mahasiswa, kasus.masukan, potongan), kasus.keluaran);
    }
}

TEST_P(DialogMahasiswa, BuiltProgramGivesTheExactReport) {
    const kasus_dialog& kasus = GetParam();
    periksa_program(PROGRAM_NILAI_MAHASISWA, kasus.masukan, kasus.keluaran);
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         DialogMahasiswa,
                         testing::ValuesIn(semua_kasus),
                         [](const testing::TestParamInfo<kasus_dialog>& parameter) {
                             // GoogleTest wants unique test names without spaces, which the case
                             // names contain.
                             return nama_uji(parameter.param.nama);
                         });

}  // namespace
