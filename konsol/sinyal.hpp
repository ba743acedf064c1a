// The signals the pause catches while it holds the terminal, so that none
// of them can end or stop the program with the terminal still changed.
#pragma once

#ifndef _WIN32

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "konsol/platform.hpp"

namespace konsol::platform {

[[nodiscard]] inline bool sinyal_penghenti(int sinyal) {
    return sinyal == SIGTSTP || sinyal == SIGTTIN || sinyal == SIGTTOU;
}

// Every signal whose default action ends the process and that a handler can
// catch, real-time ones included: all but the stops, CONT, those ignored by
// default, and KILL and STOP, which nothing catches.
[[nodiscard]] inline bool sinyal_pengakhir(int sinyal) {
#ifdef __APPLE__
    if (sinyal == SIGINFO || sinyal == SIGIO) {
        return false;
    }
#endif
    return !sinyal_penghenti(sinyal) && sinyal != SIGCONT && sinyal != SIGCHLD && sinyal != SIGURG &&
           sinyal != SIGWINCH && sinyal != SIGKILL && sinyal != SIGSTOP;
}

// What a fault of the program's own raises, which comes back at once if its
// handler only notes it.
[[nodiscard]] inline bool sinyal_kesalahan(int sinyal) {
    return sinyal == SIGSEGV || sinyal == SIGBUS || sinyal == SIGFPE || sinyal == SIGILL || sinyal == SIGTRAP ||
           sinyal == SIGSYS;
}

// CONT says the program goes on after any stop, SIGSTOP included.
[[nodiscard]] inline bool sinyal_ditangkap(int sinyal) {
    return sinyal == SIGCONT || sinyal_penghenti(sinyal) || sinyal_pengakhir(sinyal);
}

namespace sinyal_rinci {

// What came since the catcher last looked: a signal that ends the program,
// and the later of a stop and a continue, which cancels the earlier.
inline volatile std::sig_atomic_t pengakhir = 0;
inline volatile std::sig_atomic_t henti_atau_lanjut = 0;
// The pause's own copy of standard output while that is the program's
// controlling terminal, or -1.
inline volatile std::sig_atomic_t salinan_terminal = -1;

inline void catat(int sinyal) {
    // The call it interrupted may read errno next.
    const int galat = errno;
    if (sinyal_pengakhir(sinyal)) {
        pengakhir = sinyal;
    } else {
        henti_atau_lanjut = sinyal;
    }
    // A stop can come between the pause's last look at the foreground and
    // the write that follows it, and the shell take the terminal meanwhile:
    // continued in the background, the copy goes, and so that write fails.
    const int terminal = salinan_terminal;
    if (sinyal == SIGCONT && terminal >= 0 && ::tcgetpgrp(terminal) != ::getpgrp()) {
        static_cast<void>(::close(terminal));
        salinan_terminal = -1;
    }
    errno = galat;
}

// Runs `panggil` with the mask `topeng`.
template <class Panggilan>
auto dengan_topeng(const sigset_t& topeng, Panggilan panggil) {
    sigset_t luar;
    static_cast<void>(::sigprocmask(SIG_SETMASK, &topeng, &luar));
    const auto hasil = panggil();
    const int galat = errno;
    static_cast<void>(::sigprocmask(SIG_SETMASK, &luar, nullptr));
    errno = galat;
    return hasil;
}

[[nodiscard]] inline sigset_t tanpa(sigset_t topeng, int sinyal) {
    sigdelset(&topeng, sinyal);
    return topeng;
}

}  // namespace sinyal_rinci

// For its lifetime the signals above are caught, held back, and let in only
// in its waits and the calls it lets one into. One ignored at the start stays
// ignored, one blocked then stays blocked in every wait; CONT is heard, as
// the kernel continues a stopped program regardless, and a stop acts. A fault
// of the program's own still ends it: the kernel ends a program whose fault
// is held back, and the handler goes after one. The destructor gives back
// the dispositions and mask, so a signal held back since the last wait is
// delivered then, as before, and may end the program there.
class penangkap_sinyal {
public:
    penangkap_sinyal() {
        sinyal_rinci::pengakhir = 0;
        sinyal_rinci::henti_atau_lanjut = 0;
        // Held back before the handler is in place: those not caught too,
        // which do nothing when let in.
        sigfillset(&topeng_luar_);
        static_cast<void>(::sigprocmask(SIG_BLOCK, &topeng_luar_, &topeng_semula_));
        topeng_tunggu_ = sinyal_rinci::tanpa(topeng_semula_, SIGCONT);
        salin_terminal();
        for (int sinyal = 1; sinyal < NSIG; ++sinyal) {
            // Some numbers belong to the C library, which refuses them.
            if (!sinyal_ditangkap(sinyal) || ::sigaction(sinyal, nullptr, &semula_[sinyal]) != 0 ||
                (sinyal != SIGCONT && semula_[sinyal].sa_handler == SIG_IGN)) {
                continue;
            }
            struct sigaction catat {};
            catat.sa_handler = sinyal_rinci::catat;
            catat.sa_flags = sinyal_kesalahan(sinyal) ? static_cast<int>(SA_RESETHAND) : 0;
            sigemptyset(&catat.sa_mask);
            static_cast<void>(::sigaction(sinyal, &catat, nullptr));
        }
    }

