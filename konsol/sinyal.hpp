// The signals the pause holds back while it has the terminal, so that none of
// them can end or stop the program with the terminal still changed.
#pragma once

#ifndef _WIN32

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/signalfd.h>
#endif

#include "konsol/platform.hpp"

namespace konsol::platform {

// The stops a handler can catch; SIGSTOP is the kernel's alone.
inline constexpr int semua_penghenti[] = {SIGTSTP, SIGTTIN, SIGTTOU};

[[nodiscard]] inline bool sinyal_penghenti(int sinyal) { return std::ranges::count(semua_penghenti, sinyal) > 0; }

// Those whose default does nothing, wherever the system has them: BSD's IO
// among them, which where it is POSIX's POLL, as on Linux, ends the process.
inline constexpr int diabaikan_bawaan[] = {
    SIGCHLD,
    SIGURG,
    SIGWINCH,
#if defined(SIGINFO) && (!defined(SIGPWR) || SIGINFO != SIGPWR)
    SIGINFO,
#endif
#if defined(SIGIO) && (!defined(SIGPOLL) || SIGIO != SIGPOLL)
    SIGIO,
#endif
#ifdef SIGTHR
    SIGTHR,
#endif
};

[[nodiscard]] inline bool sinyal_tanpa_tindakan(int sinyal) { return std::ranges::count(diabaikan_bawaan, sinyal) > 0; }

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
// ends the program, and a continue.
inline volatile std::sig_atomic_t pengakhir = 0;
inline volatile std::sig_atomic_t lanjut = 0;
inline volatile std::sig_atomic_t ttou_datang = 0;
// Run at every continue, before the interrupted call goes on.
inline void (*volatile saat_lanjut)() = nullptr;

inline void catat(int sinyal) {
    const int galat = errno;  // the interrupted call may read it next
    if (sinyal != SIGCONT) {
        pengakhir = sinyal;
    } else {
        lanjut = 1;
        if (saat_lanjut != nullptr) {
            saat_lanjut();
        }
    }
    errno = galat;
}

inline void catat_ttou(int /*sinyal*/) { ttou_datang = 1; }

// Gives `sinyal` the handler `penangan`; returns the disposition it had.
inline struct sigaction pasang(int sinyal, void (*penangan)(int), int flag = 0) {
    struct sigaction baru {};
    struct sigaction lama {};
    baru.sa_handler = penangan;
    baru.sa_flags = flag;
    sigemptyset(&baru.sa_mask);
    static_cast<void>(::sigaction(sinyal, &baru, &lama));
    return lama;
}

// Runs `panggil` with the mask `topeng`. Giving back the mask delivers a
// pending signal that it let in before it returns, as POSIX has it.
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

// A descriptor, past the standard three, that is readable while one of
// `henti` is pending though held back (Linux's signalfd); -1 where none can
// be had.
[[nodiscard]] inline int buat_pengamat(const sigset_t& henti) {
#ifdef __linux__
    int fd = ::signalfd(-1, &henti, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd >= 0 && fd <= STDERR_FILENO) {
        const int tinggi = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        static_cast<void>(::close(fd));
        fd = tinggi;
    }
    return fd;
#else
    static_cast<void>(henti);
    return -1;
#endif
}

}  // namespace sinyal_rinci

// How often a wait looks for a pending stop where no descriptor shows one:
// a Ctrl-Z acts within this time.
inline constexpr int selang_lihat_henti_ms = 50;

