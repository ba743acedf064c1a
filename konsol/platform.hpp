// Raw reads and writes on the standard streams, for each operating system.
#pragma once

#include <cstddef>

#ifdef _WIN32
#include <io.h>
#else
#include <cerrno>
#include <csignal>
#include <ctime>
#include <unistd.h>
#include <sys/select.h>
#ifndef __APPLE__
#include <poll.h>
#endif
#endif

namespace konsol::platform {

#ifdef _WIN32

// The standard handles stay in text mode, so the C runtime turns a line end
// into CR LF on the way out and back on the way in, as the console expects.
// One call never moves more than 1 GiB, which an unsigned int can count.
inline unsigned paling_banyak(std::size_t banyak) { return banyak >= 1U << 30 ? 1U << 30 : banyak & 0x3FFF'FFFFU; }

inline std::ptrdiff_t baca_mentah(char* tujuan, std::size_t banyak) { return _read(0, tujuan, paling_banyak(banyak)); }

inline bool tulis_sekali(const char* data, std::size_t banyak, std::size_t& tertulis) {
    const int hasil = _write(1, data, paling_banyak(banyak));
    if (hasil <= 0) {
        return false;
    }
    tertulis = static_cast<std::size_t>(hasil);
    return true;
}

inline void siapkan_proses() {}

#else

// A stream someone else left non-blocking has simply no data, or no room,
// yet. Its flags belong to the open file, which other processes share, so
// they are never changed: the program waits for the stream instead.
inline bool belum_siap(int galat) {
#if EAGAIN == EWOULDBLOCK
    return galat == EAGAIN;
#else
    return galat == EAGAIN || galat == EWOULDBLOCK;
#endif
}

// Waits at most `milidetik` (-1: as long as it takes) until `fd` can be
// read, or with `tulis` written, or `lain` read, letting in only the signals
// that `topeng` leaves unblocked, and only while it waits. A descriptor below
// 0 is passed over. Returns -1 when the wait fails (EINTR: a signal came),
// else 1 if `fd` is ready, plus 2 if `lain` is: 0 when the time ran out.
// macOS's poll cannot wait on a terminal, and Linux's fails once the
// descriptor limit is below the descriptors it is given; select does
// neither, but cannot see a descriptor at or past FD_SETSIZE, which Linux
// hands to ppoll instead and macOS never has (`bisa_ditunggu`).
inline int tunggu_fd(int fd, bool tulis, int milidetik, const sigset_t* topeng, int lain = -1) {
    timespec batas{milidetik / 1000, static_cast<long>(milidetik % 1000) * 1000000};
    timespec* const sampai = milidetik < 0 ? nullptr : &batas;
#ifndef __APPLE__
    if (fd >= FD_SETSIZE || lain >= FD_SETSIZE) {
        pollfd siap[2] = {{fd, static_cast<short>(tulis ? POLLOUT : POLLIN), 0}, {lain, POLLIN, 0}};
        const int hasil = ::ppoll(siap, 2, sampai, topeng);
        return hasil <= 0 ? hasil : (siap[0].revents != 0 ? 1 : 0) | (siap[1].revents != 0 ? 2 : 0);
    }
#endif
    fd_set dibaca;
    fd_set ditulis;
    FD_ZERO(&dibaca);
    FD_ZERO(&ditulis);
    if (fd >= 0) {
        FD_SET(fd, tulis ? &ditulis : &dibaca);
    }
    if (lain >= 0) {
        FD_SET(lain, &dibaca);
    }
    const int hasil = ::pselect((fd > lain ? fd : lain) + 1, &dibaca, &ditulis, nullptr, sampai, topeng);
    return hasil <= 0 ? hasil
                      : (fd >= 0 && FD_ISSET(fd, tulis ? &ditulis : &dibaca) ? 1 : 0) |
                            (lain >= 0 && FD_ISSET(lain, &dibaca) ? 2 : 0);
}

[[nodiscard]] inline bool bisa_ditunggu(int fd) {
#ifdef __APPLE__
    return fd >= 0 && fd < FD_SETSIZE;
#else
    return fd >= 0;
#endif
}

// False when even waiting fails; a stream that has ended or broken counts
// as ready, and the read or write that follows says so.
inline bool tunggu_siap(int fd, bool tulis) {
    for (;;) {
        const int hasil = tunggu_fd(fd, tulis, -1, nullptr);
        if (hasil > 0) {
            return true;
        }
        if (hasil < 0 && errno != EINTR) {
            return false;
        }
    }
}

inline std::ptrdiff_t baca_mentah(char* tujuan, std::size_t banyak) {
    for (;;) {
        const ssize_t hasil = ::read(STDIN_FILENO, tujuan, banyak);
        if (hasil >= 0) {
            return hasil;
        }
        if (errno != EINTR && (!belum_siap(errno) || !tunggu_siap(STDIN_FILENO, false))) {
            return -1;
        }
    }
}

inline bool tulis_sekali(const char* data, std::size_t banyak, std::size_t& tertulis) {
    for (;;) {
        const ssize_t hasil = ::write(STDOUT_FILENO, data, banyak);
        if (hasil > 0) {
            tertulis = static_cast<std::size_t>(hasil);
            return true;
        }
        if (hasil == 0 || (errno != EINTR && (!belum_siap(errno) || !tunggu_siap(STDOUT_FILENO, true)))) {
            return false;
        }
    }
}

// A reader that went away must not kill the program: the write fails, the
// output is dropped, and the run still ends with status 0.
inline void siapkan_proses() { static_cast<void>(std::signal(SIGPIPE, SIG_IGN)); }

#endif

inline void tulis_semua(const char* data, std::size_t banyak) {
    while (banyak > 0) {
        std::size_t tertulis = 0;
        if (!tulis_sekali(data, banyak, tertulis)) {
            return;
        }
        data += tertulis;
        banyak -= tertulis;
    }
}

}  // namespace konsol::platform
