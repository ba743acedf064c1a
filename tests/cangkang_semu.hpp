// A stand-in shell with job control on a pseudo-terminal, for tests that run
// the programs as a user at a terminal does.
//
// The shell is a process of its own: it leads a session whose controlling
// terminal is the pty (or, when asked, is run in it by the process that
// leads it, as dash is from bash), and runs each program as a job, in a
// process group of its own, in the foreground (or, when asked, the
// background); when asked, the job is a command interpreter that runs the
// program as its child, in the job's group. The test
// is outside that session, so it cannot move the terminal between groups or
// wait for the jobs itself; the shell does both for it, over two pipes:
//
// - shell to test (`laporan`): a `pesan_pid` for every job it starts, then a
//   `pesan_status` for every change of a job's state that waitpid reports
//   (stopped, continued, exited, killed), with the terminal's settings as the
//   job left them. When a job stops, the shell then takes the terminal back,
//   and puts its own line settings on it (as bash and zsh do) or none (dash).
// - test to shell (`perintah`): a `perintah` to continue a job in the
//   foreground (`fg`) or the background (`bg`), to start the program again
//   as a second job in the foreground, or to report every change that has
//   happened so far and then a `pesan_selaras`. When the test goes away,
//   the shell kills its jobs and ends.
//
// On Linux the shell also adopts the processes orphaned below it, so a
// program whose parent was killed is still reported when it ends.
//
// The test types into the pty's master and reads the screen from it.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#ifdef __APPLE__
#include <util.h>
#else
#include <pty.h>
#endif
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/sistem.hpp"

namespace cangkang_rinci {

using namespace std::chrono_literals;

// The longest a test waits for something that should come: a screen, a
// state change, a line for the shell.
inline constexpr auto batas_tunggu = 10s;
// How long nothing must happen for a test to take it that nothing will.
inline constexpr auto jeda_tenang = 300ms;
// How long a job asleep with nothing new on the screen is waited for
// before a test takes it that what it waits for will not come.
inline constexpr auto tidur_tanpa_hasil = 1s;

}  // namespace cangkang_rinci

// How a shell with job control treats the terminal when its job stops: it
// takes the terminal back and puts its own line settings on it (bash, zsh),
// or takes it back and leaves the settings as the job left them (dash).
enum class cangkang : std::uint8_t { pasang_pengaturan, biarkan_pengaturan };

// Where the program's standard output goes.
enum class keluaran_program : std::uint8_t {
    terminal,
    pipa,        // a pipe the test reads, as under `| tee log`
    pipa_macet,  // a pipe of one page, read only when the test drains it: a reader that has stalled
    pipa_putus,  // a pipe whose reader has gone
    soket,
    tertutup,       // as under `>&-`
    terminal_lain,  // another terminal than the controlling one, whose screen the test reads
};

struct pilihan_terminal {
    int min = -1;             // the terminal was left with `stty min N`
    int time = -1;            // and with `stty time N`
    bool tanpa_ixon = false;  // and with `stty -ixon`
    // and in a raw mode (no ICANON, ECHO, ISIG, IEXTEN; MIN 1, TIME 0), as
    // an editor may leave it, with IXON unless `tanpa_ixon`
    bool mentah = false;
    // and in one-key settings, as another program's pause, killed, leaves it
    bool satu_tombol = false;
    bool tanpa_blok = false;  // standard input's open file is O_NONBLOCK
    keluaran_program keluaran = keluaran_program::terminal;
    std::vector<int> abaikan = {};  // signals ignored at the start, as under `trap '' HUP` or for `prog &` in a script
    std::vector<int> blokir = {};   // signals blocked at the start, as a parent may leave them
    // The program leads a session of its own, as when a terminal starts it
    // itself: its process group is orphaned, and the kernel discards the
    // stop signals that would have stopped it.
    bool yatim = false;
    bool latar_belakang = false;  // started in the background of the shell's session
    cangkang cara_cangkang = cangkang::pasang_pengaturan;
    // The shell does not lead the session: it was run from another shell,
    // as dash is when `sh` is typed in an interactive bash.
    bool cangkang_bukan_pemimpin_sesi = false;
    // The program is not its process group's leader: the job is a command
    // interpreter that runs it, as under `sh -c './prog; echo done'`.
    bool bukan_pemimpin_grup = false;
    bool masukan_hanya_baca = false;  // standard input opened read-only, as under `< /dev/tty`
    // The program inherits 1,100 open descriptors, as from an IDE or a
    // runner that leaks them, so any it opens is numbered past 1023.
    bool banyak_deskriptor = false;
    std::vector<std::string> lingkungan = {};  // more of the program's environment, as NAME=VALUE
    int batas_deskriptor = -1;                 // the program's descriptor limit from its start, as `ulimit -n`
};

