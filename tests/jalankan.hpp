// Runs a built program as a user would: real standard input from a pipe, a
// file or nothing, and its standard output and standard error captured whole.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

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
#include <ctime>
#endif

// How long late answers and a full output pipe keep the program waiting.
inline constexpr long milidetik_terlambat = 500;

// A non-blocking pipe (made so by whoever started the program) whose answers
// arrive late and in pieces; a non-blocking pipe full when the program starts
// and not drained for a while.
// A read error once the given bytes are read: a pseudo-terminal's master,
// whose other side has closed.
enum class cara_masukan { pipa, berkas, tertutup, dev_null, pipa_tanpa_blok_lambat, galat_sesudah_data };
enum class cara_keluaran { pipa, tertutup, pipa_tertutup, disk_penuh, pipa_tanpa_blok_penuh };

struct hasil_program {
    std::string keluaran;
    std::string galat;
    int status = -1;             // exit status when the program exited normally
    bool keluar_normal = false;  // false when it was killed or timed out
    bool flag_tetap = true;      // a non-blocking stream's flags as they were before the run
    long milidetik_cpu = -1;     // the CPU time the program used, user and system
    long alih_sukarela = -1;     // how often it gave up the CPU to wait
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
                                      cara_masukan cara_masuk = cara_masukan::pipa,
                                      cara_keluaran cara_keluar = cara_keluaran::pipa) {
    using namespace jalankan_rinci;
    static_cast<void>(cara_keluar);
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

inline int berkas_masukan(std::string_view data) {
    char nama[] = "/tmp/masukan-XXXXXX";
    const int fd = ::mkstemp(nama);
    if (fd < 0) {
        return -1;
    }
    ::unlink(nama);
    for (std::size_t tertulis = 0; tertulis < data.size();) {
        const ssize_t n = ::write(fd, data.data() + tertulis, data.size() - tertulis);
        if (n <= 0) {
            break;
        }
        tertulis += static_cast<std::size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

inline void tampung(int& fd, std::string& ke) {
    char potongan[65536];
    const ssize_t n = ::read(fd, potongan, sizeof potongan);
    if (n > 0) {
        ke.append(potongan, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
        ::close(fd);
        fd = -1;
    }
}

// One end of a pipe made non-blocking, as a parent may leave it; the
// program must wait on it and must not change it.
inline void tanpa_blok(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Fills a non-blocking pipe until it takes no more; returns how much it took.
inline std::size_t penuhi(int fd) {
    const std::string isian(4096, '#');
    std::size_t jumlah = 0;
    for (ssize_t n = 0; (n = ::write(fd, isian.data(), isian.size())) > 0;) {
        jumlah += static_cast<std::size_t>(n);
    }
    return jumlah;
}

// The master of a new pseudo-terminal with `data` waiting in it, and its
// other side closed, so that every read after the data fails with EIO.
inline int terminal_yang_gagal(std::string_view data) {
    const int induk = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (induk < 0 || ::grantpt(induk) != 0 || ::unlockpt(induk) != 0) {
        return -1;
    }
    const int anak = ::open(::ptsname(induk), O_RDWR | O_NOCTTY);
    static_cast<void>(::write(anak, data.data(), data.size()));
    ::close(anak);
    return induk;
}

inline long milidetik(const timeval& lama) { return lama.tv_sec * 1000 + lama.tv_usec / 1000; }

inline long milidetik_sejak(const timespec& mulai) {
    timespec kini{};
    ::clock_gettime(CLOCK_MONOTONIC, &kini);
    return (kini.tv_sec - mulai.tv_sec) * 1000 + (kini.tv_nsec - mulai.tv_nsec) / 1000000;
}

}  // namespace jalankan_rinci

inline hasil_program jalankan_program(const char* program,
                                      std::string_view masukan,
                                      cara_masukan cara_masuk = cara_masukan::pipa,
                                      cara_keluaran cara_keluar = cara_keluaran::pipa) {
    using namespace jalankan_rinci;
    // Writing to a program that has stopped reading must not kill the test.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
    const bool masuk_lambat = cara_masuk == cara_masukan::pipa_tanpa_blok_lambat;
    const bool keluar_penuh = cara_keluar == cara_keluaran::pipa_tanpa_blok_penuh;

    int masuk[2] = {-1, -1};
    if (cara_masuk == cara_masukan::pipa || masuk_lambat) {
        static_cast<void>(::pipe(masuk));
    } else if (cara_masuk == cara_masukan::berkas) {
        masuk[0] = berkas_masukan(masukan);
    } else if (cara_masuk == cara_masukan::dev_null) {
        masuk[0] = ::open("/dev/null", O_RDONLY);
    } else if (cara_masuk == cara_masukan::galat_sesudah_data) {
        masuk[0] = terminal_yang_gagal(masukan);
    }
    int keluar[2] = {-1, -1};
    int galat[2] = {-1, -1};
    static_cast<void>(::pipe(galat));
    if (cara_keluar == cara_keluaran::pipa || cara_keluar == cara_keluaran::pipa_tertutup || keluar_penuh) {
        static_cast<void>(::pipe(keluar));
    } else if (cara_keluar == cara_keluaran::disk_penuh) {
        keluar[1] = ::open("/dev/full", O_WRONLY);
    }
    if (cara_keluar == cara_keluaran::pipa_tertutup) {
        ::close(keluar[0]);
        keluar[0] = -1;
    }
    // The program's end of a non-blocking stream is kept open here too, to
    // see its flags afterwards; the copy of a write end goes once the program
    // has exited, so the pipe still ends.
    int diamati = -1;
    if (masuk_lambat) {
        tanpa_blok(masuk[0]);
        diamati = ::dup(masuk[0]);
    }
    std::size_t isian = 0;
    if (keluar_penuh) {
        tanpa_blok(keluar[1]);
        isian = penuhi(keluar[1]);
        diamati = ::dup(keluar[1]);
    }
    const int flag_semula = diamati >= 0 ? ::fcntl(diamati, F_GETFL) : 0;

    const pid_t anak = ::fork();
    if (anak == 0) {
        static_cast<void>(std::signal(SIGPIPE, SIG_DFL));
        if (masuk[0] >= 0) {
            ::dup2(masuk[0], STDIN_FILENO);
        } else {
            ::close(STDIN_FILENO);
        }
        if (keluar[1] >= 0) {
            ::dup2(keluar[1], STDOUT_FILENO);
        } else {
            ::close(STDOUT_FILENO);
        }
        ::dup2(galat[1], STDERR_FILENO);
        ::closefrom(STDERR_FILENO + 1);
        ::execl(program, program, static_cast<char*>(nullptr));
        ::_exit(127);
    }

    for (const int fd : {masuk[0], keluar[1], galat[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    int tulis_ke = masuk[1];
    if (tulis_ke >= 0) {
        tanpa_blok(tulis_ke);
    }

    hasil_program hasil;
    int status = 0;
    rusage pemakaian{};
    bool sudah_keluar = false;
    std::size_t terkirim = 0;
    timespec mulai{};
    ::clock_gettime(CLOCK_MONOTONIC, &mulai);
    // Late input: nothing for half a second, then a few bytes at a time. A
    // full output pipe: not drained for half a second.
    constexpr std::size_t sepotong = 5;
    long kirim_berikut = masuk_lambat ? milidetik_terlambat : 0;
    while (tulis_ke >= 0 || keluar[0] >= 0 || galat[0] >= 0) {
        if (tulis_ke >= 0 && terkirim == masukan.size()) {
            ::close(tulis_ke);
            tulis_ke = -1;
            continue;
        }
        if (milidetik_sejak(mulai) > 60000) {
            ::kill(anak, SIGKILL);
            break;
        }
        if (!sudah_keluar && ::wait4(anak, &status, WNOHANG, &pemakaian) == anak) {
            sudah_keluar = true;
            if (diamati >= 0) {
                hasil.flag_tetap = ::fcntl(diamati, F_GETFL) == flag_semula;
                ::close(diamati);
                diamati = -1;
            }
        }
        const long kini = milidetik_sejak(mulai);
        const bool boleh_kirim = tulis_ke >= 0 && kini >= kirim_berikut;
        const bool boleh_kuras = !keluar_penuh || kini >= milidetik_terlambat;
        pollfd tunggu[3] = {{boleh_kirim ? tulis_ke : -1, POLLOUT, 0},
                            {boleh_kuras ? keluar[0] : -1, POLLIN, 0},
                            {galat[0], POLLIN, 0}};
        if (::poll(tunggu, 3, 20) < 0 && errno != EINTR) {
            break;
        }
        if (boleh_kirim && tunggu[0].revents != 0) {
            const std::size_t banyak =
                masuk_lambat ? std::min(sepotong, masukan.size() - terkirim) : masukan.size() - terkirim;
            const ssize_t n = ::write(tulis_ke, masukan.data() + terkirim, banyak);
            if (n > 0) {
                terkirim += static_cast<std::size_t>(n);
                kirim_berikut = masuk_lambat ? kini + 50 : 0;
            } else if (errno != EAGAIN && errno != EINTR) {
                ::close(tulis_ke);
                tulis_ke = -1;
            }
        }
        if (boleh_kuras && keluar[0] >= 0 && tunggu[1].revents != 0) {
            tampung(keluar[0], hasil.keluaran);
        }
        if (galat[0] >= 0 && tunggu[2].revents != 0) {
            tampung(galat[0], hasil.galat);
        }
    }
    if (diamati >= 0) {
        hasil.flag_tetap = ::fcntl(diamati, F_GETFL) == flag_semula;
    }
    for (const int fd : {tulis_ke, keluar[0], galat[0], diamati}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }

    while (!sudah_keluar && ::wait4(anak, &status, 0, &pemakaian) < 0 && errno == EINTR) {
    }
    hasil.keluaran.erase(0, std::min(isian, hasil.keluaran.size()));
    hasil.milidetik_cpu = milidetik(pemakaian.ru_utime) + milidetik(pemakaian.ru_stime);
    hasil.alih_sukarela = pemakaian.ru_nvcsw;
    hasil.keluar_normal = WIFEXITED(status);
    hasil.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

// What the program writes for `teks` written with single line-end characters.
inline std::string baris_platform(std::string_view teks) {
#ifdef _WIN32
    std::string hasil;
    for (const char c : teks) {
        if (c == '\n') {
            hasil += '\r';
        }
        hasil += c;
    }
    return hasil;
#else
    return std::string(teks);
#endif
}
