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

// How a shell with job control treats the terminal when its job stops: it
// takes the terminal back and puts its own line settings on it (bash, zsh),
// or takes it back and leaves the settings as the job left them (dash).
enum class cangkang { pasang_pengaturan, biarkan_pengaturan };

struct pilihan_terminal {
    bool min_nol = false;        // the terminal was left with `stty min 0`
    bool tanpa_blok = false;     // standard input's open file is O_NONBLOCK
    bool keluaran_pipa = false;  // standard output is a pipe, as under `| tee`
    int abaikan = 0;  // a signal ignored at the start: HUP under `nohup`, INT and QUIT for `prog &` in a script
    // The program leads a session of its own, as when a terminal starts it
    // itself: its process group is orphaned, and the kernel discards the
    // stop signals it would have stopped it.
    bool yatim = false;
    cangkang cara_cangkang = cangkang::pasang_pengaturan;
};

// Waits at most `milidetik` for `fd` and appends what one read then gives.
// Returns what that read returned (0 at the end, below 0 on an error), or 1
// when nothing came in the time.
ssize_t tampung_sekali(int fd, std::string& terbaca, int milidetik) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, milidetik) <= 0) {
        return 1;
    }
    char buf[256];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
        terbaca.append(buf, static_cast<std::size_t>(n));
    }
    return n;
}

// Reads `fd` until what it gave ends with `akhiran` (or, with `sampai_habis`,
// until its end); false after a timeout.
bool baca_sampai(int fd, std::string& terbaca, std::string_view akhiran, bool sampai_habis = false) {
    const auto batas = std::chrono::steady_clock::now() + 10s;
    while (sampai_habis || !std::string_view(terbaca).ends_with(akhiran)) {
        if (std::chrono::steady_clock::now() > batas) {
            return false;
        }
        if (const ssize_t n = tampung_sekali(fd, terbaca, 100); n <= 0) {
            return sampai_habis && n == 0;
        }
    }
    return true;
}