// The descriptors a program started with `banyak_deskriptor` holds.
inline constexpr int deskriptor_warisan = 1100;

// Every message from the shell starts with its kind.
enum class jenis_pesan : char { pid = 'p', status = 's', selaras = 'y' };

struct pesan_pid {
    pid_t pid;
};

struct pesan_status {
    pid_t pid;
    int status;
    termios ditinggalkan;  // the terminal's settings before the shell put anything on it
    long milidetik_cpu;    // the CPU time the job used, once it has ended
};

// Sent after every change the shell could see when the test asked.
struct pesan_selaras {};

enum class jenis_perintah : std::uint8_t { fg, bg, jalankan_lagi, selaraskan };

struct perintah {
    jenis_perintah jenis;
    pid_t pid;
};

// A change of a job's state, or none when nothing came in the time.
struct perubahan {
    bool ada = false;
    pesan_status pesan{};

    [[nodiscard]] bool berhenti_oleh(int sinyal) const {
        return ada && WIFSTOPPED(pesan.status) && WSTOPSIG(pesan.status) == sinyal;
    }
    [[nodiscard]] bool dilanjutkan() const { return ada && WIFCONTINUED(pesan.status); }
    [[nodiscard]] bool keluar_dengan(int kode) const {
        return ada && WIFEXITED(pesan.status) && WEXITSTATUS(pesan.status) == kode;
    }
    [[nodiscard]] bool diakhiri_oleh(int sinyal) const {
        return ada && WIFSIGNALED(pesan.status) && WTERMSIG(pesan.status) == sinyal;
    }
    [[nodiscard]] bool selesai() const { return ada && (WIFEXITED(pesan.status) || WIFSIGNALED(pesan.status)); }
};

