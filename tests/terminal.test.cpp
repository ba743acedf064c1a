// The programs at a real (pseudo-)terminal, started as a shell with job
// control starts them: in their own process group, in the foreground of a
// session whose controlling terminal is the pty. Prompts appear before any
// answer is typed; the pause waits for exactly one key; and however the
// pause ends (a key, a signal, a stop and a continue) the terminal is left
// as it was found.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::string_view ajakan_jeda = "Tekan sembarang tombol untuk melanjutkan . . . ";

struct pilihan_terminal {
    bool min_nol = false;        // the terminal was left with `stty min 0`
    bool tanpa_blok = false;     // standard input's open file is O_NONBLOCK
    bool keluaran_pipa = false;  // standard output is a pipe, as under `| tee`
    bool abaikan_hup = false;    // started with SIGHUP ignored, as under `nohup`
};

// Reads `fd` until what it gave ends with `akhiran`; false after a timeout.
bool baca_sampai(int fd, std::string& terbaca, std::string_view akhiran) {
    const auto batas = std::chrono::steady_clock::now() + 10s;
    while (!std::string_view(terbaca).ends_with(akhiran)) {
        if (std::chrono::steady_clock::now() > batas) {
            return false;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char buf[256];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) {
                return false;
            }
            terbaca.append(buf, static_cast<std::size_t>(n));
        }
    }
    return true;
}

class terminal_semu {
public:
    terminal_semu(const char* program, pilihan_terminal pilihan) {
        if (::openpty(&induk_, &anak_, nullptr, nullptr, nullptr) != 0) {
            return;
        }
        if (pilihan.min_nol) {
            termios t{};
            ::tcgetattr(anak_, &t);
            t.c_cc[VMIN] = 0;
            ::tcsetattr(anak_, TCSANOW, &t);
        }
        if (pilihan.tanpa_blok) {
            ::fcntl(anak_, F_SETFL, ::fcntl(anak_, F_GETFL) | O_NONBLOCK);
        }
        static_cast<void>(::tcgetattr(anak_, &semula_));
        flag_semula_ = ::fcntl(anak_, F_GETFL);
        int galat[2];
        int laporan[2];
        int keluar[2] = {-1, -1};
        static_cast<void>(::pipe(galat));
        static_cast<void>(::pipe(laporan));
        if (pilihan.keluaran_pipa) {
            static_cast<void>(::pipe(keluar));
        }
        sesi_ = ::fork();
        if (sesi_ == 0) {
            ::close(galat[0]);
            ::close(laporan[0]);
            if (keluar[0] >= 0) {
                ::close(keluar[0]);
            }
            jalankan_sesi(program, pilihan, galat[1], laporan[1], keluar[1]);
        }
        ::close(galat[1]);
        ::close(laporan[1]);
        if (keluar[1] >= 0) {
            ::close(keluar[1]);
        }
        galat_ = galat[0];
        laporan_ = laporan[0];
        keluaran_ = keluar[0];
        if (const auto pid = baca_laporan()) {
            pid_ = *pid;
        }
    }

    terminal_semu(const terminal_semu&) = delete;
    terminal_semu& operator=(const terminal_semu&) = delete;

