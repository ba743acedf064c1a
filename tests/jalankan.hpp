// Runs a built program as a user would: real standard input from a pipe, a
// file or nothing, and its standard output and standard error captured whole.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/laporan.hpp"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "tests/sistem.hpp"
#endif

#ifdef _WIN32
// What Windows can give the program as standard input here. Standard
// output is always a file; closed, full and non-blocking streams are
// tested where they exist.
enum class cara_masukan : std::uint8_t { pipa, berkas };
#else
// How long late answers and a full output pipe keep the program waiting.
inline constexpr long milidetik_terlambat = 500;

// What the program gets as standard input. "Non-blocking" is as whoever
// started the program may have left a stream.
enum class cara_masukan : std::uint8_t {
    pipa,
    berkas,
    tertutup,
    dev_null,
    pipa_tanpa_blok_lambat,  // non-blocking, its answers late and in pieces
    galat_sesudah_data,      // a read error after the given bytes: a pty's master whose other side has closed
};
// What the program gets as standard output.
enum class cara_keluaran : std::uint8_t {
    pipa,
    tertutup,
    pipa_tertutup,          // a pipe whose reader has gone
    disk_penuh,             // /dev/full
    pipa_tanpa_blok_penuh,  // non-blocking, full when the program starts and not drained for a while
};
#endif

struct hasil_program {
    std::string keluaran;
    std::string galat;
    int status = -1;             // exit status when the program exited normally
    bool keluar_normal = false;  // false when it was killed or timed out
    bool flag_tetap = true;      // a non-blocking stream's flags as they were before the run
    long milidetik_cpu = -1;     // the CPU time the program used, user and system
};

#ifdef _WIN32

