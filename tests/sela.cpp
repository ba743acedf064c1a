// A library a test preloads into the pause (tests/jeda_uji.cpp) to hold one
// of its windows open, so that what a signal does there is certain instead
// of a race. SELA_SAAT names the window, all of them after the pause's first
// settings change:
// - `tcsetattr`: as that change returns;
// - `tcgetpgrp`: as the next look at the foreground returns;
// - `sigprocmask`: as the first write lets a continue in (a mask that holds
//   back TERM but not CONT), before the mask is set;
// - `write`: in the first write, with the continue let in, before anything
//   is written;
// - `pselect`: once a wait has found standard input readable.
// There the program makes the folder SELA_PINTU.tiba, for the test to see
// that it has come, and waits until SELA_PINTU exists: neither takes a
// descriptor, so the window holds under any descriptor limit.
#include <dlfcn.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

bool sudah_diatur = false;
bool sudah_ditahan = false;

void tahan_di(const char* saat) {
    const char* const pilihan = std::getenv("SELA_SAAT");
    const char* const pintu = std::getenv("SELA_PINTU");
    if (sudah_ditahan || !sudah_diatur || pilihan == nullptr || pintu == nullptr || std::strcmp(pilihan, saat) != 0) {
        return;
    }
    sudah_ditahan = true;
    const int galat = errno;
    static_cast<void>(::mkdir((std::string(pintu) + ".tiba").c_str(), 0700));
    while (::access(pintu, F_OK) != 0) {
        const timespec sebentar{0, 1000000};
        static_cast<void>(::nanosleep(&sebentar, nullptr));
    }
    errno = galat;
}

template <class Fungsi>
Fungsi asli(const char* nama) {
    return reinterpret_cast<Fungsi>(::dlsym(RTLD_NEXT, nama));
}

}  // namespace

// The C library's headers name these functions' parameters with names
// reserved to it, which these definitions do not take over.

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int tcsetattr(int fd, int kapan, const termios* pengaturan) noexcept {
    static const auto panggil = asli<int (*)(int, int, const termios*)>("tcsetattr");
    const int hasil = panggil(fd, kapan, pengaturan);
    if (!sudah_diatur) {
        sudah_diatur = true;
        tahan_di("tcsetattr");
    }
    return hasil;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" pid_t tcgetpgrp(int fd) noexcept {
    static const auto panggil = asli<pid_t (*)(int)>("tcgetpgrp");
    const pid_t hasil = panggil(fd);
    tahan_di("tcgetpgrp");
    return hasil;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int sigprocmask(int cara, const sigset_t* topeng, sigset_t* lama) noexcept {
    static const auto panggil = asli<int (*)(int, const sigset_t*, sigset_t*)>("sigprocmask");
    if (cara == SIG_SETMASK && topeng != nullptr && sigismember(topeng, SIGTERM) == 1 &&
        sigismember(topeng, SIGCONT) == 0) {
        tahan_di("sigprocmask");
    }
    return panggil(cara, topeng, lama);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t write(int fd, const void* data, size_t banyak) {
    static const auto panggil = asli<ssize_t (*)(int, const void*, size_t)>("write");
    tahan_di("write");
    return panggil(fd, data, banyak);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int pselect(
    int n, fd_set* baca, fd_set* tulis, fd_set* lain, const timespec* batas, const sigset_t* topeng) {
    static const auto panggil =
        asli<int (*)(int, fd_set*, fd_set*, fd_set*, const timespec*, const sigset_t*)>("pselect");
    const int hasil = panggil(n, baca, tulis, lain, batas, topeng);
    if (hasil > 0 && baca != nullptr && FD_ISSET(STDIN_FILENO, baca)) {
        tahan_di("pselect");
    }
    return hasil;
}
