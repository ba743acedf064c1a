// The signals the pause catches while it holds the terminal, so that none of
// them can end or stop the program with the terminal still changed.
#pragma once

#ifndef _WIN32

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <ctime>
#include <iterator>
#include <string_view>
#include <sys/select.h>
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

// What came since the catcher last looked. The handler runs only inside the
// catcher's waits, and these are read only between them.
inline volatile std::sig_atomic_t pengakhir = 0;
inline volatile std::sig_atomic_t penghenti = 0;
inline volatile std::sig_atomic_t lanjut = 0;

// Of a stop and a continue, the later cancels the earlier, as the kernel
// does with the pending ones.
inline void catat(int sinyal) {
    if (sinyal == SIGCONT) {
        lanjut = 1;
        penghenti = 0;
    } else if (sinyal_penghenti(sinyal)) {
        penghenti = sinyal;
        lanjut = 0;
    } else {
        pengakhir = sinyal;
    }
}

}  // namespace sinyal_rinci

// For its lifetime the signals above are caught, and blocked everywhere but
// inside its waits, so none can arrive between two steps. A signal that was
// ignored when the program started stays ignored, and one that was blocked
// stays blocked, but for CONT: the kernel continues a stopped program
// whatever its disposition, so the catcher always hears of it. Afterwards
// the dispositions and the mask are as they were; a signal that came in the
// meantime is delivered then.
class penangkap_sinyal {
public:
    penangkap_sinyal() {
        sinyal_rinci::pengakhir = 0;
        sinyal_rinci::penghenti = 0;
        sinyal_rinci::lanjut = 0;
        struct sigaction catat {};
        catat.sa_handler = sinyal_rinci::catat;
        sigemptyset(&catat.sa_mask);
        sigset_t ditangkap;
        sigemptyset(&ditangkap);
        for (std::size_t i = 0; i < std::size(sinyal_ditangkap); ++i) {
            static_cast<void>(::sigaction(sinyal_ditangkap[i], nullptr, &semula_[i]));
            if (ditangkap_di(i)) {
                sigaddset(&ditangkap, sinyal_ditangkap[i]);
            }
        }
        // Blocked before the handler is in place, so no signal can be noted
        // outside the wait that is meant to see it.
        static_cast<void>(::sigprocmask(SIG_BLOCK, &ditangkap, &topeng_semula_));
        topeng_tunggu_ = topeng_semula_;
        sigdelset(&topeng_tunggu_, SIGCONT);
        for (std::size_t i = 0; i < std::size(sinyal_ditangkap); ++i) {
            if (ditangkap_di(i)) {
                static_cast<void>(::sigaction(sinyal_ditangkap[i], &catat, nullptr));
            }
        }
    }

    ~penangkap_sinyal() {
        for (std::size_t i = 0; i < std::size(sinyal_ditangkap); ++i) {
            if (ditangkap_di(i)) {
                static_cast<void>(::sigaction(sinyal_ditangkap[i], &semula_[i], nullptr));
            }
        }
        static_cast<void>(::sigprocmask(SIG_SETMASK, &topeng_semula_, nullptr));
    }

    penangkap_sinyal(const penangkap_sinyal&) = delete;
    penangkap_sinyal& operator=(const penangkap_sinyal&) = delete;

    // Waits until `fd` can be read (or, with `tulis`, written): 0 then,
    // otherwise the signal that came, taken: one that ends the program
    // first, then a stop, then SIGCONT. A signal noted before the wait is
    // taken without waiting.
    [[nodiscard]] int tunggu(int fd, bool tulis) const {
        for (;;) {
            if (const int sinyal = ambil(); sinyal != 0) {
                return sinyal;
            }
            const int hasil = tunggu_fd(fd, tulis, &topeng_tunggu_);
            // A signal that came with the readiness still comes first.
            if (hasil > 0 || (hasil < 0 && errno != EINTR)) {
                return ambil();
            }
        }
    }

    // Writes `teks` to standard output: 0 once it is out (or the output has
    // failed and it is dropped), otherwise the signal that came first. It
    // waits for room before each write instead of in it, as
    // `tulis_sekali` does, because the signals are blocked outside the
    // wait: a program whose output is stuck can still be ended.
    [[nodiscard]] int tulis(std::string_view teks) const {
        while (!teks.empty()) {
            if (const int sinyal = tunggu(STDOUT_FILENO, true); sinyal != 0) {
                return sinyal;
            }
            const ssize_t hasil = ::write(STDOUT_FILENO, teks.data(), teks.size());
            if (hasil > 0) {
                teks.remove_prefix(static_cast<std::size_t>(hasil));
            } else if (hasil == 0 || (errno != EINTR && !belum_siap(errno))) {
                return 0;
            }
        }
        return 0;
    }

    // Lets the stop signal `sinyal` do what it did before the catcher,
    // which stops the program, and tells whether the program was continued
    // since. It was not when the kernel discarded the stop, as it does in an
    // orphaned process group (one its terminal started itself), or when the
    // signal was ignored. CONT stays blocked meanwhile, so a continue waits
    // pending; it and whatever else came while the program was stopped are
    // then noted, for the next wait to take.
    [[nodiscard]] bool biarkan_berhenti(int sinyal) const {
        struct sigaction catat {};
        static_cast<void>(::sigaction(sinyal, &semula_[indeks(sinyal)], &catat));
        sigset_t hanya;
        sigemptyset(&hanya);
        sigaddset(&hanya, sinyal);
        static_cast<void>(::sigprocmask(SIG_UNBLOCK, &hanya, nullptr));
        static_cast<void>(std::raise(sinyal));
        static_cast<void>(::sigprocmask(SIG_BLOCK, &hanya, nullptr));
        static_cast<void>(::sigaction(sinyal, &catat, nullptr));

        sigset_t tertunda;
        sigemptyset(&tertunda);
        static_cast<void>(::sigpending(&tertunda));
        const bool dilanjutkan = sigismember(&tertunda, SIGCONT) == 1;
        const timespec tanpa_menunggu{};
        static_cast<void>(::pselect(0, nullptr, nullptr, nullptr, &tanpa_menunggu, &topeng_tunggu_));
        return dilanjutkan;
    }

private:
    static std::size_t indeks(int sinyal) {
        std::size_t i = 0;
        while (sinyal_ditangkap[i] != sinyal) {
            ++i;
        }
        return i;
    }

    [[nodiscard]] bool ditangkap_di(std::size_t i) const {
        return sinyal_ditangkap[i] == SIGCONT || semula_[i].sa_handler != SIG_IGN;
    }

    [[nodiscard]] static int ambil() {
        int sinyal = 0;
        if (sinyal_rinci::pengakhir != 0) {
            sinyal = sinyal_rinci::pengakhir;
            sinyal_rinci::pengakhir = 0;
        } else if (sinyal_rinci::penghenti != 0) {
            sinyal = sinyal_rinci::penghenti;
            sinyal_rinci::penghenti = 0;
        } else if (sinyal_rinci::lanjut != 0) {
            sinyal = SIGCONT;
            sinyal_rinci::lanjut = 0;
        }
        return sinyal;
    }

    struct sigaction semula_[std::size(sinyal_ditangkap)]{};
    sigset_t topeng_semula_{};
    // The mask the waits let signals in with: the one found, less CONT.
    sigset_t topeng_tunggu_{};
};

}  // namespace konsol::platform

#endif