    ~penangkap_sinyal() {
        for (int sinyal = 1; sinyal < NSIG; ++sinyal) {
            if (sinyal_ditangkap(sinyal)) {
                static_cast<void>(::sigaction(sinyal, &semula_[sinyal], nullptr));
            }
        }
        static_cast<void>(::sigprocmask(SIG_SETMASK, &topeng_semula_, nullptr));
        if (sinyal_rinci::salinan_terminal >= 0) {
            static_cast<void>(::close(sinyal_rinci::salinan_terminal));
            sinyal_rinci::salinan_terminal = -1;
        }
    }

    penangkap_sinyal(const penangkap_sinyal&) = delete;
    penangkap_sinyal& operator=(const penangkap_sinyal&) = delete;

    // Where the pause writes: the copy of the terminal, or standard output.
    [[nodiscard]] int keluaran() const { return keluaran_; }

    // Waits until `fd` can be read (or, with `tulis`, written): 0 then, or
    // the signal that came, even with the readiness; an ending one first.
    [[nodiscard]] int tunggu(int fd, bool tulis) const {
        for (;;) {
            if (const int sinyal = ambil(); sinyal != 0) {
                return sinyal;
            }
            const int hasil = tunggu_fd(fd, tulis, -1, &topeng_tunggu_);
            if (hasil > 0 || (hasil < 0 && errno != EINTR)) {
                return ambil();
            }
        }
    }

    // Runs `panggil` with `sinyal` let in, unless it was blocked when the
    // program started (CONT always).
    template <class Panggilan>
    auto dengan_masuk(int sinyal, Panggilan panggil) const {
        const bool tertahan = sigismember(&topeng_tunggu_, sinyal) == 1;
        return sinyal_rinci::dengan_topeng(tertahan ? topeng_luar_ : sinyal_rinci::tanpa(topeng_luar_, sinyal),
                                           panggil);
    }

    // Forgets a stop nobody sent: the kernel's, refusing a settings change.
    void lupakan_henti(int sinyal) const {
        if (sinyal_rinci::henti_atau_lanjut == sinyal) {
            sinyal_rinci::henti_atau_lanjut = 0;
        }
    }

    // Lets the stop `sinyal` do what it did before the catcher, even if it
    // was blocked: the process stops in here. Gives what came meanwhile: an
    // ending signal (`kill %1` sends TERM, then CONT), let in for a moment
    // after the continue, first; else SIGCONT; or 0 when the process did not
    // stop, the signal ignored or the stop discarded by the kernel, as in an
    // orphaned process group: none of its members has a parent in another
    // group of the same session, which could continue it.
    [[nodiscard]] int biarkan_berhenti(int sinyal) const {
        struct sigaction catat {};
        static_cast<void>(::sigaction(sinyal, &semula_[sinyal], &catat));
        const sigset_t topeng = sinyal_rinci::tanpa(sinyal_rinci::tanpa(topeng_luar_, sinyal), SIGCONT);
        static_cast<void>(sinyal_rinci::dengan_topeng(topeng, [&] { return std::raise(sinyal); }));
        static_cast<void>(::sigaction(sinyal, &catat, nullptr));
        static_cast<void>(tunggu_fd(-1, false, 0, &topeng_tunggu_));
        return ambil();
    }

private:
    // Standard output, when it is the controlling terminal, is written
    // through a copy (see `catat`); where none is free, or its number is one
    // a wait cannot see, standard output serves.
    void salin_terminal() {
        if (::tcgetsid(STDOUT_FILENO) != ::getsid(0)) {
            return;
        }
        const int salinan = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (salinan >= 0 && !bisa_ditunggu(salinan)) {
            static_cast<void>(::close(salinan));
        } else if (salinan >= 0) {
            sinyal_rinci::salinan_terminal = salinan;
            keluaran_ = salinan;
        }
    }

    // Only while every caught signal is held back.
    [[nodiscard]] static int ambil() {
        auto& dari = sinyal_rinci::pengakhir != 0 ? sinyal_rinci::pengakhir : sinyal_rinci::henti_atau_lanjut;
        const int sinyal = dari;
        dari = 0;
        return sinyal;
    }

    struct sigaction semula_[NSIG] {};  // by signal number
    sigset_t topeng_semula_{};
    // Outside the waits every signal is held back; inside them, those that
    // the mask found holds, less CONT.
    sigset_t topeng_luar_{};
    sigset_t topeng_tunggu_{};
    int keluaran_ = STDOUT_FILENO;
};

}  // namespace konsol::platform

#endif
