// The signals the pause holds back while it has the terminal, so that none of
// them can end or stop the program with the terminal still changed; and the
// pause's copy of the terminal, which a continue takes.
#pragma once

#ifndef _WIN32

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string_view>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/signalfd.h>
#endif

#include "konsol/jeda_inti.hpp"
#include "konsol/platform.hpp"

namespace konsol::platform {

// The stops a handler can catch; SIGSTOP is the kernel's alone.
inline constexpr int semua_penghenti[] = {SIGTSTP, SIGTTIN, SIGTTOU};

[[nodiscard]] inline bool sinyal_penghenti(int sinyal) { return std::ranges::count(semua_penghenti, sinyal) > 0; }

// Those whose default does nothing, wherever the system has them. SIGIO
// does nothing by default only where it is not SIGPOLL; on Linux the two are
// one signal, which ends the process.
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
#ifdef SIGLIBRT
    SIGLIBRT,
#endif
};

[[nodiscard]] inline bool sinyal_tanpa_tindakan(int sinyal) { return std::ranges::count(diabaikan_bawaan, sinyal) > 0; }

// Every signal whose default action ends the process and that a handler can
// catch, real-time ones included.
[[nodiscard]] inline bool sinyal_pengakhir(int sinyal) {
    return !sinyal_penghenti(sinyal) && !sinyal_tanpa_tindakan(sinyal) && sinyal != SIGCONT && sinyal != SIGKILL &&
           sinyal != SIGSTOP;
}

// The signals a fault of the program's own raises: SA_RESETHAND gives them
// their default after one, so a fault that comes back ends the program.
[[nodiscard]] inline bool sinyal_kesalahan(int sinyal) {
    return sinyal == SIGSEGV || sinyal == SIGBUS || sinyal == SIGFPE || sinyal == SIGILL || sinyal == SIGTRAP ||
           sinyal == SIGSYS;
}

// One past the highest signal number: FreeBSD numbers its real-time signals
// (65 to 126) past NSIG (32); Linux counts them within it.
#if defined(__FreeBSD__) && defined(SIGRTMAX)
inline constexpr int batas_sinyal = SIGRTMAX + 1 > NSIG ? SIGRTMAX + 1 : NSIG;
#else
inline constexpr int batas_sinyal = NSIG;
#endif

namespace sinyal_rinci {

// What the handlers have seen since the catcher last looked: an ending
// signal, a continue and who sent it, a TTOU during a settings change; and
// the pause's copy of the terminal, -1 once a continue has closed it.
inline volatile std::sig_atomic_t pengakhir = 0;
inline volatile std::sig_atomic_t lanjut = 0;
inline volatile std::sig_atomic_t pengirim_lanjut = 0;
inline volatile std::sig_atomic_t ttou_datang = 0;
inline volatile std::sig_atomic_t salinan = -1;

inline void catat(int sinyal, siginfo_t* info, void* /*konteks*/) {
    const int galat = errno;  // the interrupted call may read it next
    if (sinyal != SIGCONT) {
        // Of several let in by one wait the lowest wins, whatever order the
        // system runs their handlers in.
        pengakhir = pengakhir == 0 || sinyal < pengakhir ? sinyal : pengakhir;
    } else {
        lanjut = 1;
        pengirim_lanjut = info != nullptr ? info->si_pid : 0;
        if (const int fd = salinan; fd >= 0) {
            salinan = -1;
            static_cast<void>(::close(fd));
        }
    }
    errno = galat;
}

inline void catat_ttou(int /*sinyal*/) { ttou_datang = 1; }

// Gives `sinyal` the handler `penangan`; returns the disposition it had.
inline struct sigaction pasang(int sinyal, void (*penangan)(int)) {
    struct sigaction baru {};
    struct sigaction lama {};
    baru.sa_handler = penangan;
    sigemptyset(&baru.sa_mask);
    static_cast<void>(::sigaction(sinyal, &baru, &lama));
    return lama;
}

// Runs `panggil` with the mask `topeng`. A pending signal that `topeng` lets
// in is delivered as the mask is set, before `panggil` runs; the mask given
// back afterwards holds it back again.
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

// How often a wait looks at what is pending where no descriptor shows a
// stop: a stop sent to the pause acts within this time.
inline constexpr int selang_lihat_henti_ms = 50;

// For its lifetime every signal is held back. An ending signal is caught
// and let in only in the waits, the key's read and the looks; so is CONT,
// also in the writes and the stops, so that its handler closes the copy
// before anything is written through it. A stop stays held back and pending
// even in the waits, so that the kernel discards it if a continue comes
// later; a wait ends once one is pending, at once where a descriptor shows
// it, and the pause lets it act once the terminal is given back. A signal
// ignored at the start stays ignored; one blocked then stays blocked in
// every wait, and a stop sent then never acts: only the pause's own TTIN of
// the start does. The destructor gives back the dispositions and the mask,
// so a signal held back since the last wait is delivered then.
class penangkap_sinyal {
public:
    // The copy of standard output, where that is the controlling terminal,
    // is made before the descriptor that watches for stops, so that it gets
    // the last one free.
    penangkap_sinyal() {
        sinyal_rinci::pengakhir = 0;
        sinyal_rinci::lanjut = 0;
        // Held back before any handler is in place: those not caught too,
        // which do nothing when let in.
        sigfillset(&topeng_luar_);
        static_cast<void>(::sigprocmask(SIG_BLOCK, &topeng_luar_, &topeng_semula_));
        topeng_tunggu_ = sinyal_rinci::tanpa(topeng_semula_, SIGCONT);
        sigemptyset(&diamati_);
        for (int sinyal = 1; sinyal < batas_sinyal; ++sinyal) {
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
                struct sigaction baru {};
                baru.sa_sigaction = sinyal_rinci::catat;
                baru.sa_flags = SA_SIGINFO | (sinyal_kesalahan(sinyal) ? static_cast<int>(SA_RESETHAND) : 0);
                sigemptyset(&baru.sa_mask);
                static_cast<void>(::sigaction(sinyal, &baru, nullptr));
            }
        }
        ke_terminal_ = ::tcgetsid(STDOUT_FILENO) == ::getsid(0);
        buat_salinan();
#ifdef __linux__
        pengamat_ = ::signalfd(-1, &diamati_, SFD_CLOEXEC | SFD_NONBLOCK);
        // Past the standard three, where a closed standard output would be written to.
        if (pengamat_ >= 0 && pengamat_ <= STDERR_FILENO) {
            const int tinggi = ::fcntl(pengamat_, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            static_cast<void>(::close(pengamat_));
            pengamat_ = tinggi;
        }
#endif
    }

