// The signals the pause holds back while it has the terminal, so that none of
// them can end or stop the program with the terminal still changed.
#pragma once

#ifndef _WIN32

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/signalfd.h>
#elif defined(__APPLE__)
#include <sys/event.h>
#endif

#include "konsol/platform.hpp"

namespace konsol::platform {

[[nodiscard]] inline bool sinyal_penghenti(int sinyal) {
    return sinyal == SIGTSTP || sinyal == SIGTTIN || sinyal == SIGTTOU;
}

// Those whose default does nothing, wherever the system has them. BSD's IO
// is one; where IO is POSIX's POLL, as on Linux, it ends the process.
[[nodiscard]] inline bool sinyal_tanpa_tindakan(int sinyal) {
#if defined(SIGINFO) && (!defined(SIGPWR) || SIGINFO != SIGPWR)
    if (sinyal == SIGINFO) {
        return true;
    }
#endif
#if defined(SIGIO) && (!defined(SIGPOLL) || SIGIO != SIGPOLL)
    if (sinyal == SIGIO) {
        return true;
    }
#endif
#ifdef SIGTHR
    if (sinyal == SIGTHR) {
        return true;
    }
#endif
    return sinyal == SIGCHLD || sinyal == SIGURG || sinyal == SIGWINCH;
}

// Every signal whose default action ends the process and that a handler can
// catch, real-time ones included.
[[nodiscard]] inline bool sinyal_pengakhir(int sinyal) {
    return !sinyal_penghenti(sinyal) && !sinyal_tanpa_tindakan(sinyal) && sinyal != SIGCONT && sinyal != SIGKILL &&
           sinyal != SIGSTOP;
}

// What a fault of the program's own raises, which comes back at once if its
// handler only notes it.
[[nodiscard]] inline bool sinyal_kesalahan(int sinyal) {
    return sinyal == SIGSEGV || sinyal == SIGBUS || sinyal == SIGFPE || sinyal == SIGILL || sinyal == SIGTRAP ||
           sinyal == SIGSYS;
}

namespace sinyal_rinci {

// What the handlers have seen since the catcher last looked: a signal that
// ends the program, and the later of a stop and a continue.
inline volatile std::sig_atomic_t pengakhir = 0;
inline volatile std::sig_atomic_t henti_atau_lanjut = 0;
inline volatile std::sig_atomic_t ttou_datang = 0;
// Run at every continue, before anything else can run.
inline void (*volatile saat_lanjut)() = nullptr;

inline void catat(int sinyal) {
    // The call it interrupted may read errno next.
    const int galat = errno;
    if (sinyal_pengakhir(sinyal)) {
        pengakhir = sinyal;
    } else {
        henti_atau_lanjut = sinyal;
    }
    if (sinyal == SIGCONT && saat_lanjut != nullptr) {
        saat_lanjut();
    }
    errno = galat;
}

inline void catat_ttou(int /*sinyal*/) { ttou_datang = 1; }

// Runs `panggil` with the mask `topeng`. Giving back the mask delivers any
// signal it let in that is pending, before it returns.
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

// A descriptor that becomes readable when one of `henti` is pending, though
// held back; -1 where none can be had.
[[nodiscard]] inline int buat_pengamat(const sigset_t& henti) {
#ifdef __linux__
    return ::signalfd(-1, &henti, SFD_CLOEXEC | SFD_NONBLOCK);
#elif defined(__APPLE__)
    const int antrean = ::kqueue();
    for (int sinyal = 1; antrean >= 0 && sinyal < NSIG; ++sinyal) {
        struct kevent minta {};
        EV_SET(&minta, sinyal, EVFILT_SIGNAL, EV_ADD | EV_CLEAR, 0, 0, nullptr);
        if (sigismember(&henti, sinyal) == 1 && ::kevent(antrean, &minta, 1, nullptr, 0, nullptr) != 0) {
            static_cast<void>(::close(antrean));
            return -1;
        }
    }
    if (antrean >= 0) {
        static_cast<void>(::fcntl(antrean, F_SETFD, FD_CLOEXEC));
    }
    return antrean;
#else
    static_cast<void>(henti);
    return -1;
#endif
}

// Readable again only once another stop comes: signalfd stays readable while
// one is pending, kqueue once it has said so.
inline void kosongkan_pengamat(int pengamat) {
#ifdef __APPLE__
    struct kevent datang[4];
    const timespec segera{};
    while (::kevent(pengamat, nullptr, 0, datang, 4, &segera) == 4) {
    }
#else
    static_cast<void>(pengamat);
#endif
}

}  // namespace sinyal_rinci

// For its lifetime every signal is held back, and one that ends the program
// is caught and let in only in its waits and in the calls it lets one into;
// CONT too, which continues the program whatever is done with it. A stop is
// held back even in the waits: it stays pending, the kernel discards it if a
// continue comes later, and the pause lets it act once the terminal is given
// back. Where no descriptor can watch for it, a stop is caught as well, and
// made pending again as the pause takes note of it. One ignored at the start
// stays ignored, and one blocked then stays blocked in every wait and never
// acts. A fault of the program's own still ends it: the kernel ends a program
// whose fault is held back, and the handler goes after one. The destructor
// gives back the dispositions and the mask, so a signal held back since the
// last wait is delivered then, as before, and may end the program there.
class penangkap_sinyal {
public:
    explicit penangkap_sinyal(void (*saat_lanjut)()) {
        sinyal_rinci::pengakhir = 0;
        sinyal_rinci::henti_atau_lanjut = 0;
        sinyal_rinci::saat_lanjut = saat_lanjut;
        // Held back before any handler is in place: those not caught too,
        // which do nothing when let in.
        sigfillset(&topeng_luar_);
        static_cast<void>(::sigprocmask(SIG_BLOCK, &topeng_luar_, &topeng_semula_));
        topeng_tunggu_ = sinyal_rinci::tanpa(topeng_semula_, SIGCONT);
        sigemptyset(&diamati_);
        for (int sinyal = 1; sinyal < NSIG; ++sinyal) {
            // Some numbers belong to the C library, which refuses them.
            dipakai_[sinyal] = ::sigaction(sinyal, nullptr, &semula_[sinyal]) == 0 &&
                               (sinyal == SIGCONT || semula_[sinyal].sa_handler != SIG_IGN);
            if (dipakai_[sinyal] && sinyal_penghenti(sinyal) && sigismember(&topeng_semula_, sinyal) == 0) {
                sigaddset(&diamati_, sinyal);
            }
        }
        pengamat_ = sinyal_rinci::buat_pengamat(diamati_);
        // Never standard output's number, which a program run with it
        // closed would then write to.
        if (pengamat_ >= 0 && (pengamat_ <= STDERR_FILENO || !bisa_ditunggu(pengamat_))) {
            const int tinggi = ::fcntl(pengamat_, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            static_cast<void>(::close(pengamat_));
            pengamat_ = bisa_ditunggu(tinggi) ? tinggi : -1;
            if (tinggi >= 0 && pengamat_ < 0) {
                static_cast<void>(::close(tinggi));
            }
        }
        for (int sinyal = 1; sinyal < NSIG; ++sinyal) {
            dipakai_[sinyal] = dipakai_[sinyal] && ditangkap(sinyal);
            if (pengamat_ >= 0 && sinyal_penghenti(sinyal)) {
                sigaddset(&topeng_tunggu_, sinyal);
            }
            if (dipakai_[sinyal]) {
                struct sigaction catat {};
                catat.sa_handler = sinyal_rinci::catat;
                catat.sa_flags = sinyal_kesalahan(sinyal) ? static_cast<int>(SA_RESETHAND) : 0;
                sigemptyset(&catat.sa_mask);
                static_cast<void>(::sigaction(sinyal, &catat, nullptr));
            }
        }
    }

    ~penangkap_sinyal() {
        for (int sinyal = 1; sinyal < NSIG; ++sinyal) {
            if (dipakai_[sinyal]) {
                static_cast<void>(::sigaction(sinyal, &semula_[sinyal], nullptr));
            }
        }
        static_cast<void>(::sigprocmask(SIG_SETMASK, &topeng_semula_, nullptr));
        if (pengamat_ >= 0) {
            static_cast<void>(::close(pengamat_));
        }
        sinyal_rinci::saat_lanjut = nullptr;
    }

    penangkap_sinyal(const penangkap_sinyal&) = delete;
    penangkap_sinyal& operator=(const penangkap_sinyal&) = delete;

    // Returns 0 once `fd` can be read (with `tulis`, written), the signal
    // that came first, even with the readiness (one that ends the program
    // before a stop, a stop before a continue), or -1 when the wait itself
    // fails. With `fd` below 0 it waits for a signal alone.
    [[nodiscard]] int tunggu(int fd, bool tulis) const {
        for (;;) {
            if (const int sinyal = ambil(); sinyal != 0) {
                return sinyal;
            }
            const int siap = tunggu_fd(fd, tulis, -1, &topeng_tunggu_, pengamat_);
            if (siap < 0 && errno != EINTR) {
                return -1;
            }
            if ((siap & 1) != 0) {
                return ambil();
            }
        }
    }

    // Runs `panggil` with CONT let in, so that its handler runs at once.
    template <class Panggilan>
    auto dengan_lanjut(Panggilan panggil) const {
        return sinyal_rinci::dengan_topeng(sinyal_rinci::tanpa(topeng_luar_, SIGCONT), panggil);
    }

    // Puts `pengaturan` on the terminal. Returns false when the kernel
    // refuses: another process group holds the terminal. TTOU is caught and
    // let in for the call, even if it was ignored or blocked at the start,
    // for only then does the kernel refuse (and send TTOU to the process
    // group, which stops a partner that does not ignore it).
    [[nodiscard]] bool atur_terminal(const termios& pengaturan) const {
        struct sigaction tolak {};
        struct sigaction sebelumnya {};
        tolak.sa_handler = sinyal_rinci::catat_ttou;
        sigemptyset(&tolak.sa_mask);
        static_cast<void>(::sigaction(SIGTTOU, &tolak, &sebelumnya));
        sinyal_rinci::ttou_datang = 0;
        const int hasil = sinyal_rinci::dengan_topeng(sinyal_rinci::tanpa(topeng_luar_, SIGTTOU),
                                                      [&] { return ::tcsetattr(STDIN_FILENO, TCSANOW, &pengaturan); });
        static_cast<void>(::sigaction(SIGTTOU, &sebelumnya, nullptr));
        // One sent by someone else just then stays for the next look.
        if (hasil == 0 && sinyal_rinci::ttou_datang != 0) {
            static_cast<void>(std::raise(SIGTTOU));
        }
        return hasil == 0;
    }

    // Lets the stop `sinyal`, pending by now, do what it did before the
    // catcher, even if it was blocked: the process stops in here. Returns what
    // came meanwhile: an ending signal (`kill %1` sends TERM, then CONT) first,
    // else SIGCONT; or 0 when the process did not stop: the signal ignored,
    // discarded by a later continue, or discarded by the kernel, as in an
    // orphaned process group (none of its members has a parent in another
    // group of the same session, which could continue it).
    [[nodiscard]] int biarkan_berhenti(int sinyal) const {
        struct sigaction catatan {};
        static_cast<void>(::sigaction(sinyal, &semula_[sinyal], &catatan));
        const sigset_t topeng = sinyal_rinci::tanpa(sinyal_rinci::tanpa(topeng_luar_, sinyal), SIGCONT);
        static_cast<void>(sinyal_rinci::dengan_topeng(topeng, [] { return 0; }));
        static_cast<void>(::sigaction(sinyal, &catatan, nullptr));
        static_cast<void>(sinyal_rinci::dengan_topeng(topeng_tunggu_, [] { return 0; }));
        return ambil();
    }

    // Discards the stops still pending, as an ignored signal is.
    void buang_henti() const {
        for (const int sinyal : {SIGTSTP, SIGTTIN, SIGTTOU}) {
            struct sigaction abaikan {};
            struct sigaction sebelumnya {};
            abaikan.sa_handler = SIG_IGN;
            static_cast<void>(::sigaction(sinyal, &abaikan, &sebelumnya));
            static_cast<void>(::sigaction(sinyal, &sebelumnya, nullptr));
        }
    }

private:
    [[nodiscard]] bool ditangkap(int sinyal) const {
        return sinyal == SIGCONT || sinyal_pengakhir(sinyal) || (pengamat_ < 0 && sinyal_penghenti(sinyal));
    }

    // Only while every signal is held back.
    [[nodiscard]] int ambil() const {
        if (const int sinyal = sinyal_rinci::pengakhir; sinyal != 0) {
            sinyal_rinci::pengakhir = 0;
            return sinyal;
        }
        if (const int sinyal = henti_tertunda(); sinyal != 0) {
            sinyal_rinci::henti_atau_lanjut = 0;
            return sinyal;
        }
        const int sinyal = sinyal_rinci::henti_atau_lanjut;
        sinyal_rinci::henti_atau_lanjut = 0;
        if (sinyal_penghenti(sinyal)) {
            static_cast<void>(std::raise(sinyal));
        }
        return sinyal;
    }

    // A stop pending, which came after the last continue, or 0.
    [[nodiscard]] int henti_tertunda() const {
        if (pengamat_ < 0) {
            return 0;
        }
        sinyal_rinci::kosongkan_pengamat(pengamat_);
        sigset_t tertunda;
        static_cast<void>(::sigpending(&tertunda));
        for (const int sinyal : {SIGTSTP, SIGTTIN, SIGTTOU}) {
            if (sigismember(&diamati_, sinyal) == 1 && sigismember(&tertunda, sinyal) == 1) {
                return sinyal;
            }
        }
        return 0;
    }

    struct sigaction semula_[NSIG] {};  // by signal number
    bool dipakai_[NSIG] = {};           // caught, so given back at the end
    sigset_t topeng_semula_{};
    // Outside the waits every signal is held back; inside them, those that
    // the mask found holds, and the stops a descriptor watches, less CONT.
    sigset_t topeng_luar_{};
    sigset_t topeng_tunggu_{};
    sigset_t diamati_{};
    int pengamat_ = -1;
};

}  // namespace konsol::platform

#endif
