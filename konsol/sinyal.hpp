// The signals the pause catches while it holds the terminal, so that none
// of them can end or stop the program with the terminal still changed.
#pragma once

#ifndef _WIN32

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "konsol/platform.hpp"

namespace konsol::platform {

[[nodiscard]] inline bool sinyal_penghenti(int sinyal) {
    return sinyal == SIGTSTP || sinyal == SIGTTIN || sinyal == SIGTTOU;
}

// Every signal whose default action ends the process and that a handler
// can catch, real-time signals included: all but those the kernel ignores
// by default, the stops, CONT, and KILL and STOP, which nothing catches.
[[nodiscard]] inline bool sinyal_pengakhir(int sinyal) {
    switch (sinyal) {
        case SIGKILL:
        case SIGSTOP:
        case SIGCONT:
        case SIGCHLD:
        case SIGURG:
        case SIGWINCH:
#ifdef __APPLE__
        case SIGINFO:
#endif
            return false;
        default: return !sinyal_penghenti(sinyal);
    }
}

// What the program's own fault raises, which comes back at once if its
// handler only notes it and returns.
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

// For its lifetime every signal above is caught and held back, and let in
// only inside its waits and the calls it lets one into, so that none can
// arrive between two steps. A signal ignored when the program started stays
// ignored, and one blocked then stays blocked in every wait; only CONT is
// heard whatever the start left, as the kernel continues a stopped program
// whatever CONT's disposition, and a stop acts even if it was blocked
// (`biarkan_berhenti`). A fault of the program's own ends it even so: it
// comes while its signal is held back, which makes the kernel end the
// program, and its handler is gone after one signal.
// Its destructor gives back the dispositions and the mask it found, so a
// signal held back since the last wait is then delivered as it would have
// been before, and may end the program there.
class penangkap_sinyal {
public:
    penangkap_sinyal() {
        sinyal_rinci::pengakhir = 0;
        sinyal_rinci::henti_atau_lanjut = 0;
        sigemptyset(&diubah_);
        sigset_t semua;
        sigemptyset(&semua);
        for (int sinyal = 1; sinyal < NSIG; ++sinyal) {
            if (sinyal_ditangkap(sinyal)) {
                sigaddset(&semua, sinyal);
            }
        }
        // Held back before the handler is in place, so no signal can be
        // noted outside the wait that is meant to see it.
        static_cast<void>(::sigprocmask(SIG_BLOCK, &semua, &topeng_semula_));
        static_cast<void>(::sigprocmask(SIG_BLOCK, nullptr, &topeng_luar_));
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
            if (::sigaction(sinyal, &catat, nullptr) == 0) {
                sigaddset(&diubah_, sinyal);
            }
        }
    }

    ~penangkap_sinyal() {
        for (int sinyal = 1; sinyal < NSIG; ++sinyal) {
            if (sigismember(&diubah_, sinyal) == 1) {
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
    // the signal that came, even with the readiness; one that ends the
    // program comes before a stop or a continue.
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

    // Forgets a stop that nobody sent: the one the kernel sends the whole
    // process group when it refuses a change of the terminal.
    void lupakan_henti(int sinyal) const {
        if (sinyal_rinci::henti_atau_lanjut == sinyal) {
            sinyal_rinci::henti_atau_lanjut = 0;
        }
    }

    // Lets the stop signal `sinyal` do what it did before the catcher, even
    // if it was blocked: the process stops in here. Gives what came while it
    // was stopped: a signal that ends the program (TERM then CONT, as `kill
    // %1` sends them), held back behind the continue, is let in for a moment
    // and comes first; else SIGCONT once continued; or 0 when the process did
    // not stop, the signal being ignored, or the kernel having discarded the
    // stop, as it does in a process group that no parent outside it in the
    // session can continue (an orphaned one).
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
    // Standard output, when it is the program's controlling terminal, is
    // written through a copy of its own (see `catat`). None where no
    // descriptor is free, or where the copy's number is one a wait cannot
    // see: standard output serves then.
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

    [[nodiscard]] static int ambil() {
        int sinyal = sinyal_rinci::pengakhir;
        if (sinyal != 0) {
            sinyal_rinci::pengakhir = 0;
            return sinyal;
        }
        sinyal = sinyal_rinci::henti_atau_lanjut;
        sinyal_rinci::henti_atau_lanjut = 0;
        return sinyal;
    }

    // Indexed by signal number.
    struct sigaction semula_[NSIG] {};
    sigset_t diubah_{};
    sigset_t topeng_semula_{};
    // Outside the waits: the mask found, with every caught signal added.
    // Inside them: the mask found, less CONT.
    sigset_t topeng_luar_{};
    sigset_t topeng_tunggu_{};
    int keluaran_ = STDOUT_FILENO;
};

}  // namespace konsol::platform

#endif
