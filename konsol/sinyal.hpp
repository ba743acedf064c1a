// The signals the pause catches while it holds the terminal, so that none of
// them can end or stop the program with the terminal still changed.
#pragma once

#ifndef _WIN32

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <string_view>
#include <termios.h>
#include <unistd.h>

#include "konsol/platform.hpp"

namespace konsol::platform {

// The first seven end the program, the next three stop it, and CONT says it
// goes on after any stop, SIGSTOP (which nothing can catch) included.
inline constexpr int sinyal_ditangkap[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};

[[nodiscard]] inline bool sinyal_penghenti(int sinyal) {
    return sinyal == SIGTSTP || sinyal == SIGTTIN || sinyal == SIGTTOU;
}

[[nodiscard]] inline bool sinyal_pengakhir(int sinyal) { return sinyal != SIGCONT && !sinyal_penghenti(sinyal); }

namespace sinyal_rinci {

// What came since the catcher last looked: a signal that ends the program,
// and the later of a stop and a continue, which cancels the earlier.
inline volatile std::sig_atomic_t pengakhir = 0;
inline volatile std::sig_atomic_t henti_atau_lanjut = 0;
// The catcher's own copy of standard output while that is the program's
// controlling terminal, or -1.
inline volatile std::sig_atomic_t salinan_terminal = -1;

inline void catat(int sinyal) {
    if (sinyal_pengakhir(sinyal)) {
        pengakhir = sinyal;
        return;
    }
    henti_atau_lanjut = sinyal;
    // A stop can come between the last look at the foreground and the write
    // that follows it, and the shell take the terminal meanwhile: continued
    // in the background, the copy goes, and so that write fails.
    const int terminal = salinan_terminal;
    if (sinyal == SIGCONT && terminal >= 0 && ::tcgetpgrp(terminal) != ::getpgrp()) {
        static_cast<void>(::close(terminal));
        salinan_terminal = -1;
    }
}

// Runs `panggil` with the signals let in that `topeng` does not block.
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

// For its lifetime the signals above are caught, and let in only inside its
// waits (CONT into its writes too, TTOU into its settings changes), so none
// can arrive between two steps. One ignored or blocked at the start stays
// so, but for CONT: the kernel continues a stopped program whatever its
// disposition. Afterwards dispositions and mask are as they were found.
class penangkap_sinyal {
public:
    penangkap_sinyal() {
        sinyal_rinci::pengakhir = 0;
        sinyal_rinci::henti_atau_lanjut = 0;
        sigset_t ditangkap;
        sigemptyset(&ditangkap);
        for (const int sinyal : sinyal_ditangkap) {
            sigaddset(&ditangkap, sinyal);
        }
        // Blocked before the handler is in place, so no signal can be noted
        // outside the wait that is meant to see it.
        static_cast<void>(::sigprocmask(SIG_BLOCK, &ditangkap, &topeng_semula_));
        static_cast<void>(::sigprocmask(SIG_BLOCK, nullptr, &topeng_luar_));
        topeng_tunggu_ = sinyal_rinci::tanpa(topeng_semula_, SIGCONT);
        if (::tcgetsid(STDOUT_FILENO) == ::getsid(0)) {
            sinyal_rinci::salinan_terminal = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
            keluar_ = sinyal_rinci::salinan_terminal < 0 ? STDOUT_FILENO : sinyal_rinci::salinan_terminal;
        }
        struct sigaction catat {};
        catat.sa_handler = sinyal_rinci::catat;
        sigemptyset(&catat.sa_mask);
        for (std::size_t i = 0; i < std::size(sinyal_ditangkap); ++i) {
            static_cast<void>(::sigaction(sinyal_ditangkap[i], nullptr, &semula_[i]));
            if (sinyal_ditangkap[i] == SIGCONT || semula_[i].sa_handler != SIG_IGN) {
                static_cast<void>(::sigaction(sinyal_ditangkap[i], &catat, nullptr));
            }
        }
    }

    ~penangkap_sinyal() {
        for (std::size_t i = 0; i < std::size(sinyal_ditangkap); ++i) {
            static_cast<void>(::sigaction(sinyal_ditangkap[i], &semula_[i], nullptr));
        }
        static_cast<void>(::sigprocmask(SIG_SETMASK, &topeng_semula_, nullptr));
        if (sinyal_rinci::salinan_terminal >= 0) {
            static_cast<void>(::close(sinyal_rinci::salinan_terminal));
            sinyal_rinci::salinan_terminal = -1;
        }
    }