namespace jalankan_rinci {

inline std::string berkas_sementara() {
    char folder[MAX_PATH];
    char nama[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    GetTempFileNameA(folder, "jln", 0, nama);
    return nama;
}

inline HANDLE buka(const std::string& nama, bool tulis) {
    SECURITY_ATTRIBUTES warisan{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileA(nama.c_str(),
                       tulis ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &warisan,
                       tulis ? CREATE_ALWAYS : OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

inline std::string isi_berkas(const std::string& nama) {
    std::string isi;
    if (std::FILE* berkas = std::fopen(nama.c_str(), "rb")) {
        char potongan[65536];
        for (std::size_t n = 0; (n = std::fread(potongan, 1, sizeof potongan, berkas)) > 0;) {
            isi.append(potongan, n);
        }
        std::fclose(berkas);
    }
    return isi;
}

inline void tulis_berkas(const std::string& nama, std::string_view isi) {
    if (std::FILE* berkas = std::fopen(nama.c_str(), "wb")) {
        std::fwrite(isi.data(), 1, isi.size(), berkas);
        std::fclose(berkas);
    }
}

// The built program's path as Windows names it: under Wine a Unix path is
// reached through drive Z:.
inline std::string jalur_windows(const char* program) {
    std::string jalur;
    if (program[0] == '/') {
        jalur = "Z:";
    }
    jalur += program;
    for (char& c : jalur) {
        c = c == '/' ? '\\' : c;
    }
    return jalur;
}

}  // namespace jalankan_rinci

// Standard output and standard error go to files, so a pipe for standard
// input can be filled while the program runs without either side blocking.
inline hasil_program jalankan_program(const char* program,
                                      std::string_view masukan,
                                      cara_masukan cara_masuk = cara_masukan::pipa) {
    using namespace jalankan_rinci;
    const std::string nama_keluaran = berkas_sementara();
    const std::string nama_galat = berkas_sementara();
    const std::string nama_masukan = berkas_sementara();
    SECURITY_ATTRIBUTES warisan{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

    HANDLE masuk_baca = INVALID_HANDLE_VALUE;
    HANDLE masuk_tulis = INVALID_HANDLE_VALUE;
    if (cara_masuk == cara_masukan::pipa) {
        CreatePipe(&masuk_baca, &masuk_tulis, &warisan, 1 << 16);
        SetHandleInformation(masuk_tulis, HANDLE_FLAG_INHERIT, 0);
    } else {
        tulis_berkas(nama_masukan, masukan);
        masuk_baca = buka(nama_masukan, false);
    }
    HANDLE keluar = buka(nama_keluaran, true);
    HANDLE galat = buka(nama_galat, true);

    STARTUPINFOA mulai{};
    mulai.cb = sizeof mulai;
    mulai.dwFlags = STARTF_USESTDHANDLES;
    mulai.hStdInput = masuk_baca;
    mulai.hStdOutput = keluar;
    mulai.hStdError = galat;
    PROCESS_INFORMATION proses{};
    std::string perintah = "\"";
    perintah += jalur_windows(program);
    perintah += '"';
    hasil_program hasil;
    if (CreateProcessA(nullptr, perintah.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &mulai, &proses)) {
        CloseHandle(masuk_baca);
        masuk_baca = INVALID_HANDLE_VALUE;
        for (std::size_t terkirim = 0; masuk_tulis != INVALID_HANDLE_VALUE && terkirim < masukan.size();) {
            DWORD n = 0;
            const DWORD banyak = static_cast<DWORD>(std::min<std::size_t>(masukan.size() - terkirim, 1 << 16));
            if (!WriteFile(masuk_tulis, masukan.data() + terkirim, banyak, &n, nullptr) || n == 0) {
                break;
            }
            terkirim += n;
        }
        if (masuk_tulis != INVALID_HANDLE_VALUE) {
            CloseHandle(masuk_tulis);
            masuk_tulis = INVALID_HANDLE_VALUE;
        }
        if (WaitForSingleObject(proses.hProcess, 60000) == WAIT_OBJECT_0) {
            DWORD status = 0;
            GetExitCodeProcess(proses.hProcess, &status);
            hasil.status = static_cast<int>(status);
            hasil.keluar_normal = true;
        } else {
            TerminateProcess(proses.hProcess, 1);
        }
        CloseHandle(proses.hProcess);
        CloseHandle(proses.hThread);
    } else {
        ADD_FAILURE() << "CreateProcessA " << perintah << ": error " << GetLastError();
    }
    for (HANDLE h : {masuk_baca, masuk_tulis, keluar, galat}) {
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        }
    }
    hasil.keluaran = isi_berkas(nama_keluaran);
    hasil.galat = isi_berkas(nama_galat);
    for (const std::string& nama : {nama_keluaran, nama_galat, nama_masukan}) {
        DeleteFileA(nama.c_str());
    }
    return hasil;
}

#else

namespace jalankan_rinci {

// A run that has not ended by then is killed, and its test fails.
inline constexpr long milidetik_batas_jalan = 60000;
// How long the pump sleeps on the streams at most, so that the next late
// piece and the program's end are seen soon.
inline constexpr int milidetik_tidur_pompa = 20;
// Late answers come this many bytes at a time, this far apart.
inline constexpr std::size_t potongan_terlambat = 5;
inline constexpr long milidetik_antar_potongan = 50;

// One standard stream of the program: `program` is the descriptor it gets,
// `uji` the test's end of the pipe, if there is one, and `diamati` a copy of
// the program's end of a non-blocking stream, kept open to see its flags
// once the program has gone.
struct aliran {
    int program = -1;
    int uji = -1;
    int diamati = -1;
    int flag_semula = 0;
};

inline aliran pipa(bool program_membaca) {
    int ujung[2] = {-1, -1};
    WAJIB(::pipe(ujung));
    return program_membaca ? aliran{ujung[0], ujung[1]} : aliran{ujung[1], ujung[0]};
}

// The program's end left non-blocking, as a parent may leave it: the
// program must wait on it and must not change it.
inline void tanpa_blok(aliran& a) {
    WAJIB(::fcntl(a.program, F_SETFL, WAJIB(::fcntl(a.program, F_GETFL)) | O_NONBLOCK));
    a.diamati = WAJIB(::dup(a.program));
    a.flag_semula = WAJIB(::fcntl(a.diamati, F_GETFL));
}

inline int berkas_berisi(std::string_view data) {
    char nama[] = "/tmp/masukan-XXXXXX";
    const int fd = WAJIB(::mkstemp(nama));
    if (fd >= 0) {
        WAJIB(::unlink(nama));
        tulis_semua_ke(fd, data);
        WAJIB(::lseek(fd, 0, SEEK_SET));
    }
    return fd;
}

// The master of a new pseudo-terminal with `data` waiting in it, and its
// other side closed, so that every read after the data fails with EIO.
inline int terminal_yang_gagal(std::string_view data) {
    const int induk = WAJIB(::posix_openpt(O_RDWR | O_NOCTTY));
    WAJIB(::grantpt(induk));
    WAJIB(::unlockpt(induk));
    const int anak = WAJIB(::open(::ptsname(induk), O_RDWR | O_NOCTTY));
    tulis_semua_ke(anak, data);
    WAJIB(::close(anak));
    return induk;
}

// Fills a non-blocking pipe until it takes no more; returns how much it took.
inline std::size_t penuhi(int fd) {
    const std::string isian(4096, '#');
    std::size_t jumlah = 0;
    for (ssize_t n = 0; (n = ::write(fd, isian.data(), isian.size())) > 0;) {
        jumlah += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(errno, EAGAIN) << "filling the output pipe";
    return jumlah;
}

inline aliran siapkan_masukan(cara_masukan cara, std::string_view data) {
    switch (cara) {
        case cara_masukan::pipa: return pipa(true);
        case cara_masukan::pipa_tanpa_blok_lambat: {
            aliran a = pipa(true);
            tanpa_blok(a);
            return a;
        }
        case cara_masukan::berkas: return {berkas_berisi(data)};
        case cara_masukan::dev_null: return {WAJIB(::open("/dev/null", O_RDONLY))};
        case cara_masukan::galat_sesudah_data: return {terminal_yang_gagal(data)};
        case cara_masukan::tertutup: break;
    }
    return {};
}

// `isian`: how much a full pipe held before the program wrote anything.
inline aliran siapkan_keluaran(cara_keluaran cara, std::size_t& isian) {
    switch (cara) {
        case cara_keluaran::pipa: return pipa(false);
        case cara_keluaran::pipa_tertutup: {
            aliran a = pipa(false);
            WAJIB(::close(a.uji));
            a.uji = -1;
            return a;
        }
        case cara_keluaran::pipa_tanpa_blok_penuh: {
            aliran a = pipa(false);
            tanpa_blok(a);
            isian = penuhi(a.program);
            return a;
        }
        case cara_keluaran::disk_penuh: return {WAJIB(::open("/dev/full", O_WRONLY))};
        case cara_keluaran::tertutup: break;
    }
    return {};
}

// `fd` becomes the standard stream `standar`; without one, that stream is closed.
inline void jadikan_standar(int fd, int standar) {
    if (fd >= 0) {
        WAJIB_DI_ANAK(::dup2(fd, standar));
    } else {
        ::close(standar);
    }
}

inline pid_t mulai(const char* program, const aliran& masuk, const aliran& keluar, int galat) {
    const pid_t anak = WAJIB(::fork());
    if (anak == 0) {
        static_cast<void>(std::signal(SIGPIPE, SIG_DFL));
        jadikan_standar(masuk.program, STDIN_FILENO);
        jadikan_standar(keluar.program, STDOUT_FILENO);
        jadikan_standar(galat, STDERR_FILENO);
        tutup_selain_standar();
        ::execl(program, program, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return anak;
}

inline void tutup(int& fd) {
    if (fd >= 0) {
        WAJIB(::close(fd));
        fd = -1;
    }
}

// Appends what one read of `fd` gives; closes it at its end.
inline void tampung(int& fd, std::string& ke) {
    char potongan[65536];
    const ssize_t n = ::read(fd, potongan, sizeof potongan);
    if (n > 0) {
        ke.append(potongan, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
        tutup(fd);
    }
}

// A non-blocking stream's flags are checked, and its copy closed, once the
// program has gone, so that the pipe can end.
inline bool flag_tetap(aliran& a) {
    const bool tetap = a.diamati < 0 || WAJIB(::fcntl(a.diamati, F_GETFL)) == a.flag_semula;
    tutup(a.diamati);
    return tetap;
}

inline long milidetik(const timeval& lama) { return lama.tv_sec * 1000 + lama.tv_usec / 1000; }

inline long milidetik_sejak(const timespec& mulai) {
    timespec kini{};
    WAJIB(::clock_gettime(CLOCK_MONOTONIC, &kini));
    return (kini.tv_sec - mulai.tv_sec) * 1000 + (kini.tv_nsec - mulai.tv_nsec) / 1000000;
}

// Feeds `masukan` into the program's input pipe, drains its output and
// standard error, and notes how it ended. Late input: nothing for a while,
// then a few bytes at a time, then after a while its end. A full output
// pipe: not drained for a while.
inline hasil_program pompa(pid_t anak,
                           std::string_view masukan,
                           aliran& masuk,
                           aliran& keluar,
                           int galat,
                           bool masuk_lambat,
                           bool kuras_lambat) {
    hasil_program hasil;
    int status = 0;
    rusage pemakaian{};
    bool sudah_keluar = false;
    std::size_t terkirim = 0;
    timespec mulai{};
    WAJIB(::clock_gettime(CLOCK_MONOTONIC, &mulai));
    long kirim_berikut = masuk_lambat ? milidetik_terlambat : 0;
    while (masuk.uji >= 0 || keluar.uji >= 0 || galat >= 0) {
        // Late input ends late too, so the program has waited for it first.
        if (masuk.uji >= 0 && terkirim == masukan.size() && milidetik_sejak(mulai) >= kirim_berikut) {
            tutup(masuk.uji);
            continue;
        }
        if (milidetik_sejak(mulai) > milidetik_batas_jalan) {
            WAJIB(::kill(anak, SIGKILL));
            break;
        }
        if (!sudah_keluar && WAJIB(::wait4(anak, &status, WNOHANG, &pemakaian)) == anak) {
            sudah_keluar = true;
            hasil.flag_tetap = flag_tetap(masuk) && flag_tetap(keluar);
        }
        const long kini = milidetik_sejak(mulai);
        const bool boleh_kirim = masuk.uji >= 0 && kini >= kirim_berikut;
        const bool boleh_kuras = !kuras_lambat || kini >= milidetik_terlambat;
        pollfd tunggu[3] = {
            {boleh_kirim ? masuk.uji : -1, POLLOUT, 0}, {boleh_kuras ? keluar.uji : -1, POLLIN, 0}, {galat, POLLIN, 0}};
        if (::poll(tunggu, 3, milidetik_tidur_pompa) < 0 && errno != EINTR) {
            ADD_FAILURE() << "poll: " << std::strerror(errno);
            break;
        }
        if (boleh_kirim && tunggu[0].revents != 0) {
            const std::size_t sisa = masukan.size() - terkirim;
            const ssize_t n =
                ::write(masuk.uji, masukan.data() + terkirim, masuk_lambat ? std::min(potongan_terlambat, sisa) : sisa);
            if (n > 0) {
                terkirim += static_cast<std::size_t>(n);
                kirim_berikut = masuk_lambat ? kini + milidetik_antar_potongan : 0;
            } else if (errno != EAGAIN && errno != EINTR) {
                // The program stopped reading before the end: the rest is not wanted.
                tutup(masuk.uji);
            }
        }
        if (boleh_kuras && keluar.uji >= 0 && tunggu[1].revents != 0) {
            tampung(keluar.uji, hasil.keluaran);
        }
        if (galat >= 0 && tunggu[2].revents != 0) {
            tampung(galat, hasil.galat);
        }
    }
    if (!sudah_keluar) {
        hasil.flag_tetap = flag_tetap(masuk) && flag_tetap(keluar);
    }
    tutup(masuk.uji);
    tutup(keluar.uji);
    tutup(galat);
    while (!sudah_keluar && ::wait4(anak, &status, 0, &pemakaian) < 0 && errno == EINTR) {
    }
    hasil.milidetik_cpu = milidetik(pemakaian.ru_utime) + milidetik(pemakaian.ru_stime);
    hasil.keluar_normal = WIFEXITED(status);
    hasil.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return hasil;
}

}  // namespace jalankan_rinci

// Three steps: the program's standard input, its standard output, and the
// pump that feeds the one and drains the other while it runs.
inline hasil_program jalankan_program(const char* program,
                                      std::string_view masukan,
                                      cara_masukan cara_masuk = cara_masukan::pipa,
                                      cara_keluaran cara_keluar = cara_keluaran::pipa) {
    using namespace jalankan_rinci;
    // Writing to a program that has stopped reading must not kill the test.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
    aliran masuk = siapkan_masukan(cara_masuk, masukan);
    std::size_t isian = 0;
    aliran keluar = siapkan_keluaran(cara_keluar, isian);
    aliran galat = pipa(false);

    const pid_t anak = mulai(program, masuk, keluar, galat.program);
    for (aliran* a : {&masuk, &keluar, &galat}) {
        tutup(a->program);
    }
    if (masuk.uji >= 0) {
        WAJIB(::fcntl(masuk.uji, F_SETFL, O_NONBLOCK));
    }
    hasil_program hasil = pompa(anak,
                                masukan,
                                masuk,
                                keluar,
                                galat.uji,
                                cara_masuk == cara_masukan::pipa_tanpa_blok_lambat,
                                cara_keluar == cara_keluaran::pipa_tanpa_blok_penuh);
    hasil.keluaran.erase(0, std::min(isian, hasil.keluaran.size()));
    return hasil;
}

#endif

// The output up to the end of the report. On Windows the command
// interpreter's PAUSE writes its own text after it, which is not the
// program's to check.
inline std::string sampai_laporan(const std::string& keluaran, std::size_t panjang_laporan) {
#ifdef _WIN32
    return keluaran.substr(0, panjang_laporan);
#else
    static_cast<void>(panjang_laporan);
    return keluaran;
#endif
}

// What the program writes for `teks` written with single line-end characters:
// on Windows the console's text mode makes each a CR LF, as a terminal shows it.
inline std::string baris_platform(std::string_view teks) {
#ifdef _WIN32
    return di_layar(teks);
#else
    return std::string(teks);
#endif
}
