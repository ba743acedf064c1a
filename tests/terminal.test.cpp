// The programs at a real (pseudo-)terminal: prompts appear before any answer
// is typed, and the pause waits for exactly one key and leaves the terminal
// as it found it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::string_view ajakan_jeda = "Tekan sembarang tombol untuk melanjutkan . . . ";

class terminal_semu {
public:
    explicit terminal_semu(const char* program) {
        if (::openpty(&induk_, &anak_, nullptr, nullptr, nullptr) != 0) {
            return;
        }
        static_cast<void>(::tcgetattr(anak_, &semula_));
        int galat[2];
        static_cast<void>(::pipe(galat));
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setsid();
            ::ioctl(anak_, TIOCSCTTY, 0);
            ::dup2(anak_, STDIN_FILENO);
            ::dup2(anak_, STDOUT_FILENO);
            ::dup2(galat[1], STDERR_FILENO);
            ::close(induk_);
            ::close(galat[0]);
            ::close(galat[1]);
            ::execl(program, program, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(galat[1]);
        galat_ = galat[0];
    }

    terminal_semu(const terminal_semu&) = delete;
    terminal_semu& operator=(const terminal_semu&) = delete;

    ~terminal_semu() {
        if (pid_ > 0 && !selesai_) {
            ::kill(pid_, SIGKILL);
            static_cast<void>(tunggu_keluar());
        }
        for (const int fd : {induk_, anak_, galat_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    // Reads the screen until it ends with `akhiran`; false after a timeout.
    bool tunggu_layar(std::string_view akhiran) {
        const auto batas = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::string_view(layar_).ends_with(akhiran)) {
            if (std::chrono::steady_clock::now() > batas) {
                return false;
            }
            pollfd p{induk_, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buf[256];
                const ssize_t n = ::read(induk_, buf, sizeof buf);
                if (n <= 0) {
                    return false;
                }
                layar_.append(buf, static_cast<std::size_t>(n));
            }
        }
        return true;
    }

    void ketik(std::string_view teks) const {
        static_cast<void>(::write(induk_, teks.data(), teks.size()));
    }

    [[nodiscard]] bool masih_jalan() const {
        int status = 0;
        return ::waitpid(pid_, &status, WNOHANG) == 0;
    }

    // The exit status, or -1 when it did not exit normally within the time.
    int tunggu_keluar() {
        const auto batas = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > batas) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                selesai_ = true;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        selesai_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    [[nodiscard]] termios pengaturan() const {
        termios kini{};
        static_cast<void>(::tcgetattr(anak_, &kini));
        return kini;
    }

    [[nodiscard]] const termios& pengaturan_semula() const { return semula_; }
    [[nodiscard]] const std::string& layar() const { return layar_; }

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
    int induk_ = -1;
    int anak_ = -1;
    int galat_ = -1;
    pid_t pid_ = -1;
    bool selesai_ = false;
    termios semula_{};
    std::string layar_;
};

bool pengaturan_sama(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct tanya_jawab {
    std::string_view ajakan;
    std::string_view jawaban;
};

struct kasus_terminal {
    const char* nama;
    const char* program;
    std::vector<tanya_jawab> dialog;
    std::string_view layar;  // the screen up to the pause, as the terminal shows it
};

struct kasus_tombol {
    const char* nama;
    std::string_view tombol;
};

void PrintTo(const kasus_terminal& kasus, std::ostream* os) { *os << kasus.nama; }
void PrintTo(const kasus_tombol& kasus, std::ostream* os) { *os << kasus.nama; }

const kasus_terminal semua_program[] = {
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
     "Volume  = 24\r\n\r\n"},
    {"nilai_mahasiswa",
     PROGRAM_NILAI_MAHASISWA,
     {{"Masukkan NIM : ", "12345\n"}, {"Masukkan Nama : ", "Nama Contoh\n"}, {"Masukkan Nilai : ", "85.5\n"}},
     "Masukkan NIM : 12345\r\n"
     "Masukkan Nama : Nama Contoh\r\n"
     "Masukkan Nilai : 85.5\r\n"
     "NIM  = 12345\r\n\r\n"
     "Nama = Nama Contoh\r\n\r\n"
     "Nilai = 85.5\r\n\r\n"
     "Indeks = A\r\n\r\n"},
};

const kasus_tombol semua_tombol[] = {
    {"letter", "x"},
    {"ctrl_c", "\x03"},
    {"arrow", "\x1b[A"},
    {"enter", "\r"},
};

class Terminal : public testing::TestWithParam<std::tuple<kasus_terminal, kasus_tombol>> {};

TEST_P(Terminal, PromptsBeforeEachAnswerThenWaitsForOneKey) {
    const auto& [kasus, tombol] = GetParam();
    terminal_semu terminal{kasus.program};

    for (const tanya_jawab& langkah : kasus.dialog) {
        ASSERT_TRUE(terminal.tunggu_layar(langkah.ajakan)) << terminal.layar();
        terminal.ketik(langkah.jawaban);
    }
    ASSERT_TRUE(terminal.tunggu_layar(ajakan_jeda)) << terminal.layar();
    EXPECT_EQ(terminal.layar(), std::string(kasus.layar) + std::string(ajakan_jeda));

    // Still waiting, in a mode that neither echoes nor needs Enter.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(terminal.masih_jalan());
    const termios menunggu = terminal.pengaturan();
    EXPECT_EQ(menunggu.c_lflag & (ICANON | ECHO), 0U);

    terminal.ketik(tombol.tombol);
    EXPECT_EQ(terminal.tunggu_keluar(), 0);
    EXPECT_TRUE(pengaturan_sama(terminal.pengaturan(), terminal.pengaturan_semula()));
    EXPECT_EQ(terminal.sisa_ketikan(), 0);
    EXPECT_EQ(terminal.galat(), "");
}

INSTANTIATE_TEST_SUITE_P(Kasus, Terminal,
                         testing::Combine(testing::ValuesIn(semua_program), testing::ValuesIn(semua_tombol)),
                         [](const auto& parameter) {
                             return std::string(std::get<0>(parameter.param).nama) + "_" +
                                    std::get<1>(parameter.param).nama;
                         });

}  // namespace