    ~terminal_semu() {
        if (pid_ > 0 && !selesai_) {
            ::kill(pid_, SIGKILL);
        }
        if (sesi_ > 0) {
            ::waitpid(sesi_, nullptr, 0);
        }
        for (const int fd : {induk_, anak_, galat_, laporan_, keluaran_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    bool tunggu_layar(std::string_view akhiran) { return baca_sampai(induk_, layar_, akhiran); }
    bool tunggu_keluaran(std::string_view akhiran) { return baca_sampai(keluaran_, keluaran_teks_, akhiran); }

    void ketik(std::string_view teks) const { static_cast<void>(::write(induk_, teks.data(), teks.size())); }
    void kirim(int sinyal) const { ::kill(pid_, sinyal); }

    // The program's next change of state (stopped, continued, exited or
    // killed) as waitpid reports it; nothing after a timeout.
    std::optional<int> tunggu_status() {
        auto status = baca_laporan();
        if (status && (WIFEXITED(*status) || WIFSIGNALED(*status))) {
            selesai_ = true;
        }
        return status;
    }

    // The exit status, or -1 when it did not exit normally within the time.
    int tunggu_keluar() {
        const auto status = tunggu_status();
        return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }

    // Whether the program is still there, not stopped and not ended, a moment
    // from now.
    [[nodiscard]] bool masih_menunggu() const {
        std::this_thread::sleep_for(200ms);
        pollfd p{laporan_, POLLIN, 0};
        return ::poll(&p, 1, 0) == 0;
    }

    // Waits until the program has put the terminal into one-key mode.
    [[nodiscard]] bool tunggu_mode_satu_tombol() const {
        const auto batas = std::chrono::steady_clock::now() + 10s;
        while ((pengaturan().c_lflag & (ICANON | ECHO)) != 0) {
            if (std::chrono::steady_clock::now() > batas) {
                return false;
            }
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    [[nodiscard]] termios pengaturan() const {
        termios kini{};
        static_cast<void>(::tcgetattr(anak_, &kini));
        return kini;
    }

    [[nodiscard]] const termios& pengaturan_semula() const { return semula_; }
    [[nodiscard]] bool flag_tetap() const { return ::fcntl(anak_, F_GETFL) == flag_semula_; }
    [[nodiscard]] const std::string& layar() const { return layar_; }
    [[nodiscard]] const std::string& keluaran() const { return keluaran_teks_; }

    [[nodiscard]] int sisa_ketikan() const {
        int sisa = 0;
        static_cast<void>(::ioctl(anak_, FIONREAD, &sisa));
        return sisa;
    }

    [[nodiscard]] std::string galat() const {
        std::string teks;
        char buf[256];
        ssize_t n = 0;
        while ((n = ::read(galat_, buf, sizeof buf)) > 0) {
            teks.append(buf, static_cast<std::size_t>(n));
        }
        return teks;
    }

private:
    // The shell's part: a session of its own on the pty, the program in its
    // own process group in the foreground, and every change of the program's
    // state reported to the test, which cannot wait for a grandchild itself.
    [[noreturn]] void jalankan_sesi(
        const char* program, pilihan_terminal pilihan, int galat, int laporan, int keluar) const {
        ::setsid();
        ::ioctl(anak_, TIOCSCTTY, 0);
        const pid_t anak = ::fork();
        if (anak == 0) {
            ::setpgid(0, 0);
            static_cast<void>(std::signal(SIGTTOU, SIG_IGN));
            ::tcsetpgrp(anak_, ::getpid());
            static_cast<void>(std::signal(SIGTTOU, SIG_DFL));
            static_cast<void>(std::signal(SIGHUP, pilihan.abaikan_hup ? SIG_IGN : SIG_DFL));
            const rlimit tanpa_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &tanpa_core);
            ::dup2(anak_, STDIN_FILENO);
            ::dup2(keluar >= 0 ? keluar : anak_, STDOUT_FILENO);
            ::dup2(galat, STDERR_FILENO);
            ::closefrom(STDERR_FILENO + 1);
            ::execl(program, program, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::setpgid(anak, anak);
        int status = anak;
        static_cast<void>(::write(laporan, &status, sizeof status));
        for (;;) {
            if (::waitpid(anak, &status, WUNTRACED | WCONTINUED) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            static_cast<void>(::write(laporan, &status, sizeof status));
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                break;
            }
        }
        ::_exit(0);
    }

    std::optional<int> baca_laporan() const {
        pollfd p{laporan_, POLLIN, 0};
        int nilai = 0;
        if (::poll(&p, 1, 10000) <= 0 || ::read(laporan_, &nilai, sizeof nilai) != sizeof nilai) {
            return std::nullopt;
        }
        return nilai;
    }

    int induk_ = -1;
    int anak_ = -1;
    int galat_ = -1;
    int laporan_ = -1;
    int keluaran_ = -1;
    pid_t sesi_ = -1;
    pid_t pid_ = -1;
    bool selesai_ = false;
    termios semula_{};
    int flag_semula_ = 0;
    std::string layar_;
    std::string keluaran_teks_;
};

bool pengaturan_sama(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct tanya_jawab {
    std::string_view ajakan;
    std::string_view jawaban;
};

struct kasus_program {
    const char* nama;
    const char* program;
    std::vector<tanya_jawab> dialog;
    std::string_view layar;    // the screen up to the pause, as the terminal shows it
    std::string_view laporan;  // what the program itself writes up to the pause
};

void PrintTo(const kasus_program& kasus, std::ostream* os) { *os << kasus.nama; }

const kasus_program semua_program[] = {
    {"hitung_balok",
     PROGRAM_HITUNG_BALOK,
     {{"Masukkan panjang = ", "2\n"}, {"Masukkan lebar   = ", "3\n"}, {"Masukkan tinggi  = ", "4\n"}},
     "Masukkan panjang = 2\r\n"
     "Masukkan lebar   = 3\r\n"
     "Masukkan tinggi  = 4\r\n"
     "\r\n"
     "Panjang = 2\r\n\r\n"
     "Lebar   = 3\r\n\r\n"
     "Tinggi  = 4\r\n\r\n"
     "Luas    = 52\r\n\r\n"
     "Volume  = 24\r\n\r\n",
     "Masukkan panjang = Masukkan lebar   = Masukkan tinggi  = \n"
     "Panjang = 2\n\nLebar   = 3\n\nTinggi  = 4\n\nLuas    = 52\n\nVolume  = 24\n\n"},
    {"nilai_mahasiswa",
     PROGRAM_NILAI_MAHASISWA,
     {{"Masukkan NIM : ", "12345\n"}, {"Masukkan Nama : ", "Nama Contoh\n"}, {"Masukkan Nilai : ", "85.5\n"}},
     "Masukkan NIM : 12345\r\n"
     "Masukkan Nama : Nama Contoh\r\n"
     "Masukkan Nilai : 85.5\r\n"
     "NIM  = 12345\r\n\r\n"
     "Nama = Nama Contoh\r\n\r\n"
     "Nilai = 85.5\r\n\r\n"
     "Indeks = A\r\n\r\n",
     "Masukkan NIM : Masukkan Nama : Masukkan Nilai : "
     "NIM  = 12345\n\nNama = Nama Contoh\n\nNilai = 85.5\n\nIndeks = A\n\n"},
};

// Answers every prompt as it appears, then waits for the pause's text.
bool sampai_jeda(terminal_semu& terminal, const kasus_program& kasus) {
    for (const tanya_jawab& langkah : kasus.dialog) {
        if (!terminal.tunggu_layar(langkah.ajakan)) {
            return false;
        }
        terminal.ketik(langkah.jawaban);
    }
    return terminal.tunggu_layar(ajakan_jeda);
}

std::string nama_program(const kasus_program& kasus) { return kasus.nama; }

struct kasus_tombol {
    const char* nama;
    std::string_view tombol;
    pilihan_terminal pilihan;
};

void PrintTo(const kasus_tombol& kasus, std::ostream* os) { *os << kasus.nama; }

const kasus_tombol semua_tombol[] = {
    {"letter", "x", {}},
    {"ctrl_c", "\x03", {}},
    {"ctrl_s", "\x13", {}},
    {"arrow", "\x1b[A", {}},
    {"enter", "\r", {}},
    {"letter_after_stty_min_0", "x", {.min_nol = true}},
    {"letter_on_a_non_blocking_terminal", "x", {.tanpa_blok = true}},
};

class Terminal : public testing::TestWithParam<std::tuple<kasus_program, kasus_tombol>> {};

TEST_P(Terminal, PromptsBeforeEachAnswerThenWaitsForOneKey) {
    const auto& [kasus, tombol] = GetParam();
    terminal_semu terminal{kasus.program, tombol.pilihan};

    ASSERT_TRUE(sampai_jeda(terminal, kasus)) << terminal.layar();
    EXPECT_EQ(terminal.layar(), std::string(kasus.layar) + std::string(ajakan_jeda));

    // Still waiting, in a mode that neither echoes nor needs Enter.
    EXPECT_TRUE(terminal.masih_menunggu());
    EXPECT_EQ(terminal.pengaturan().c_lflag & (ICANON | ECHO), 0U);

    terminal.ketik(tombol.tombol);
    EXPECT_EQ(terminal.tunggu_keluar(), 0);
    EXPECT_TRUE(terminal.tunggu_layar(std::string(ajakan_jeda) + "\r\n"));
    EXPECT_TRUE(pengaturan_sama(terminal.pengaturan(), terminal.pengaturan_semula()));
    EXPECT_TRUE(terminal.flag_tetap());
    EXPECT_EQ(terminal.sisa_ketikan(), 0);
    EXPECT_EQ(terminal.galat(), "");
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         Terminal,
                         testing::Combine(testing::ValuesIn(semua_program), testing::ValuesIn(semua_tombol)),
                         [](const auto& parameter) {
                             return nama_program(std::get<0>(parameter.param)) + "_" +
                                    std::get<1>(parameter.param).nama;
                         });

struct kasus_sinyal {
    const char* nama;
    int sinyal;
};

void PrintTo(const kasus_sinyal& kasus, std::ostream* os) { *os << kasus.nama; }

std::string nama_uji_sinyal(const testing::TestParamInfo<std::tuple<kasus_program, kasus_sinyal>>& parameter) {
    return nama_program(std::get<0>(parameter.param)) + "_" + std::get<1>(parameter.param).nama;
}

class SinyalSaatJeda : public testing::TestWithParam<std::tuple<kasus_program, kasus_sinyal>> {};

// Killed at the pause, the program still gives the terminal back and ends the
// line, and its caller sees it end by that signal, not as if it had finished.
TEST_P(SinyalSaatJeda, EndsByTheSignalWithTheTerminalGivenBack) {
    const auto& [kasus, sinyal] = GetParam();
    terminal_semu terminal{kasus.program, {}};
    ASSERT_TRUE(sampai_jeda(terminal, kasus)) << terminal.layar();
    ASSERT_TRUE(terminal.tunggu_mode_satu_tombol());

    terminal.kirim(sinyal.sinyal);
    const auto status = terminal.tunggu_status();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), sinyal.sinyal);
    EXPECT_TRUE(pengaturan_sama(terminal.pengaturan(), terminal.pengaturan_semula()));
    // The pause's line is ended, so whatever the caller writes next starts afresh.
    EXPECT_TRUE(terminal.tunggu_layar(std::string(ajakan_jeda) + "\r\n"));
    EXPECT_EQ(terminal.galat(), "");
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         SinyalSaatJeda,
                         testing::Combine(testing::ValuesIn(semua_program),
                                          testing::Values(kasus_sinyal{"hup", SIGHUP},
                                                          kasus_sinyal{"int", SIGINT},
                                                          kasus_sinyal{"quit", SIGQUIT},
                                                          kasus_sinyal{"term", SIGTERM},
                                                          kasus_sinyal{"alrm", SIGALRM},
                                                          kasus_sinyal{"usr1", SIGUSR1},
                                                          kasus_sinyal{"usr2", SIGUSR2})),
                         nama_uji_sinyal);

class BerhentiSaatJeda : public testing::TestWithParam<std::tuple<kasus_program, kasus_sinyal>> {};

// Stopped at the pause, the program gives the terminal back first; continued,
// it takes one-key mode again, writes the pause text on a fresh line and
// waits for the key as before.
TEST_P(BerhentiSaatJeda, GivesTheTerminalBackAndStartsThePauseAgain) {
    const auto& [kasus, sinyal] = GetParam();
    terminal_semu terminal{kasus.program, {}};
    ASSERT_TRUE(sampai_jeda(terminal, kasus)) << terminal.layar();
    ASSERT_TRUE(terminal.tunggu_mode_satu_tombol());

    terminal.kirim(sinyal.sinyal);
    const auto berhenti = terminal.tunggu_status();
    ASSERT_TRUE(berhenti.has_value());
    ASSERT_TRUE(WIFSTOPPED(*berhenti));
    EXPECT_EQ(WSTOPSIG(*berhenti), sinyal.sinyal);
    EXPECT_TRUE(pengaturan_sama(terminal.pengaturan(), terminal.pengaturan_semula()));

    terminal.kirim(SIGCONT);
    const auto lanjut = terminal.tunggu_status();
    ASSERT_TRUE(lanjut.has_value());
    EXPECT_TRUE(WIFCONTINUED(*lanjut));
    ASSERT_TRUE(terminal.tunggu_layar(std::string(ajakan_jeda) + "\r\n" + std::string(ajakan_jeda)));
    EXPECT_EQ(terminal.layar(),
              std::string(kasus.layar) + std::string(ajakan_jeda) + "\r\n" + std::string(ajakan_jeda));
    ASSERT_TRUE(terminal.tunggu_mode_satu_tombol());
    EXPECT_TRUE(terminal.masih_menunggu());

    terminal.ketik("x");
    EXPECT_EQ(terminal.tunggu_keluar(), 0);
    EXPECT_TRUE(pengaturan_sama(terminal.pengaturan(), terminal.pengaturan_semula()));
    EXPECT_EQ(terminal.galat(), "");
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         BerhentiSaatJeda,
                         testing::Combine(testing::ValuesIn(semua_program),
                                          testing::Values(kasus_sinyal{"tstp", SIGTSTP},
                                                          kasus_sinyal{"ttin", SIGTTIN},
                                                          kasus_sinyal{"ttou", SIGTTOU})),
                         nama_uji_sinyal);

class TerminalLain : public testing::TestWithParam<kasus_program> {};

// Under `nohup` a hangup is ignored before the program starts, and the pause
// leaves it so.
TEST_P(TerminalLain, ASignalIgnoredAtTheStartStaysIgnoredAtThePause) {
    const kasus_program& kasus = GetParam();
    terminal_semu terminal{kasus.program, {.abaikan_hup = true}};
    ASSERT_TRUE(sampai_jeda(terminal, kasus)) << terminal.layar();
    ASSERT_TRUE(terminal.tunggu_mode_satu_tombol());
    terminal.kirim(SIGHUP);
    EXPECT_TRUE(terminal.masih_menunggu());
    terminal.ketik("x");
    EXPECT_EQ(terminal.tunggu_keluar(), 0);
    EXPECT_TRUE(pengaturan_sama(terminal.pengaturan(), terminal.pengaturan_semula()));
}

// Outside the pause nothing is caught: Ctrl-C at a prompt ends the program
// the way the terminal always does.
TEST_P(TerminalLain, CtrlCAtTheFirstPromptEndsTheProgramByInterrupt) {
    const kasus_program& kasus = GetParam();
    terminal_semu terminal{kasus.program, {}};
    ASSERT_TRUE(terminal.tunggu_layar(kasus.dialog.front().ajakan)) << terminal.layar();
    terminal.ketik("\x03");
    const auto status = terminal.tunggu_status();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), SIGINT);
    EXPECT_TRUE(pengaturan_sama(terminal.pengaturan(), terminal.pengaturan_semula()));
}

// With standard output a pipe the pause text goes down the pipe, and the
// program still waits at the terminal; after the key the line is ended.
TEST_P(TerminalLain, WithOutputToAPipeThePauseStillWaitsAtTheTerminal) {
    const kasus_program& kasus = GetParam();
    terminal_semu terminal{kasus.program, {.keluaran_pipa = true}};
    for (const tanya_jawab& langkah : kasus.dialog) {
        ASSERT_TRUE(terminal.tunggu_keluaran(langkah.ajakan)) << terminal.keluaran();
        terminal.ketik(langkah.jawaban);
    }
    ASSERT_TRUE(terminal.tunggu_keluaran(ajakan_jeda)) << terminal.keluaran();
    EXPECT_EQ(terminal.keluaran(), std::string(kasus.laporan) + std::string(ajakan_jeda));
    ASSERT_TRUE(terminal.tunggu_mode_satu_tombol());
    EXPECT_TRUE(terminal.masih_menunggu());
    terminal.ketik("x");
    EXPECT_EQ(terminal.tunggu_keluar(), 0);
    EXPECT_TRUE(terminal.tunggu_keluaran(std::string(ajakan_jeda) + "\n"));
    EXPECT_EQ(terminal.keluaran(), std::string(kasus.laporan) + std::string(ajakan_jeda) + "\n");
    EXPECT_TRUE(pengaturan_sama(terminal.pengaturan(), terminal.pengaturan_semula()));
}

INSTANTIATE_TEST_SUITE_P(Kasus, TerminalLain, testing::ValuesIn(semua_program), [](const auto& parameter) {
    return nama_program(parameter.param);
});

}  // namespace