// A change of the program's state as the stand-in shell saw it: the
// waitpid status, and the terminal's settings at that moment, before the
// shell put anything of its own on it.
struct laporan_status {
    int status;
    termios pengaturan;
};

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
        // Line settings of the shell's own that differ from the program's,
        // so a test can tell who set the terminal last.
        pengaturan_cangkang_ = semula_;
        pengaturan_cangkang_.c_lflag ^= static_cast<tcflag_t>(ECHOCTL);
        int galat[2];
        int laporan[2];
        int perintah[2];
        int keluar[2] = {-1, -1};
        static_cast<void>(::pipe(galat));
        static_cast<void>(::pipe(laporan));
        static_cast<void>(::pipe(perintah));
        if (pilihan.keluaran_pipa) {
            static_cast<void>(::pipe(keluar));
        }
        sesi_ = ::fork();
        if (sesi_ == 0) {
            ::close(galat[0]);
            ::close(laporan[0]);
            ::close(perintah[1]);
            if (keluar[0] >= 0) {
                ::close(keluar[0]);
            }
            jalankan_cangkang(program, pilihan, {galat[1], laporan[1], perintah[0], keluar[1]});
        }
        for (const int fd : {galat[1], laporan[1], perintah[0], keluar[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        galat_ = galat[0];
        laporan_ = laporan[0];
        perintah_ = perintah[1];
        keluaran_ = keluar[0];
        if (const auto pid = baca_laporan()) {
            pid_ = pid->status;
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
        for (const int fd : {induk_, anak_, galat_, laporan_, perintah_, keluaran_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    bool tunggu_layar(std::string_view akhiran) { return baca_sampai(induk_, layar_, akhiran); }
    bool tunggu_keluaran(std::string_view akhiran) { return baca_sampai(keluaran_, keluaran_teks_, akhiran); }

    // The screen with whatever has still come within a moment.
    const std::string& layar_sekarang() {
        const auto batas = std::chrono::steady_clock::now() + 300ms;
        while (std::chrono::steady_clock::now() < batas && tampung_sekali(induk_, layar_, 20) > 0) {
        }
        return layar_;
    }

    void ketik(std::string_view teks) const { static_cast<void>(::write(induk_, teks.data(), teks.size())); }
    void kirim(int sinyal) const { ::kill(pid_, sinyal); }

    // The shell's `fg` and `bg` for the stopped program.
    void fg() const { static_cast<void>(::write(perintah_, "f", 1)); }
    void bg() const { static_cast<void>(::write(perintah_, "b", 1)); }

    // The program's next change of state (stopped, continued, exited or
    // killed) as waitpid reports it; nothing after a timeout.
    std::optional<int> tunggu_status() {
        const auto laporan = baca_laporan();
        if (!laporan) {
            return std::nullopt;
        }
        pengaturan_terlapor_ = laporan->pengaturan;
        if (WIFEXITED(laporan->status) || WIFSIGNALED(laporan->status)) {
            selesai_ = true;
        }
        return laporan->status;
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

    // A line typed while the shell holds the terminal, as the shell reads it.
    [[nodiscard]] std::string baris_untuk_cangkang() const {
        std::string baris;
        static_cast<void>(tampung_sekali(anak_, baris, 2000));
        return baris;
    }

    [[nodiscard]] termios pengaturan() const {
        termios kini{};
        static_cast<void>(::tcgetattr(anak_, &kini));
        return kini;
    }

    [[nodiscard]] const termios& pengaturan_semula() const { return semula_; }
    [[nodiscard]] const termios& pengaturan_cangkang() const { return pengaturan_cangkang_; }
    // The settings the program had left when its last change of state came.
    [[nodiscard]] const termios& pengaturan_terlapor() const { return pengaturan_terlapor_; }
    [[nodiscard]] bool flag_tetap() const { return ::fcntl(anak_, F_GETFL) == flag_semula_; }
    [[nodiscard]] const std::string& layar() const { return layar_; }
    [[nodiscard]] const std::string& keluaran() const { return keluaran_teks_; }

    [[nodiscard]] int sisa_ketikan() const {
        int sisa = 0;
        static_cast<void>(::ioctl(anak_, FIONREAD, &sisa));
        return sisa;
    }

    // Standard error up to its end, or what came of it within the time when
    // the program is still there.
    [[nodiscard]] std::string galat() const {
        std::string teks;
        if (!baca_sampai(galat_, teks, std::string_view{}, true)) {
            teks += "(still open)";
        }
        return teks;
    }

private:
    struct saluran {
        int galat;
        int laporan;
        int perintah;
        int keluar;
    };

    // The stand-in shell: a session of its own on the pty, the program in its
    // own process group in the foreground, `fg` and `bg` on command, and
    // every change of the program's state reported to the test, which cannot
    // wait for a grandchild itself. When the program stops, the shell takes
    // the terminal back, as shells with job control do. For an orphaned
    // program it only reports: the program leads the session itself.
    [[noreturn]] void jalankan_cangkang(const char* program, pilihan_terminal pilihan, saluran ke) const {
        if (!pilihan.yatim) {
            ::setsid();
            ::ioctl(anak_, TIOCSCTTY, 0);
            // Taking the terminal back from the background is the shell's right.
            static_cast<void>(std::signal(SIGTTOU, SIG_IGN));
        }
        const pid_t anak = ::fork();
        if (anak == 0) {
            if (pilihan.yatim) {
                ::setsid();
                ::ioctl(anak_, TIOCSCTTY, 0);
            } else {
                ::setpgid(0, 0);
                ::tcsetpgrp(anak_, ::getpid());
            }
            static_cast<void>(std::signal(SIGTTOU, SIG_DFL));
            if (pilihan.abaikan != 0) {
                static_cast<void>(std::signal(pilihan.abaikan, SIG_IGN));
            }
            const rlimit tanpa_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &tanpa_core);
            ::dup2(anak_, STDIN_FILENO);
            ::dup2(ke.keluar >= 0 ? ke.keluar : anak_, STDOUT_FILENO);
            ::dup2(ke.galat, STDERR_FILENO);
            ::closefrom(STDERR_FILENO + 1);
            ::execl(program, program, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (!pilihan.yatim) {
            ::setpgid(anak, anak);
        }
        laporkan(ke.laporan, anak);
        for (;;) {
            int status = 0;
            const pid_t hasil = ::waitpid(anak, &status, WNOHANG | WUNTRACED | WCONTINUED);
            if (hasil < 0 && errno != EINTR) {
                break;
            }
            if (hasil == anak) {
                if (WIFSTOPPED(status)) {
                    ambil_terminal(ke.laporan, status, pilihan.cara_cangkang);
                } else {
                    laporkan(ke.laporan, status);
                }
                if (WIFEXITED(status) || WIFSIGNALED(status)) {
                    break;
                }
            }
            jalankan_perintah(ke.perintah, anak);
        }
        ::_exit(0);
    }

    void ambil_terminal(int laporan, int status, cangkang cara) const {
        const termios ditinggalkan = pengaturan();
        ::tcsetpgrp(anak_, ::getpgrp());
        if (cara == cangkang::pasang_pengaturan) {
            ::tcsetattr(anak_, TCSANOW, &pengaturan_cangkang_);
        }
        const laporan_status isi{status, ditinggalkan};
        static_cast<void>(::write(laporan, &isi, sizeof isi));
    }

    void laporkan(int laporan, int status) const {
        const laporan_status isi{status, pengaturan()};
        static_cast<void>(::write(laporan, &isi, sizeof isi));
    }

    // Waits a little for a command from the test and carries it out. A test
    // that has gone takes the program with it.
    void jalankan_perintah(int perintah, pid_t anak) const {
        pollfd p{perintah, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) {
            return;
        }
        char huruf = 0;
        if (::read(perintah, &huruf, 1) != 1) {
            ::kill(anak, SIGKILL);
            ::_exit(0);
        }
        if (huruf == 'f') {
            ::tcsetpgrp(anak_, anak);
        }
        ::kill(-anak, SIGCONT);
    }

    std::optional<laporan_status> baca_laporan() const {
        pollfd p{laporan_, POLLIN, 0};
        laporan_status isi{};
        if (::poll(&p, 1, 10000) <= 0 || ::read(laporan_, &isi, sizeof isi) != sizeof isi) {
            return std::nullopt;
        }
        return isi;
    }

    int induk_ = -1;
    int anak_ = -1;
    int galat_ = -1;
    int laporan_ = -1;
    int perintah_ = -1;
    int keluaran_ = -1;
    pid_t sesi_ = -1;
    pid_t pid_ = -1;
    bool selesai_ = false;
    termios semula_{};
    termios pengaturan_cangkang_{};
    termios pengaturan_terlapor_{};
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
    // The screen up to the pause when the first answer is 5 and the
    // end-of-input key is pressed twice after it.
    std::string_view layar_lima_lalu_akhir;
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
     "Panjang = 2\n\nLebar   = 3\n\nTinggi  = 4\n\nLuas    = 52\n\nVolume  = 24\n\n",
     "Masukkan panjang = 5Masukkan lebar   = Masukkan tinggi  = \r\n"
     "Panjang = 5\r\n\r\nLebar   = 0\r\n\r\nTinggi  = 0\r\n\r\nLuas    = 0\r\n\r\nVolume  = 0\r\n\r\n"},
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
     "NIM  = 12345\n\nNama = Nama Contoh\n\nNilai = 85.5\n\nIndeks = A\n\n",
     "Masukkan NIM : 5Masukkan Nama : Masukkan Nilai : "
     "NIM  = 5\r\n\r\nNama = \r\n\r\nNilai = 0\r\n\r\nIndeks = E\r\n\r\n"},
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

// How a stopped program is continued: `fg` gives it the terminal first,
// `bg` (and a plain `kill -CONT`) leaves the terminal with the shell.
enum class lanjutan { fg, bg };

struct kasus_berhenti {
    const char* nama;
    int sinyal;
    lanjutan cara;
    cangkang cara_cangkang = cangkang::pasang_pengaturan;
};

void PrintTo(const kasus_berhenti& kasus, std::ostream* os) { *os << kasus.nama; }

const kasus_berhenti semua_berhenti[] = {
    {"tstp_fg", SIGTSTP, lanjutan::fg},
    {"ttin_fg", SIGTTIN, lanjutan::fg},
    {"ttou_fg", SIGTTOU, lanjutan::fg},
    {"stop_fg", SIGSTOP, lanjutan::fg},
    {"stop_fg_shell_leaves_the_settings", SIGSTOP, lanjutan::fg, cangkang::biarkan_pengaturan},
    {"tstp_bg", SIGTSTP, lanjutan::bg},
    {"stop_bg", SIGSTOP, lanjutan::bg},
    {"stop_bg_shell_leaves_the_settings", SIGSTOP, lanjutan::bg, cangkang::biarkan_pengaturan},
};

class BerhentiSaatJeda : public testing::TestWithParam<std::tuple<kasus_program, kasus_berhenti>> {};

// Stopped at the pause by a signal it can catch, the program gives the
// terminal back first; SIGSTOP it cannot catch, so it leaves one-key mode on
// and the shell takes the terminal as it finds it. In the foreground again
// it takes one-key mode again, whatever the shell put on the terminal,
// writes the pause text on a fresh line and waits for the key as before.
// Continued in the background it ends at once and leaves the terminal to
// the shell: a line typed next reaches the shell whole, in the shell's
// settings (or in the ones the program found, when the shell put none back).
TEST_P(BerhentiSaatJeda, TakesTheTerminalAgainOnlyInTheForeground) {
    const auto& [kasus, henti] = GetParam();
    terminal_semu terminal{kasus.program, {.cara_cangkang = henti.cara_cangkang}};
    ASSERT_TRUE(sampai_jeda(terminal, kasus)) << terminal.layar();
    ASSERT_TRUE(terminal.tunggu_mode_satu_tombol());

    terminal.kirim(henti.sinyal);
    const auto berhenti = terminal.tunggu_status();
    ASSERT_TRUE(berhenti.has_value());
    ASSERT_TRUE(WIFSTOPPED(*berhenti));
    EXPECT_EQ(WSTOPSIG(*berhenti), henti.sinyal);
    if (henti.sinyal != SIGSTOP) {
        EXPECT_TRUE(pengaturan_sama(terminal.pengaturan_terlapor(), terminal.pengaturan_semula()));
    }

    const std::string sampai_berhenti = std::string(kasus.layar) + std::string(ajakan_jeda);
    if (henti.cara == lanjutan::fg) {
        terminal.fg();
        const auto lanjut = terminal.tunggu_status();
        ASSERT_TRUE(lanjut.has_value());
        EXPECT_TRUE(WIFCONTINUED(*lanjut));
        ASSERT_TRUE(terminal.tunggu_layar(std::string(ajakan_jeda) + "\r\n" + std::string(ajakan_jeda)));
        EXPECT_EQ(terminal.layar(), sampai_berhenti + "\r\n" + std::string(ajakan_jeda));
        ASSERT_TRUE(terminal.tunggu_mode_satu_tombol());
        EXPECT_TRUE(terminal.masih_menunggu());
        terminal.ketik("x");
        EXPECT_EQ(terminal.tunggu_keluar(), 0);
        EXPECT_TRUE(pengaturan_sama(terminal.pengaturan(), terminal.pengaturan_semula()));
    } else {
        terminal.bg();
        const auto lanjut = terminal.tunggu_status();
        ASSERT_TRUE(lanjut.has_value());
        EXPECT_TRUE(WIFCONTINUED(*lanjut));
        EXPECT_EQ(terminal.tunggu_keluar(), 0);
        terminal.ketik("echo one\r");
        EXPECT_EQ(terminal.baris_untuk_cangkang(), "echo one\n");
        EXPECT_EQ(terminal.layar_sekarang(), sampai_berhenti + "echo one\r\n");
        const termios& harapan = henti.cara_cangkang == cangkang::pasang_pengaturan ? terminal.pengaturan_cangkang()
                                                                                    : terminal.pengaturan_semula();
        EXPECT_TRUE(pengaturan_sama(terminal.pengaturan(), harapan));
    }
    EXPECT_EQ(terminal.galat(), "");
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         BerhentiSaatJeda,
                         testing::Combine(testing::ValuesIn(semua_program), testing::ValuesIn(semua_berhenti)),
                         [](const auto& parameter) {
                             return nama_program(std::get<0>(parameter.param)) + "_" +
                                    std::get<1>(parameter.param).nama;
                         });

class DiabaikanSaatJeda : public testing::TestWithParam<std::tuple<kasus_program, kasus_sinyal>> {};

// A signal ignored before the program starts (HUP under `nohup`, INT and
// QUIT for `prog &` in a script) is left ignored at the pause.
TEST_P(DiabaikanSaatJeda, ChangesNothingAndOneKeyStillEndsThePause) {
    const auto& [kasus, sinyal] = GetParam();
    terminal_semu terminal{kasus.program, {.abaikan = sinyal.sinyal}};
    ASSERT_TRUE(sampai_jeda(terminal, kasus)) << terminal.layar();
    ASSERT_TRUE(terminal.tunggu_mode_satu_tombol());
    terminal.kirim(sinyal.sinyal);
    EXPECT_TRUE(terminal.masih_menunggu());
    EXPECT_EQ(terminal.layar_sekarang(), std::string(kasus.layar) + std::string(ajakan_jeda));
    terminal.ketik("x");
    EXPECT_EQ(terminal.tunggu_keluar(), 0);
    EXPECT_TRUE(pengaturan_sama(terminal.pengaturan(), terminal.pengaturan_semula()));
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         DiabaikanSaatJeda,
                         testing::Combine(testing::ValuesIn(semua_program),
                                          testing::Values(kasus_sinyal{"hup", SIGHUP},
                                                          kasus_sinyal{"int", SIGINT},
                                                          kasus_sinyal{"quit", SIGQUIT},
                                                          kasus_sinyal{"term", SIGTERM})),
                         nama_uji_sinyal);

class TerminalLain : public testing::TestWithParam<kasus_program> {};

// Started by its terminal without a shell, the program's process group is
// orphaned and the kernel discards a stop: nothing stopped, so the pause
// shows nothing again and one key still ends it.
TEST_P(TerminalLain, AStopTheKernelDiscardsChangesNothing) {
    const kasus_program& kasus = GetParam();
    terminal_semu terminal{kasus.program, {.yatim = true}};
    ASSERT_TRUE(sampai_jeda(terminal, kasus)) << terminal.layar();
    ASSERT_TRUE(terminal.tunggu_mode_satu_tombol());
    terminal.kirim(SIGTSTP);
    EXPECT_TRUE(terminal.masih_menunggu());
    EXPECT_EQ(terminal.layar_sekarang(), std::string(kasus.layar) + std::string(ajakan_jeda));
    ASSERT_TRUE(terminal.tunggu_mode_satu_tombol());
    terminal.ketik("x");
    EXPECT_EQ(terminal.tunggu_keluar(), 0);
    EXPECT_TRUE(pengaturan_sama(terminal.pengaturan(), terminal.pengaturan_semula()));
}

// A key and a signal at the same moment: whichever the program sees first,
// the pause's line is ended and the terminal given back before the signal
// can end the program.
TEST_P(TerminalLain, AKeyAndTermTogetherStillEndTheLineAndGiveTheTerminalBack) {
    const kasus_program& kasus = GetParam();
    for (int kali = 0; kali < 20; ++kali) {
        terminal_semu terminal{kasus.program, {}};
        ASSERT_TRUE(sampai_jeda(terminal, kasus)) << terminal.layar();
        ASSERT_TRUE(terminal.tunggu_mode_satu_tombol());
        terminal.ketik("x");
        terminal.kirim(SIGTERM);
        const auto status = terminal.tunggu_status();
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE((WIFEXITED(*status) && WEXITSTATUS(*status) == 0) ||
                    (WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM))
            << "run " << kali;
        EXPECT_EQ(terminal.layar_sekarang(), std::string(kasus.layar) + std::string(ajakan_jeda) + "\r\n")
            << "run " << kali;
        EXPECT_TRUE(pengaturan_sama(terminal.pengaturan(), terminal.pengaturan_semula())) << "run " << kali;
    }
}

// At a terminal the first end-of-input key hands over the 5 without a line
// end, and the second ends the input right after it: the 5 is the answer,
// and the input stays at its end, so no later prompt waits for a third.
TEST_P(TerminalLain, TheEndOfInputRightAfterTheDigitsIsNeverWaitedForAgain) {
    const kasus_program& kasus = GetParam();
    terminal_semu terminal{kasus.program, {}};
    ASSERT_TRUE(terminal.tunggu_layar(kasus.dialog.front().ajakan)) << terminal.layar();
    terminal.ketik("5\x04\x04");
    ASSERT_TRUE(terminal.tunggu_layar(ajakan_jeda)) << terminal.layar();
    EXPECT_EQ(terminal.layar(), std::string(kasus.layar_lima_lalu_akhir) + std::string(ajakan_jeda));
    terminal.ketik("x");
    EXPECT_EQ(terminal.tunggu_keluar(), 0);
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