inline bool pengaturan_sama(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class cangkang_semu {
public:
    cangkang_semu(const char* program, const pilihan_terminal& pilihan) : program_{program}, pilihan_{pilihan} {
        if (WAJIB(::openpty(&induk_, &anak_, nullptr, nullptr, nullptr)) != 0) {
            return;
        }
        termios awal = pengaturan();
        if (pilihan.satu_tombol || pilihan.mentah) {
            awal.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
            awal.c_cc[VMIN] = 1;
            awal.c_cc[VTIME] = 0;
        }
        if (pilihan.min >= 0) {
            awal.c_cc[VMIN] = static_cast<cc_t>(pilihan.min);
        }
        if (pilihan.time >= 0) {
            awal.c_cc[VTIME] = static_cast<cc_t>(pilihan.time);
        }
        if (pilihan.tanpa_ixon || pilihan.satu_tombol) {
            awal.c_iflag &= ~static_cast<tcflag_t>(IXON);
        }
        WAJIB(::tcsetattr(anak_, TCSANOW, &awal));
        if (pilihan.tanpa_blok) {
            WAJIB(::fcntl(anak_, F_SETFL, WAJIB(::fcntl(anak_, F_GETFL)) | O_NONBLOCK));
        }
        semula_ = pengaturan();
        flag_semula_ = WAJIB(::fcntl(anak_, F_GETFL));
        nama_terminal_ = ::ttyname(anak_);
        // Line settings of the shell's own that differ from the program's,
        // so a test can tell who set the terminal last.
        pengaturan_cangkang_ = semula_;
        pengaturan_cangkang_.c_lflag ^= static_cast<tcflag_t>(ECHOCTL);
        buka_keluaran();
        int galat[2];
        int laporan[2];
        int perintah[2];
        WAJIB(::pipe(galat));
        WAJIB(::pipe(laporan));
        WAJIB(::pipe(perintah));
        sesi_ = WAJIB(::fork());
        if (sesi_ == 0) {
            WAJIB_DI_ANAK(::dup2(galat[1], STDERR_FILENO));
            // Only the test holds the master, so that closing it hangs the terminal up.
            for (const int fd : {induk_, keluaran_, galat[0], galat[1], laporan[0], perintah[1]}) {
                if (fd >= 0) {
                    WAJIB_DI_ANAK(::close(fd));
                }
            }
            jalankan_cangkang(laporan[1], perintah[0]);
        }
        for (const int fd : {galat[1], laporan[1], perintah[0], keluaran_program_}) {
            tutup(fd);
        }
        galat_ = galat[0];
        laporan_ = laporan[0];
        perintah_ = perintah[1];
        pid_ = tunggu_pid();
    }

    cangkang_semu(const cangkang_semu&) = delete;
    cangkang_semu& operator=(const cangkang_semu&) = delete;

    // Closing the command pipe tells the shell to kill what is left and end.
    ~cangkang_semu() {
        tutup(perintah_);
        if (sesi_ > 0) {
            while (::waitpid(sesi_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        for (const int fd : {induk_, anak_, galat_, laporan_, keluaran_, anak_lain_}) {
            tutup(fd);
        }
    }

    [[nodiscard]] pid_t pid() const { return pid_; }

#ifdef __linux__
    // The program's own pid: the job's leader, or its child where the leader
    // is a command interpreter that runs it (`bukan_pemimpin_grup`).
    [[nodiscard]] pid_t pid_program() const {
        if (!pilihan_.bukan_pemimpin_grup) {
            return pid_;
        }
        const std::string anak = "/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children";
        std::string isi;
        const int fd = WAJIB(::open(anak.c_str(), O_RDONLY | O_CLOEXEC));
        static_cast<void>(ambil(fd, isi, cangkang_rinci::batas_tunggu));
        tutup(fd);
        pid_t pid = -1;
        static_cast<void>(std::from_chars(isi.data(), isi.data() + isi.size(), pid));
        return pid;
    }
#endif

    // Reads the screen until it ends with `akhiran`; false after the time.
    bool tunggu_layar(std::string_view akhiran) { return baca_sampai(induk_, layar_, akhiran); }
    bool tunggu_keluaran(std::string_view akhiran) { return baca_sampai(keluaran_, keluaran_teks_, akhiran); }

    // The screen with whatever has still come until it has been quiet a moment.
    const std::string& layar_sekarang(std::chrono::milliseconds tenang = cangkang_rinci::jeda_tenang) {
        while (ambil(induk_, layar_, tenang) > 0) {
        }
        return layar_;
    }
    const std::string& keluaran_sekarang() {
        while (ambil(keluaran_, keluaran_teks_, cangkang_rinci::jeda_tenang) > 0) {
        }
        return keluaran_teks_;
    }

    void ketik(std::string_view teks) const { tulis_semua_ke(induk_, teks); }
    // To the job's whole process group, as the terminal's keys send them.
    // A job may have ended just before its signal, after a key or an
    // earlier signal; the status the test then reads says so.
    void kirim(int sinyal) const {
        if (::kill(-pid_, sinyal) != 0 && errno != ESRCH) {
            ADD_FAILURE() << "kill: " << std::strerror(errno);
        }
    }

    // To the process `pid` alone, as `kill -9` of a job's leader sends it.
    void kirim_ke(pid_t pid, int sinyal) const { WAJIB(::kill(pid, sinyal)); }

    void fg(pid_t pid = 0) const { perintahkan({jenis_perintah::fg, pid == 0 ? pid_ : pid}); }
    void bg(pid_t pid = 0) const { perintahkan({jenis_perintah::bg, pid == 0 ? pid_ : pid}); }
    // The program once more, as a second job in the foreground; its pid.
    pid_t jalankan_lagi() {
        perintahkan({jenis_perintah::jalankan_lagi, 0});
        return tunggu_pid();
    }

    // The next change of a job's state.
    perubahan tunggu_status() {
        perubahan hasil;
        if (!tunggu_pesan(hasil.pesan)) {
            return hasil;
        }
        hasil.ada = true;
        pengaturan_terlapor_ = hasil.pesan.ditinggalkan;
        return hasil;
    }

    // Every change of a job's state that has happened by now. A SIGCONT
    // has done its work when kill returns, so after it this holds the
    // continue, and the stop before it if the shell saw one.
    std::vector<perubahan> perubahan_sejauh_ini() {
        perintahkan({jenis_perintah::selaraskan, 0});
        std::vector<perubahan> semua;
        semua.reserve(antrean_.size());
        for (const pesan_status& isi : antrean_) {
            semua.push_back({true, isi});
        }
        antrean_.clear();
        for (jenis_pesan jenis{}; baca_pesan(jenis);) {
            if (jenis == jenis_pesan::selaras) {
                pesan_selaras selesai{};
                static_cast<void>(baca_pesan(selesai));
                break;
            }
            perubahan hasil{true, {}};
            if (jenis != jenis_pesan::status || !baca_pesan(hasil.pesan)) {
                ADD_FAILURE() << "the stand-in shell sent a message of kind " << static_cast<char>(jenis);
                break;
            }
            semua.push_back(hasil);
        }
        return semua;
    }

    // The next change but a continue. A continue right before an end may
    // or may not have been reported first, as the kernel sees it; it is
    // passed over.
    perubahan tunggu_akhir() {
        perubahan hasil = tunggu_status();
        return hasil.dilanjutkan() ? tunggu_status() : hasil;
    }

    // The program's exit status, or -1 when it did not exit normally in the time.
    int tunggu_keluar() {
        const perubahan hasil = tunggu_akhir();
        return hasil.ada && WIFEXITED(hasil.pesan.status) ? WEXITSTATUS(hasil.pesan.status) : -1;
    }

    // Whether the jobs are all still there, none stopped or ended, a moment from now.
    [[nodiscard]] bool masih_menunggu() {
        std::this_thread::sleep_for(cangkang_rinci::jeda_tenang);
        return !ada_laporan(0);
    }

    // Waits until the terminal is in the pause's one-key mode: no echo, no
    // line editing, no signal or flow-control keys, and a read that waits
    // for one byte.
    [[nodiscard]] bool tunggu_mode_satu_tombol() const {
        return tunggu_pengaturan([](const termios& kini) {
            return (kini.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 && (kini.c_iflag & IXON) == 0 &&
                   kini.c_cc[VMIN] == 1 && kini.c_cc[VTIME] == 0;
        });
    }

    // Waits until the terminal has the settings it started with again.
    [[nodiscard]] bool tunggu_pengaturan_semula() const {
        return tunggu_pengaturan([this](const termios& kini) { return pengaturan_sama(kini, pengaturan_semula()); });
    }

    // A line typed while the shell holds the terminal, as the shell reads it.
    [[nodiscard]] std::string baris_untuk_cangkang() const {
        std::string baris;
        static_cast<void>(ambil(anak_, baris, cangkang_rinci::batas_tunggu));
        return baris;
    }

    // Hangs the terminal up, as closing its window does.
    void putuskan() {
        tutup(induk_);
        induk_ = -1;
    }

    [[nodiscard]] termios pengaturan() const {
        termios kini{};
        WAJIB(::tcgetattr(anak_, &kini));
        return kini;
    }

    // The terminal's settings: as the test found them, the shell's own, and
    // as the program had left them when its last change of state came.
    [[nodiscard]] const termios& pengaturan_semula() const { return semula_; }
    [[nodiscard]] const termios& pengaturan_cangkang() const { return pengaturan_cangkang_; }
    [[nodiscard]] const termios& pengaturan_terlapor() const { return pengaturan_terlapor_; }
    [[nodiscard]] bool flag_tetap() const { return WAJIB(::fcntl(anak_, F_GETFL)) == flag_semula_; }
    [[nodiscard]] const std::string& layar() const { return layar_; }
    [[nodiscard]] const std::string& keluaran() const { return keluaran_teks_; }

    [[nodiscard]] int sisa_ketikan() const {
        int sisa = 0;
        WAJIB(::ioctl(anak_, FIONREAD, &sisa));
        return sisa;
    }

    // Takes what was typed, as another reader of the terminal does.
    [[nodiscard]] std::string curi_ketikan() const {
        std::string curian;
        static_cast<void>(ambil(anak_, curian, std::chrono::milliseconds(0)));
        return curian;
    }

    // Standard error of the shell and its jobs, as far as it has come.
    [[nodiscard]] std::string galat() const {
        std::string teks;
        while (ambil(galat_, teks, std::chrono::milliseconds(0)) > 0) {
        }
        return teks;
    }

private:
    // Waits until `cocok` accepts the terminal's settings, looking every 10 ms.
    template <class Syarat>
    [[nodiscard]] bool tunggu_pengaturan(Syarat cocok) const {
        const auto batas = std::chrono::steady_clock::now() + cangkang_rinci::batas_tunggu;
        while (!cocok(pengaturan())) {
            if (std::chrono::steady_clock::now() > batas) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    static void tutup(int fd) {
        if (fd >= 0) {
            WAJIB(::close(fd));
        }
    }

    // Waits at most `lama` for `fd` and appends what one read then gives.
    // Returns what that read returned (0 at the end, below 0 on an error), or
    // -2 when nothing came in the time.
    static ssize_t ambil(int fd, std::string& ke, std::chrono::milliseconds lama) {
        if (fd < 0 || !siap_dibaca(fd, lama)) {
            return -2;
        }
        char potongan[256];
        const ssize_t n = ::read(fd, potongan, sizeof potongan);
        if (n > 0) {
            ke.append(potongan, static_cast<std::size_t>(n));
        }
        return n;
    }

    static bool siap_dibaca(int fd, std::chrono::milliseconds lama) {
        fd_set siap;
        FD_ZERO(&siap);
        FD_SET(fd, &siap);
        timespec batas{};
        batas.tv_sec = lama.count() / 1000;
        batas.tv_nsec = lama.count() % 1000 * 1000000;
        return WAJIB(::pselect(fd + 1, &siap, nullptr, nullptr, &batas, nullptr)) > 0;
    }

    // Reads `fd` into `terbaca` until it ends with `akhiran`: false after
    // the time, or sooner where the job has slept a while with nothing new,
    // as it does when the text it writes is not the one expected.
    [[nodiscard]] bool baca_sampai(int fd, std::string& terbaca, std::string_view akhiran) const {
        const auto batas = std::chrono::steady_clock::now() + cangkang_rinci::batas_tunggu;
        auto tidur_sejak = std::chrono::steady_clock::now();
        while (!std::string_view(terbaca).ends_with(akhiran)) {
            const auto kini = std::chrono::steady_clock::now();
            const ssize_t hasil = ambil(fd, terbaca, std::chrono::milliseconds(100));
            if (kini > batas || hasil == 0) {
                return false;
            }
            if (hasil > 0 || !tidur()) {
                tidur_sejak = kini;
            } else if (kini - tidur_sejak > cangkang_rinci::tidur_tanpa_hasil) {
                return false;
            }
        }
        return true;
    }

    // Whether every process of the job sleeps, or has stopped or ended, as
    // /proc tells on Linux; elsewhere it is never taken to sleep.
    [[nodiscard]] bool tidur() const {
#ifdef __linux__
        for (const pid_t pid : {pid_, pilihan_.bukan_pemimpin_grup ? pid_program() : pid_}) {
            std::string stat;
            const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                continue;
            }
            static_cast<void>(ambil(fd, stat, std::chrono::milliseconds(0)));
            tutup(fd);
            const std::size_t nama = stat.rfind(')');
            if (nama != std::string::npos && nama + 2 < stat.size() &&
                (stat[nama + 2] == 'R' || stat[nama + 2] == 'D')) {
                return false;
            }
        }
        return true;
#else
        return false;
#endif
    }

    void buka_keluaran() {
        int ujung[2] = {-1, -1};
        switch (pilihan_.keluaran) {
            case keluaran_program::terminal: keluaran_program_ = WAJIB(::dup(anak_)); return;
            case keluaran_program::tertutup: return;
            case keluaran_program::terminal_lain:
                WAJIB(::openpty(&keluaran_, &anak_lain_, nullptr, nullptr, nullptr));
                keluaran_program_ = WAJIB(::dup(anak_lain_));
                return;
            case keluaran_program::soket: WAJIB(::socketpair(AF_UNIX, SOCK_STREAM, 0, ujung)); break;
            case keluaran_program::pipa:
            case keluaran_program::pipa_macet:
            case keluaran_program::pipa_putus: WAJIB(::pipe(ujung)); break;
        }
        keluaran_ = ujung[0];
        keluaran_program_ = ujung[1];
        if (pilihan_.keluaran == keluaran_program::pipa_putus) {
            tutup(keluaran_);
            keluaran_ = -1;
        }
#ifdef F_SETPIPE_SZ
        // One page: once anything is in it, waiting for room waits until the
        // test drains it, while a write that fits the page still goes in.
        if (pilihan_.keluaran == keluaran_program::pipa_macet) {
            WAJIB(::fcntl(keluaran_program_, F_SETPIPE_SZ, 4096));
        }
#endif
    }

    void perintahkan(perintah isi) const {
        tulis_semua_ke(perintah_, std::string_view(reinterpret_cast<const char*>(&isi), sizeof isi));
    }

    [[nodiscard]] bool ada_laporan(int milidetik) const {
        return !antrean_.empty() || siap_dibaca(laporan_, std::chrono::milliseconds(milidetik));
    }

    // Reads one whole message of type `Pesan` from the shell.
    template <class Pesan>
    bool baca_pesan(Pesan& isi) const {
        if (!siap_dibaca(laporan_, cangkang_rinci::batas_tunggu)) {
            return false;
        }
        return WAJIB(::read(laporan_, &isi, sizeof isi)) == static_cast<ssize_t>(sizeof isi);
    }

    // Every message starts with its kind, so that a job's change of state
    // that comes before a new job's pid is kept for later.
    bool tunggu_pesan(pesan_status& isi) {
        if (!antrean_.empty()) {
            isi = antrean_.front();
            antrean_.pop_front();
            return true;
        }
        jenis_pesan jenis{};
        return baca_pesan(jenis) && jenis == jenis_pesan::status && baca_pesan(isi);
    }

    pid_t tunggu_pid() {
        for (jenis_pesan jenis{}; baca_pesan(jenis);) {
            if (jenis == jenis_pesan::pid) {
                pesan_pid isi{};
                return baca_pesan(isi) ? isi.pid : -1;
            }
            pesan_status status{};
            if (!baca_pesan(status)) {
                break;
            }
            antrean_.push_back(status);
        }
        return -1;
    }

    // From here on, the shell's process.

    template <class Pesan>
    static void kirim_pesan(int laporan, jenis_pesan jenis, const Pesan& isi) {
        WAJIB_DI_ANAK(::write(laporan, &jenis, 1));
        WAJIB_DI_ANAK(::write(laporan, &isi, sizeof isi));
    }

    static void abaikan_sinyal_anak(int /*sinyal*/) {}

    [[noreturn]] void jalankan_cangkang(int laporan, int perintah_masuk) const {
        if (!pilihan_.yatim) {
            WAJIB_DI_ANAK(::setsid());
            WAJIB_DI_ANAK(::ioctl(anak_, TIOCSCTTY, 0));
            // Taking the terminal back from the background is the shell's right.
            static_cast<void>(std::signal(SIGTTOU, SIG_IGN));
            // A hangup that a test makes is for its jobs to see.
            static_cast<void>(std::signal(SIGHUP, SIG_IGN));
            if (pilihan_.cangkang_bukan_pemimpin_sesi) {
                jadi_cangkang_dalam(laporan, perintah_masuk);
            }
        }
#ifdef __linux__
        WAJIB_DI_ANAK(::prctl(PR_SET_CHILD_SUBREAPER, 1));
#endif
        // A job's change of state wakes the shell at once, as it does a
        // real shell: it is let in only while the shell waits.
        struct sigaction bangun {};
        bangun.sa_handler = abaikan_sinyal_anak;
        WAJIB_DI_ANAK(::sigaction(SIGCHLD, &bangun, nullptr));
        sigset_t anak_berubah;
        sigemptyset(&anak_berubah);
        sigaddset(&anak_berubah, SIGCHLD);
        sigset_t saat_menunggu;
        WAJIB_DI_ANAK(::sigprocmask(SIG_BLOCK, &anak_berubah, &saat_menunggu));

        pid_t pekerjaan[2] = {mulai_pekerjaan(!pilihan_.latar_belakang), -1};
        kirim_pesan(laporan, jenis_pesan::pid, pesan_pid{pekerjaan[0]});
        for (;;) {
            fd_set siap;
            FD_ZERO(&siap);
            FD_SET(perintah_masuk, &siap);
            const int hasil = ::pselect(perintah_masuk + 1, &siap, nullptr, nullptr, nullptr, &saat_menunggu);
            if (hasil < 0 && errno != EINTR) {
                sistem_rinci::gagal_di_anak("pselect");
            }
            laporkan_perubahan(laporan, pekerjaan);
            if (hasil > 0) {
                perintah isi{};
                if (::read(perintah_masuk, &isi, sizeof isi) != static_cast<ssize_t>(sizeof isi)) {
                    // The test has gone: its jobs go with it.
                    for (const pid_t pid : pekerjaan) {
                        if (pid > 0) {
                            static_cast<void>(::kill(pid, SIGKILL));
                        }
                    }
                    ::_exit(0);
                }
                if (isi.jenis == jenis_perintah::jalankan_lagi) {
                    pekerjaan[1] = mulai_pekerjaan(true);
                    kirim_pesan(laporan, jenis_pesan::pid, pesan_pid{pekerjaan[1]});
                } else if (isi.jenis == jenis_perintah::selaraskan) {
                    laporkan_perubahan(laporan, pekerjaan);
                    kirim_pesan(laporan, jenis_pesan::selaras, pesan_selaras{});
                } else {
                    lanjutkan(isi);
                }
            }
        }
    }

    // The session's leader stays, as the outer shell does, until the shell
    // it ran, in a process group of its own with the terminal, has ended.
    void jadi_cangkang_dalam(int laporan, int perintah_masuk) const {
        const pid_t dalam = WAJIB_DI_ANAK(::fork());
        if (dalam == 0) {
            WAJIB_DI_ANAK(::setpgid(0, 0));
            WAJIB_DI_ANAK(::tcsetpgrp(anak_, ::getpid()));
            return;
        }
        ::close(laporan);
        ::close(perintah_masuk);
        while (::waitpid(dalam, nullptr, 0) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }

    // Reports every job's change of state since the last look, and forgets
    // the jobs that have ended.
    void laporkan_perubahan(int laporan, pid_t (&pekerjaan)[2]) const {
        for (;;) {
            int status = 0;
            rusage pemakaian{};
            const pid_t pid = ::wait4(-1, &status, WNOHANG | WUNTRACED | WCONTINUED, &pemakaian);
            if (pid <= 0) {
                return;
            }
            const long milidetik_cpu = pemakaian.ru_utime.tv_sec * 1000 + pemakaian.ru_utime.tv_usec / 1000 +
                                       pemakaian.ru_stime.tv_sec * 1000 + pemakaian.ru_stime.tv_usec / 1000;
            // A terminal that has been hung up has no settings left to report.
            termios ditinggalkan{};
            if (::tcgetattr(anak_, &ditinggalkan) != 0 && errno != EIO) {
                sistem_rinci::gagal_di_anak("tcgetattr");
            }
            if (WIFSTOPPED(status) && !pilihan_.yatim) {
                ambil_terminal();
            }
            kirim_pesan(laporan, jenis_pesan::status, pesan_status{pid, status, ditinggalkan, milidetik_cpu});
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                for (pid_t& p : pekerjaan) {
                    p = p == pid ? -1 : p;
                }
            }
        }
    }

    void ambil_terminal() const {
        WAJIB_DI_ANAK(::tcsetpgrp(anak_, ::getpgrp()));
        if (pilihan_.cara_cangkang == cangkang::pasang_pengaturan) {
            WAJIB_DI_ANAK(::tcsetattr(anak_, TCSANOW, &pengaturan_cangkang_));
        }
    }

    // A job that has ended meanwhile is left be, as a shell does.
    void lanjutkan(perintah isi) const {
        if (isi.jenis == jenis_perintah::fg && ::tcsetpgrp(anak_, isi.pid) != 0 && errno != EPERM && errno != ESRCH) {
            sistem_rinci::gagal_di_anak("tcsetpgrp");
        }
        if (::kill(-isi.pid, SIGCONT) != 0 && errno != ESRCH) {
            sistem_rinci::gagal_di_anak("kill");
        }
    }

    // The program as a job: in a process group of its own (in the foreground
    // or not), or, orphaned, as the leader of a session of its own.
    pid_t mulai_pekerjaan(bool di_depan) const {
        const pid_t anak = WAJIB_DI_ANAK(::fork());
        if (anak == 0) {
            jadi_pekerjaan(di_depan);
        }
        if (!pilihan_.yatim) {
            // Both sides set the group, so neither can act before it is set.
            static_cast<void>(::setpgid(anak, anak));
        }
        return anak;
    }

    [[noreturn]] void jadi_pekerjaan(bool di_depan) const {
        if (pilihan_.yatim) {
            WAJIB_DI_ANAK(::setsid());
            WAJIB_DI_ANAK(::ioctl(anak_, TIOCSCTTY, 0));
        } else {
            WAJIB_DI_ANAK(::setpgid(0, 0));
            if (di_depan) {
                WAJIB_DI_ANAK(::tcsetpgrp(anak_, ::getpid()));
            }
        }
        for (const int sinyal : {SIGTTOU, SIGCHLD, SIGHUP}) {
            static_cast<void>(std::signal(sinyal, SIG_DFL));
        }
        for (const int sinyal : pilihan_.abaikan) {
            static_cast<void>(std::signal(sinyal, SIG_IGN));
        }
        sigset_t topeng;
        sigemptyset(&topeng);
        for (const int sinyal : pilihan_.blokir) {
            sigaddset(&topeng, sinyal);
        }
        WAJIB_DI_ANAK(::sigprocmask(SIG_SETMASK, &topeng, nullptr));
        const rlimit tanpa_core{0, 0};
        WAJIB_DI_ANAK(::setrlimit(RLIMIT_CORE, &tanpa_core));
        if (pilihan_.masukan_hanya_baca) {
            WAJIB_DI_ANAK(::dup2(WAJIB_DI_ANAK(::open(nama_terminal_.c_str(), O_RDONLY | O_NOCTTY)), STDIN_FILENO));
        } else {
            WAJIB_DI_ANAK(::dup2(anak_, STDIN_FILENO));
        }
        if (keluaran_program_ >= 0) {
            WAJIB_DI_ANAK(::dup2(keluaran_program_, STDOUT_FILENO));
        } else {
            ::close(STDOUT_FILENO);
        }
        tutup_selain_standar();
        if (pilihan_.banyak_deskriptor) {
            isi_deskriptor();
        }
        for (const std::string& nilai : pilihan_.lingkungan) {
            // The child's own copy, which lasts until the exec.
            WAJIB_DI_ANAK(::putenv(const_cast<char*>(nilai.c_str())));
        }
        if (pilihan_.batas_deskriptor >= 0) {
            rlimit batas{};
            WAJIB_DI_ANAK(::getrlimit(RLIMIT_NOFILE, &batas));
            batas.rlim_cur = static_cast<rlim_t>(pilihan_.batas_deskriptor);
            WAJIB_DI_ANAK(::setrlimit(RLIMIT_NOFILE, &batas));
        }
        if (pilihan_.bukan_pemimpin_grup) {
            jalankan_sebagai_anak();
        }
        ::execl(program_, program_, static_cast<char*>(nullptr));
        ::_exit(127);
    }

    // Descriptors 3 up to `deskriptor_warisan`, all on /dev/null.
    static void isi_deskriptor() {
        rlimit batas{};
        WAJIB_DI_ANAK(::getrlimit(RLIMIT_NOFILE, &batas));
        batas.rlim_cur = batas.rlim_max;
        WAJIB_DI_ANAK(::setrlimit(RLIMIT_NOFILE, &batas));
        const int kosong = WAJIB_DI_ANAK(::open("/dev/null", O_RDWR));
        for (int fd = kosong + 1; fd < deskriptor_warisan; ++fd) {
            WAJIB_DI_ANAK(::dup2(kosong, fd));
        }
    }

    // The job's leader runs the program as its child, waits for it, and
    // ends as a shell does after its last command. It is named as a script
    // may be, with blanks and parentheses, as /proc shows it to whoever
    // reads up the line of ancestors.
    [[noreturn]] void jalankan_sebagai_anak() const {
#ifdef __linux__
        WAJIB_DI_ANAK(::prctl(PR_SET_NAME, "run (1).sh"));
#endif
        const pid_t anak = WAJIB_DI_ANAK(::fork());
        if (anak == 0) {
            ::execl(program_, program_, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        while (::waitpid(anak, &status, 0) < 0) {
            if (errno != EINTR) {
                sistem_rinci::gagal_di_anak("waitpid");
            }
        }
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }

    const char* program_;
    pilihan_terminal pilihan_;
    int induk_ = -1;
    int anak_ = -1;
    int galat_ = -1;
    int laporan_ = -1;
    int perintah_ = -1;
    int keluaran_ = -1;          // the test's end of the program's standard output
    int anak_lain_ = -1;         // the other terminal's side the program writes to
    int keluaran_program_ = -1;  // the program's end of it
    pid_t sesi_ = -1;
    pid_t pid_ = -1;
    termios semula_{};
    termios pengaturan_cangkang_{};
    termios pengaturan_terlapor_{};
    int flag_semula_ = 0;
    std::string nama_terminal_;
    std::string layar_;
    std::string keluaran_teks_;
    std::deque<pesan_status> antrean_;
};
