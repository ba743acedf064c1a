// Both programs under hostile standard streams: no input at all, output that
// goes nowhere. Whatever happens, a run ends with status 0 and writes nothing
// to standard error.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "tests/jalankan.hpp"

namespace {

struct kasus_masukan {
    const char* nama;
    cara_masukan cara;
    std::string masukan;
};

struct kasus_keluaran {
    const char* nama;
    cara_keluaran cara;
};

void PrintTo(const kasus_masukan& kasus, std::ostream* os) { *os << kasus.nama; }
void PrintTo(const kasus_keluaran& kasus, std::ostream* os) { *os << kasus.nama; }

const kasus_masukan semua_masukan[] = {
    {"stdin_closed", cara_masukan::tertutup, ""},
    {"dev_null", cara_masukan::dev_null, ""},
    {"answers", cara_masukan::pipa, "12345\nNama\n85.5\n"},
    {"several_mib", cara_masukan::pipa, std::string(6 << 20, '7') + "\n" + std::string(6 << 20, 'x')},
};

const kasus_keluaran semua_keluaran[] = {
    {"stdout_pipe", cara_keluaran::pipa},
    {"stdout_closed", cara_keluaran::tertutup},
    {"reader_gone", cara_keluaran::pipa_tertutup},
    {"disk_full", cara_keluaran::disk_penuh},
};

const char* const semua_program[] = {PROGRAM_HITUNG_BALOK, PROGRAM_NILAI_MAHASISWA};

class Lingkungan
    : public testing::TestWithParam<std::tuple<const char*, kasus_masukan, kasus_keluaran>> {};

TEST_P(Lingkungan, EndsWithStatusZeroAndNothingOnStandardError) {
    const auto& [program, masukan, keluaran] = GetParam();
    const hasil_program hasil = jalankan_program(program, masukan.masukan, masukan.cara, keluaran.cara);
    EXPECT_TRUE(hasil.keluar_normal);
    EXPECT_EQ(hasil.status, 0);
    EXPECT_EQ(hasil.galat, "");
    if (keluaran.cara == cara_keluaran::pipa) {
        EXPECT_NE(hasil.keluaran.find("\n\n"), std::string::npos);
        EXPECT_EQ(hasil.keluaran.substr(hasil.keluaran.size() - 2), "\n\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Kasus, Lingkungan,
                         testing::Combine(testing::ValuesIn(semua_program), testing::ValuesIn(semua_masukan),
                                          testing::ValuesIn(semua_keluaran)),
                         [](const auto& parameter) {
                             const std::string program = std::get<0>(parameter.param);
                             return program.substr(program.find_last_of('/') + 1) + "_" +
                                    std::get<1>(parameter.param).nama + "_" + std::get<2>(parameter.param).nama;
                         });

}  // namespace