    penangkap_sinyal(const penangkap_sinyal&) = delete;
    penangkap_sinyal& operator=(const penangkap_sinyal&) = delete;

    // Waits until `fd` can be read (or, with `tulis`, written): 0 then, or
    // the signal that came, even with the readiness; one that ends the
    // program comes before a stop or a continue.
    [[nodiscard]] int tunggu(int fd, bool tulis) const {
        for (;;) {
            if (const int sinyal = ambil(); sinyal != 0) {
                return sinyal;
            }
            const int hasil = tunggu_fd(fd, tulis, &topeng_tunggu_);
            if (hasil > 0 || (hasil < 0 && errno != EINTR)) {
                return ambil();
            }
        }
    }

    // Writes `teks` to standard output: 0 once it is out (or dropped, the
    // output having failed), or the signal that came first. It waits for
    // room before each write, so that a program whose output is stuck can
    // still be ended; `tulis_sekali` writes first and waits only when a
    // non-blocking stream has no room, which spares the dialogue a wait on
    // every write.
    [[nodiscard]] int tulis(std::string_view teks) const {
        while (!teks.empty()) {
            if (const int sinyal = tunggu(keluar_, true); sinyal != 0) {
                return sinyal;
            }
            const ssize_t hasil = sinyal_rinci::dengan_topeng(
                sinyal_rinci::tanpa(topeng_luar_, SIGCONT), [&] { return ::write(keluar_, teks.data(), teks.size()); });
            if (hasil > 0) {
                teks.remove_prefix(static_cast<std::size_t>(hasil));
            } else if (hasil == 0 || (errno != EINTR && !belum_siap(errno))) {
                return 0;
            }
        }
        return 0;
    }

    // Puts `pengaturan` on the terminal with TTOU let in, so that the kernel
    // itself refuses the change once another group holds the terminal,
    // however late that group took it: false then, and the TTOU it sent,
    // which no user asked for, is forgotten.
    [[nodiscard]] bool atur_terminal(int kapan, const termios& pengaturan) const {
        const sigset_t topeng =
            sigismember(&topeng_semula_, SIGTTOU) == 1 ? topeng_luar_ : sinyal_rinci::tanpa(topeng_luar_, SIGTTOU);
        const int hasil =
            sinyal_rinci::dengan_topeng(topeng, [&] { return ::tcsetattr(STDIN_FILENO, kapan, &pengaturan); });
        if (hasil != 0 && sinyal_rinci::henti_atau_lanjut == SIGTTOU) {
            sinyal_rinci::henti_atau_lanjut = 0;
        }
        return hasil == 0;
    }

    // Lets the stop signal `sinyal` do what it did before the catcher, even
    // if it was blocked: stop the program. True when the program was
    // continued since; it was not when the kernel discarded the stop, as it
    // does in an orphaned process group (one its terminal started itself),
    // or when the signal was ignored. Whatever else came while it was
    // stopped is noted, for the next wait to take.
    [[nodiscard]] bool biarkan_berhenti(int sinyal) const {
        struct sigaction catat {};
        static_cast<void>(::sigaction(sinyal, &semula_[indeks(sinyal)], &catat));
        const sigset_t topeng = sinyal_rinci::tanpa(sinyal_rinci::tanpa(topeng_luar_, sinyal), SIGCONT);
        static_cast<void>(sinyal_rinci::dengan_topeng(topeng, [&] { return std::raise(sinyal); }));
        static_cast<void>(::sigaction(sinyal, &catat, nullptr));
        const bool dilanjutkan = sinyal_rinci::henti_atau_lanjut == SIGCONT;
        const timespec tanpa_menunggu{};
        static_cast<void>(::pselect(0, nullptr, nullptr, nullptr, &tanpa_menunggu, &topeng_tunggu_));
        return dilanjutkan;
    }

private:
    static std::size_t indeks(int sinyal) {
        return static_cast<std::size_t>(std::find(std::begin(sinyal_ditangkap), std::end(sinyal_ditangkap), sinyal) -
                                        std::begin(sinyal_ditangkap));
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

    struct sigaction semula_[std::size(sinyal_ditangkap)]{};
    sigset_t topeng_semula_{};
    // The mask outside its waits, and the one inside them: the mask found,
    // less CONT.
    sigset_t topeng_luar_{};
    sigset_t topeng_tunggu_{};
    int keluar_ = STDOUT_FILENO;
};

}  // namespace konsol::platform

#endif
