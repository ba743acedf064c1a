// Both programs under hostile standard streams: no input at all, output that
// goes nowhere, streams left non-blocking. Whatever happens, a run ends with
// status 0 and writes nothing to standard error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>

#include "konsol/keluaran.hpp"
#include "tests/jalankan.hpp"
#include "tests/laporan.hpp"
#include "tests/sistem.hpp"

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

class Lingkungan : public testing::TestWithParam<std::tuple<const char*, kasus_masukan, kasus_keluaran>> {};

TEST_P(Lingkungan, EndsWithStatusZeroAndNothingOnStandardError) {
    const auto& [program, masukan, keluaran] = GetParam();
    if (keluaran.cara == cara_keluaran::disk_penuh && ::access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "this system has no /dev/full to stand for a full disk";
    }
    const hasil_program hasil = jalankan_program(program, masukan.masukan, masukan.cara, keluaran.cara);
    EXPECT_TRUE(hasil.keluar_normal);
    EXPECT_EQ(hasil.status, 0);
    EXPECT_EQ(hasil.galat, "");
    if (keluaran.cara == cara_keluaran::pipa) {
        EXPECT_NE(hasil.keluaran.find("\n\n"), std::string::npos);
        EXPECT_EQ(hasil.keluaran.substr(hasil.keluaran.size() - 2), "\n\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         Lingkungan,
                         testing::Combine(testing::ValuesIn(semua_program),
                                          testing::ValuesIn(semua_masukan),
                                          testing::ValuesIn(semua_keluaran)),
                         [](const auto& parameter) {
                             const std::string program = std::get<0>(parameter.param);
                             return program.substr(program.find_last_of('/') + 1) + "_" +
                                    std::get<1>(parameter.param).nama + "_" + std::get<2>(parameter.param).nama;
                         });

struct kasus_dialog {
    const char* nama;
    const char* program;
    std::string_view masukan;  // every answer, each with its line end
    std::string laporan;
    std::string laporan_kosong;  // when there is no answer at all
};

// Which of the dialogue's answers the stream gives before it ends.
enum class jawaban : std::uint8_t { semua, tanpa_akhir_baris_terakhir, tidak_ada };

struct kasus_tanpa_blok {
    const char* nama;
    cara_masukan masuk;
    cara_keluaran keluar;
    jawaban isi = jawaban::semua;
};

void PrintTo(const kasus_dialog& kasus, std::ostream* os) { *os << kasus.nama; }
void PrintTo(const kasus_tanpa_blok& kasus, std::ostream* os) { *os << kasus.nama; }

const kasus_dialog semua_dialog[] = {
    {"hitung_balok",
     PROGRAM_HITUNG_BALOK,
     "2\n3\n4\n",
     keluaran_balok("2", "3", "4", "52", "24"),
     keluaran_balok("0", "0", "0", "0", "0")},
    {"nilai_mahasiswa",
     PROGRAM_NILAI_MAHASISWA,
     "12345\nNama Contoh\n85.5\n",
     keluaran_mahasiswa("12345", "Nama Contoh", "85.5", 'A'),
     keluaran_mahasiswa("0", "", "0", 'E')},
};

// A non-blocking input that ends, right after a number or before any answer,
// has ended: the read that finds it ended is not "no data yet".
const kasus_tanpa_blok semua_tanpa_blok[] = {
    {"stdin_non_blocking_answers_late_in_pieces", cara_masukan::pipa_tanpa_blok_lambat, cara_keluaran::pipa},
    {"stdin_non_blocking_ends_right_after_the_last_number",
     cara_masukan::pipa_tanpa_blok_lambat,
     cara_keluaran::pipa,
     jawaban::tanpa_akhir_baris_terakhir},
    {"stdin_non_blocking_ends_with_no_answer",
     cara_masukan::pipa_tanpa_blok_lambat,
     cara_keluaran::pipa,
     jawaban::tidak_ada},
    {"stdout_non_blocking_full_drained_late", cara_masukan::pipa, cara_keluaran::pipa_tanpa_blok_penuh},
};

class TanpaBlok : public testing::TestWithParam<std::tuple<kasus_dialog, kasus_tanpa_blok>> {};

// No data yet, or no room yet, is not the end: the program waits for the
// stream and leaves its flags, which other processes share, as they were.
// It sleeps while it waits: a wait that spins gives the same bytes but burns
// a core meanwhile. (How often it wakes, which the machine's load moves, is
// the benchmark's to count.)
TEST_P(TanpaBlok, WaitsForTheStreamAndGivesTheExactReport) {
    const auto& [dialog, aliran] = GetParam();
    std::string_view masukan = dialog.masukan;
    if (aliran.isi == jawaban::tanpa_akhir_baris_terakhir) {
        masukan.remove_suffix(1);
    } else if (aliran.isi == jawaban::tidak_ada) {
        masukan = {};
    }
    const hasil_program hasil = jalankan_program(dialog.program, masukan, aliran.masuk, aliran.keluar);
    EXPECT_EQ(hasil.keluaran, aliran.isi == jawaban::tidak_ada ? dialog.laporan_kosong : dialog.laporan);
    EXPECT_EQ(hasil.galat, "");
    EXPECT_TRUE(hasil.keluar_normal);
    EXPECT_EQ(hasil.status, 0);
    EXPECT_TRUE(hasil.flag_tetap);
    EXPECT_LT(hasil.milidetik_cpu, milidetik_terlambat / 5);
}

// A read that fails after the first answer ends the input there: the later
// answers fail, nothing is read twice, and the report is written in full.
TEST(GalatBaca, AfterTheFirstAnswerTheLaterAnswersFail) {
    const hasil_program hasil = jalankan_program(PROGRAM_HITUNG_BALOK, "2\n", cara_masukan::galat_sesudah_data);
    EXPECT_EQ(hasil.keluaran.substr(0, hasil.keluaran.find(ajakan_jeda)), keluaran_balok("2", "0", "0", "0", "0"));
    EXPECT_EQ(hasil.galat, "");
    EXPECT_TRUE(hasil.keluar_normal);
    EXPECT_EQ(hasil.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         TanpaBlok,
                         testing::Combine(testing::ValuesIn(semua_dialog), testing::ValuesIn(semua_tanpa_blok)),
                         [](const auto& parameter) {
                             return std::string(std::get<0>(parameter.param).nama) + "_" +
                                    std::get<1>(parameter.param).nama;
                         });

// Standard output that takes fewer bytes than offered: a non-blocking socket
// with a small send buffer, drained slowly. A text far larger than the
// socket holds can only go out in many short writes, each of which must go
// on where the last one stopped.
TEST(KeluaranStandar, ATextTakenInShortWritesArrivesWholeAndInOrder) {
    std::string teks(std::size_t{256} * 1024, '\0');
    for (std::size_t i = 0; i < teks.size(); ++i) {
        // A period that no short write's length divides, so a piece sent
        // twice or lost shows.
        teks[i] = static_cast<char>('a' + i % 23);
    }
    int soket[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, soket), 0);
    const int kecil = 4096;
    ASSERT_EQ(::setsockopt(soket[0], SOL_SOCKET, SO_SNDBUF, &kecil, sizeof kecil), 0);
    const pid_t anak = WAJIB(::fork());
    if (anak == 0) {
        WAJIB_DI_ANAK(::close(soket[1]));
        WAJIB_DI_ANAK(::dup2(soket[0], STDOUT_FILENO));
        WAJIB_DI_ANAK(::fcntl(STDOUT_FILENO, F_SETFL, WAJIB_DI_ANAK(::fcntl(STDOUT_FILENO, F_GETFL)) | O_NONBLOCK));
        konsol::keluaran keluar;
        keluar.tulis(teks);
        keluar.siram();
        ::_exit(0);
    }
    WAJIB(::close(soket[0]));
    std::string diterima;
    char potongan[1000];
    for (ssize_t n = 0; diterima.size() <= teks.size() && (n = ::read(soket[1], potongan, sizeof potongan)) > 0;) {
        diterima.append(potongan, static_cast<std::size_t>(n));
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    WAJIB(::close(soket[1]));
    WAJIB(::kill(anak, SIGKILL));
    int status = 0;
    WAJIB(::waitpid(anak, &status, 0));
    ASSERT_EQ(diterima.size(), teks.size());
    const auto beda = std::mismatch(teks.begin(), teks.end(), diterima.begin());
    EXPECT_EQ(beda.first, teks.end()) << "first difference at byte " << (beda.first - teks.begin());
}

}  // namespace