    ~penangkap_sinyal() {
        for (int sinyal = 1; sinyal < batas_sinyal; ++sinyal) {
            if (dipakai_[sinyal]) {
                static_cast<void>(::sigaction(sinyal, &semula_[sinyal], nullptr));
            }
        }
        static_cast<void>(::sigprocmask(SIG_SETMASK, &topeng_semula_, nullptr));
        for (const int fd : {pengamat_, static_cast<int>(sinyal_rinci::salinan)}) {
            if (fd >= 0) {
                static_cast<void>(::close(fd));
            }
        }
        sinyal_rinci::salinan = -1;
    }

    penangkap_sinyal(const penangkap_sinyal&) = delete;
    penangkap_sinyal& operator=(const penangkap_sinyal&) = delete;

    // Where the pause writes: the copy, else standard output.
    [[nodiscard]] static int keluaran() { return sinyal_rinci::salinan >= 0 ? sinyal_rinci::salinan : STDOUT_FILENO; }

    // Lets in what a wait lets in, so that a continue or an ending signal
    // still pending (a wait that found its descriptor ready holds them back
    // again) runs its handler; makes the copy again if a continue closed it;
    // and puts into `f` what the signals have brought since the last look.
    // The copy is new before the caller looks where the pause stands, so a
    // continue after that look takes it.
    void lihat(jeda_inti::kabar& f) {
        static_cast<void>(sinyal_rinci::dengan_topeng(topeng_tunggu_, [] { return 0; }));
        buat_salinan();
        henti_ = henti_tertunda();
        const pid_t pengirim = sinyal_rinci::pengirim_lanjut;
        f.akhir = sinyal_rinci::pengakhir;
        f.henti = henti_ != 0;
        f.lanjut = sinyal_rinci::lanjut != 0;
        // A shell's `fg` or `bg` comes from another process group of the session.
        f.lanjut_cangkang =
            f.lanjut && pengirim > 0 && ::getsid(pengirim) == ::getsid(0) && ::getpgid(pengirim) != ::getpgrp();
        f.keluaran_terminal = ke_terminal_;
        sinyal_rinci::pengakhir = 0;
        sinyal_rinci::lanjut = 0;
    }

    // Returns 0 once `fd` can be read (with `tulis`, written), -1 when the
    // wait itself fails, or 1 when a signal came, a stop is pending, or,
    // where no descriptor shows a stop, the look's interval has passed.
    [[nodiscard]] int tunggu(int fd, bool tulis) const {
        const int siap = tunggu_fd(fd, tulis, pengamat_ < 0 ? selang_lihat_henti_ms : -1, &topeng_tunggu_, pengamat_);
        if (siap < 0) {
            return errno == EINTR ? 1 : -1;
        }
        return siap == 1 ? 0 : 1;
    }

