// The pause at the end of a run, for each operating system.
#pragma once

#include <cstddef>

#ifdef _WIN32
#include <cstdlib>
#else
#include <cerrno>
#include <csignal>
#include <iterator>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>
#endif

#include "konsol/keluaran.hpp"
#include "konsol/platform.hpp"

namespace konsol {

namespace platform {

#ifdef _WIN32

inline void jeda() {
    // The command interpreter's own PAUSE waits for the key; its result says
    // nothing the program could act on.
    static_cast<void>(std::system("PAUSE"));
}

#else

namespace jeda_rinci {

// Signals that can come from outside while the terminal is in one-key mode:
// the first seven end the program, the last three stop it.
inline constexpr int sinyal_ditangkap[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGTSTP, SIGTTIN, SIGTTOU};

[[nodiscard]] inline bool menghentikan(int sinyal) {
    return sinyal == SIGTSTP || sinyal == SIGTTIN || sinyal == SIGTTOU;
}

inline volatile std::sig_atomic_t sinyal_tertangkap = 0;

// Only notes the signal; the waiting code acts on it. A signal that ends the
// program wins over one that would only stop it.
inline void catat_sinyal(int sinyal) {
    if (sinyal_tertangkap == 0 || !menghentikan(sinyal)) {
        sinyal_tertangkap = sinyal;
    }
}

// For its lifetime the signals above are caught, and blocked everywhere but
// inside `tunggu`, so none can arrive between two steps and end the program
// with the terminal still changed. A signal that was ignored when the
// program started stays ignored. Afterwards the dispositions and the mask
// are as they were; a signal that came in the meantime is delivered then.
class penangkap_sinyal {
public:
    penangkap_sinyal() {
        sinyal_tertangkap = 0;
        struct sigaction catat {};
        catat.sa_handler = catat_sinyal;
        sigemptyset(&catat.sa_mask);
        sigset_t ditangkap;
        sigemptyset(&ditangkap);
        for (std::size_t i = 0; i < std::size(sinyal_ditangkap); ++i) {
            static_cast<void>(::sigaction(sinyal_ditangkap[i], nullptr, &semula_[i]));
            if (akan_ditangkap(i)) {
                sigaddset(&ditangkap, sinyal_ditangkap[i]);
            }
        }
        // Blocked before the handler is in place, so no signal can be noted
        // outside the wait that is meant to see it.
        static_cast<void>(::sigprocmask(SIG_BLOCK, &ditangkap, &topeng_semula_));
        for (std::size_t i = 0; i < std::size(sinyal_ditangkap); ++i) {
            if (akan_ditangkap(i)) {
                static_cast<void>(::sigaction(sinyal_ditangkap[i], &catat, nullptr));
            }
        }
    }

    ~penangkap_sinyal() {
        for (std::size_t i = 0; i < std::size(sinyal_ditangkap); ++i) {
            if (akan_ditangkap(i)) {
                static_cast<void>(::sigaction(sinyal_ditangkap[i], &semula_[i], nullptr));
            }
        }
        static_cast<void>(::sigprocmask(SIG_SETMASK, &topeng_semula_, nullptr));
    }

    penangkap_sinyal(const penangkap_sinyal&) = delete;
    penangkap_sinyal& operator=(const penangkap_sinyal&) = delete;

    // Waits until `fd` can be read: 0 then, or the signal that came first.
    // pselect lets the signals in only while it waits, atomically.
    [[nodiscard]] int tunggu(int fd) const {
        for (;;) {
            fd_set baca;
            FD_ZERO(&baca);
            FD_SET(fd, &baca);
            const int hasil = ::pselect(fd + 1, &baca, nullptr, nullptr, nullptr, &topeng_semula_);
            if (sinyal_tertangkap != 0) {
                return sinyal_tertangkap;
            }
            if (hasil > 0 || (hasil < 0 && errno != EINTR)) {
                return 0;
            }
        }
    }

private:
    // What was ignored when the program started stays ignored.
    [[nodiscard]] bool akan_ditangkap(std::size_t i) const { return semula_[i].sa_handler != SIG_IGN; }