// For its lifetime every signal is held back. One that ends the program is
// caught, and let in only in the waits and the calls that let one in; so is
// CONT, which continues the program whatever is done with it. A stop stays
// held back and pending even in the waits, so that the kernel discards it
// if a continue comes later; a wait ends once one is pending, at once where
// a descriptor shows it, and the pause lets it act once the terminal is
// given back. A signal ignored at the start stays ignored; one blocked then
// stays blocked in every wait, a stop too, which then never acts. A fault
// of the program's own still ends it: the kernel ends a program whose fault
// is held back, and the handler goes after one. The destructor gives back
// the dispositions and the mask, so a signal held back since the last wait
// is delivered then.
class penangkap_sinyal {
public:
    explicit penangkap_sinyal(void (*saat_lanjut)()) {
        sinyal_rinci::pengakhir = 0;
        sinyal_rinci::lanjut = 0;
        sinyal_rinci::saat_lanjut = saat_lanjut;
        // Held back before any handler is in place: those not caught too,
        // which do nothing when let in.
        sigfillset(&topeng_luar_);
        static_cast<void>(::sigprocmask(SIG_BLOCK, &topeng_luar_, &topeng_semula_));
        topeng_tunggu_ = sinyal_rinci::tanpa(topeng_semula_, SIGCONT);
        sigemptyset(&diamati_);
        for (int sinyal = 1; sinyal < NSIG; ++sinyal) {
            // Some numbers belong to the C library, which refuses them.
            const bool bebas = ::sigaction(sinyal, nullptr, &semula_[sinyal]) == 0 &&
                               (sinyal == SIGCONT || semula_[sinyal].sa_handler != SIG_IGN);
            if (sinyal_penghenti(sinyal)) {
                sigaddset(&topeng_tunggu_, sinyal);
                if (bebas && sigismember(&topeng_semula_, sinyal) == 0) {
                    sigaddset(&diamati_, sinyal);
                }
            }
            dipakai_[sinyal] = bebas && (sinyal == SIGCONT || sinyal_pengakhir(sinyal));
            if (dipakai_[sinyal]) {
                static_cast<void>(sinyal_rinci::pasang(
                    sinyal, sinyal_rinci::catat, sinyal_kesalahan(sinyal) ? static_cast<int>(SA_RESETHAND) : 0));
            }
        }
        pengamat_ = sinyal_rinci::buat_pengamat(diamati_);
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

    // Returns 0 once `fd` can be read (with `tulis`, written), -1 when the
    // wait itself fails, or else the signal that came first, even with the
    // readiness: one that ends the program before a stop, a stop before a
    // continue. With `fd` below 0 it waits for a signal alone.
    [[nodiscard]] int tunggu(int fd, bool tulis) const {
        for (;;) {
            if (const int sinyal = ambil(); sinyal != 0) {
                return sinyal;
            }
            const int siap =
                tunggu_fd(fd, tulis, pengamat_ < 0 ? selang_lihat_henti_ms : -1, &topeng_tunggu_, pengamat_);
            if (siap < 0 && errno != EINTR) {
                return -1;
            }
            if (siap > 0 && (siap & 1) != 0) {
                return ambil();
            }
        }
    }

    // Runs `panggil` with CONT let in, so that its handler runs at once.
    template <class Panggilan>
    auto dengan_lanjut(Panggilan panggil) const {
        return sinyal_rinci::dengan_topeng(sinyal_rinci::tanpa(topeng_luar_, SIGCONT), panggil);
    }

    // Returns false when `pengaturan` could not be put on the terminal, as
    // when the kernel refuses because another process group holds it. It
    // refuses only with
    // TTOU caught and let in, as it is here even if it was ignored or blocked
    // at the start; then it also sends TTOU to the program's process group,
    // which stops a partner (`tee` in `prog | tee log`) that does not ignore it.
    [[nodiscard]] bool atur_terminal(const termios& pengaturan) const {
        sinyal_rinci::ttou_datang = 0;
        const struct sigaction sebelumnya = sinyal_rinci::pasang(SIGTTOU, sinyal_rinci::catat_ttou);
        const int hasil = sinyal_rinci::dengan_topeng(sinyal_rinci::tanpa(topeng_luar_, SIGTTOU),
                                                      [&] { return ::tcsetattr(STDIN_FILENO, TCSANOW, &pengaturan); });
        static_cast<void>(::sigaction(SIGTTOU, &sebelumnya, nullptr));
        // One sent by someone else just then stays for the next look.
        if (hasil == 0 && sinyal_rinci::ttou_datang != 0) {
            static_cast<void>(std::raise(SIGTTOU));
        }
        return hasil == 0;
    }

    // Lets the stop `sinyal`, pending by now, act, even if it was blocked at
    // the start: the process stops in here. Returns
    // what came meanwhile, an ending signal (`kill %1` sends TERM, then CONT)
    // before SIGCONT, or 0 when the process did not stop: the stop was
    // ignored, discarded by a later continue, or discarded by the kernel, as
    // in an orphaned process group (none of its members has a parent in
    // another group of the same session, which could continue it).
    [[nodiscard]] int biarkan_berhenti(int sinyal) const {
        const sigset_t topeng = sinyal_rinci::tanpa(sinyal_rinci::tanpa(topeng_luar_, sinyal), SIGCONT);
        static_cast<void>(sinyal_rinci::dengan_topeng(topeng, [] { return 0; }));
        static_cast<void>(sinyal_rinci::dengan_topeng(topeng_tunggu_, [] { return 0; }));
        return ambil();
    }

    // Discards the stops still pending, as setting them ignored does.
    void buang_henti() const {
        for (const int sinyal : semua_penghenti) {
            const struct sigaction sebelumnya = sinyal_rinci::pasang(sinyal, SIG_IGN);
            static_cast<void>(::sigaction(sinyal, &sebelumnya, nullptr));
        }
    }

private:
    // Only while every signal is held back.
    [[nodiscard]] int ambil() const {
        if (const int sinyal = sinyal_rinci::pengakhir; sinyal != 0) {
            sinyal_rinci::pengakhir = 0;
            return sinyal;
        }
        sigset_t tertunda;
        static_cast<void>(::sigpending(&tertunda));
        // A continue that came before a pending stop is past.
        for (const int sinyal : semua_penghenti) {
            if (sigismember(&diamati_, sinyal) == 1 && sigismember(&tertunda, sinyal) == 1) {
                sinyal_rinci::lanjut = 0;
                return sinyal;
            }
        }
        const bool lanjut = sinyal_rinci::lanjut != 0;
        sinyal_rinci::lanjut = 0;
        return lanjut ? SIGCONT : 0;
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