    // One read of the key that a wait saw, with what a wait lets in let in:
    // where another reader of the terminal took the key first, the read
    // blocks, and a signal then ends it; one that came before it is seen
    // first, and no read is made.
    [[nodiscard]] ssize_t baca(char& tombol) const {
        return sinyal_rinci::dengan_topeng(topeng_tunggu_, [&]() -> ssize_t {
            if (sinyal_rinci::pengakhir != 0 || sinyal_rinci::lanjut != 0) {
                errno = EINTR;
                return -1;
            }
            return ::read(STDIN_FILENO, &tombol, 1);
        });
    }

    // One write of `teks` with CONT let in, so that a continue since the
    // last look has closed the copy first; then nothing is written, as
    // nothing is while a stop is pending, which may have made the kernel
    // discard a continue before its handler ran. Returns what `write`
    // returns, or 0 when it wrote nothing for either reason.
    [[nodiscard]] ssize_t tulis(std::string_view teks) const {
        return sinyal_rinci::dengan_topeng(sinyal_rinci::tanpa(topeng_luar_, SIGCONT), [&]() -> ssize_t {
            if (henti_tertunda() != 0 || (sinyal_rinci::salinan < 0 && ada_salinan_)) {
                return 0;
            }
            return ::write(keluaran(), teks.data(), teks.size());
        });
    }

    // Returns false when `pengaturan` could not be put on the terminal, as
    // when the kernel refuses because another process group holds it. It
    // refuses only with TTOU caught and let in, as it is here even if it was
    // ignored or blocked at the start; then it also sends TTOU to the
    // program's process group, which stops a partner (`tee` in `prog | tee
    // log`) that does not ignore it.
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

    // Lets the stop that the last look found pending act, or else the TTIN
    // of the start, even if it was blocked then: the process stops in here.
    void biarkan_berhenti() const {
        const int sinyal = henti_ != 0 ? henti_ : SIGTTIN;
        const sigset_t topeng = sinyal_rinci::tanpa(sinyal_rinci::tanpa(topeng_luar_, sinyal), SIGCONT);
        static_cast<void>(sinyal_rinci::dengan_topeng(topeng, [] { return 0; }));
    }

    // Discards `sinyal` if it is pending, as setting it ignored does.
    static void buang(int sinyal) {
        const struct sigaction sebelumnya = sinyal_rinci::pasang(sinyal, SIG_IGN);
        static_cast<void>(::sigaction(sinyal, &sebelumnya, nullptr));
    }

    // Ends the program by `sinyal` with every other signal still held back,
    // so that no stop or other signal can come first; returns only if
    // `sinyal` was caught before the pause.
    void akhiri_oleh(int sinyal) const {
        static_cast<void>(::sigaction(sinyal, &semula_[sinyal], nullptr));
        static_cast<void>(std::raise(sinyal));
        static_cast<void>(sinyal_rinci::dengan_topeng(sinyal_rinci::tanpa(topeng_luar_, sinyal), [] { return 0; }));
    }

private:
    // The copy goes past the standard three, so that its number is never
    // standard input's.
    void buat_salinan() {
        if (ke_terminal_ && sinyal_rinci::salinan < 0) {
            const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            ada_salinan_ = bisa_ditunggu(fd);
            if (ada_salinan_) {
                sinyal_rinci::salinan = fd;
            } else if (fd >= 0) {
                static_cast<void>(::close(fd));
            }
        }
    }

    // Only while every signal is held back.
    [[nodiscard]] int henti_tertunda() const {
        sigset_t tertunda;
        static_cast<void>(::sigpending(&tertunda));
        for (const int sinyal : semua_penghenti) {
            if (sigismember(&diamati_, sinyal) == 1 && sigismember(&tertunda, sinyal) == 1) {
                return sinyal;
            }
        }
        return 0;
    }

    struct sigaction semula_[batas_sinyal] {};  // by signal number
    bool dipakai_[batas_sinyal] = {};           // caught, so given back at the end
    sigset_t topeng_semula_{};
    // Outside the waits every signal is held back; inside them, what the
    // mask held at the start, plus the three catchable stops, never CONT.
    sigset_t topeng_luar_{};
    sigset_t topeng_tunggu_{};
    // The stops the pause acts on: those neither ignored nor blocked at the start.
    sigset_t diamati_{};
    int pengamat_ = -1;  // readable while one of `diamati_` is pending
    int henti_ = 0;      // the stop the last look found pending
    bool ke_terminal_ = false;
    bool ada_salinan_ = false;  // the copy was had at the last look
};

}  // namespace konsol::platform

#endif