    struct sigaction semula_[std::size(sinyal_ditangkap)]{};
    sigset_t topeng_semula_{};
};

// A background process must not take the terminal. Only the program's own
// controlling terminal can have it in the background: any other terminal
// (another session's, or a pseudo-terminal's master) it waits on as ever.
[[nodiscard]] inline bool di_latar_belakang() {
    const pid_t sesi = ::tcgetsid(STDIN_FILENO);
    return sesi >= 0 && sesi == ::getsid(0) && ::tcgetpgrp(STDIN_FILENO) != ::getpgrp();
}

// Without ISIG, Ctrl-C is a key like any other and cannot leave the terminal
// in this mode; without IXON, neither can Ctrl-S freeze it. MIN 1 and TIME 0
// whatever the terminal had, so the read waits for exactly one key.
[[nodiscard]] inline termios mode_satu_tombol(const termios& semula) {
    termios satu_tombol = semula;
    satu_tombol.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    satu_tombol.c_iflag &= ~static_cast<tcflag_t>(IXON);
    satu_tombol.c_cc[VMIN] = 1;
    satu_tombol.c_cc[VTIME] = 0;
    return satu_tombol;
}

// Waits for one key in one-key mode and puts the terminal back as `semula`
// before it returns: 0 after the key (or when there is nothing to wait for),
// otherwise the signal that came instead. A background process gets SIGTTIN,
// as a read from the terminal would.
[[nodiscard]] inline int tunggu_satu_tombol(const termios& semula) {
    if (di_latar_belakang()) {
        return SIGTTIN;
    }
    const penangkap_sinyal penangkap;
    const termios satu_tombol = mode_satu_tombol(semula);
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &satu_tombol) != 0) {
        return 0;
    }
    int sinyal = 0;
    for (;;) {
        sinyal = penangkap.tunggu(STDIN_FILENO);
        if (sinyal != 0) {
            break;
        }
        char tombol = 0;
        if (::read(STDIN_FILENO, &tombol, 1) >= 0 || (errno != EINTR && !belum_siap(errno))) {
            break;
        }
    }
    // TCSAFLUSH also drops the rest of a key that sends several bytes, such
    // as an arrow, so it does not spill into the shell.
    static_cast<void>(::tcsetattr(STDIN_FILENO, TCSAFLUSH, &semula));
    return sinyal;
}

}  // namespace jeda_rinci

// The shells here have no PAUSE command, so this stands in for it: on a
// terminal it waits for one key, unbuffered and unechoed; fed from a pipe or
// a file there is nobody to wait for. However the wait ends, the terminal is
// given back as it was found and the line is ended. A signal that came
// instead of the key then does what it would have done: it stops the
// program, and on continuing the pause starts again on a fresh line; or it
// ends the program, which its caller then sees.
inline void jeda() {
    if (::isatty(STDIN_FILENO) == 0) {
        return;
    }
    termios semula{};
    if (::tcgetattr(STDIN_FILENO, &semula) != 0) {
        return;
    }
    constexpr char ajakan[] = "\nTekan sembarang tombol untuk melanjutkan . . . ";
    tulis_semua(ajakan + 1, sizeof ajakan - 2);
    int sinyal = jeda_rinci::tunggu_satu_tombol(semula);
    while (jeda_rinci::menghentikan(sinyal)) {
        static_cast<void>(std::raise(sinyal));
        // Continued in the background: nobody waits at the terminal.
        if (jeda_rinci::di_latar_belakang()) {
            sinyal = 0;
            break;
        }
        tulis_semua(ajakan, sizeof ajakan - 1);
        sinyal = jeda_rinci::tunggu_satu_tombol(semula);
    }
    tulis_semua("\n", 1);
    if (sinyal != 0) {
        static_cast<void>(std::raise(sinyal));
    }
}

#endif

}  // namespace platform

// The last thing a run does. Everything written so far goes out first.
inline void jeda(keluaran& keluar) {
    keluar.siram();
    platform::jeda();
}

}  // namespace konsol
