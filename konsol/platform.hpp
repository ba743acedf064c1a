// Raw reads and writes on the standard streams, for each operating system.
#pragma once

#include <cstddef>

#ifdef _WIN32
#include <io.h>
#else
#include <cerrno>
#include <csignal>
#include <sys/select.h>
#include <unistd.h>
#endif

namespace konsol::platform {

#ifdef _WIN32

// The standard handles stay in text mode, so the C runtime turns a line end
// into CR LF on the way out and back on the way in, as the console expects.
// One call never moves more than an unsigned int can count. Where size_t
// is no wider than unsigned (32-bit Windows), there is nothing to narrow.
template <class Ukuran>
unsigned paling_banyak(Ukuran banyak) {
    constexpr unsigned batas = 1U << 30;
    if constexpr (sizeof(Ukuran) > sizeof(unsigned)) {
        return banyak < batas ? static_cast<unsigned>(banyak) : batas;
    } else {
        return banyak < batas ? banyak : batas;
    }
}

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

// Waits until `fd` can be read, or with `tulis` written, letting in only the
// signals that `topeng` leaves unblocked, and only while it waits: what
// pselect returns. select, not poll, because macOS's poll cannot wait on a
// terminal and would spin.
inline int tunggu_fd(int fd, bool tulis, const sigset_t* topeng) {
    fd_set siap;
    FD_ZERO(&siap);
    FD_SET(fd, &siap);
    return ::pselect(fd + 1, tulis ? nullptr : &siap, tulis ? &siap : nullptr, nullptr, nullptr, topeng);
}

// False when even waiting fails; a stream that has ended or broken counts
// as ready, and the read or write that follows says so.
inline bool tunggu_siap(int fd, bool tulis) {
    for (;;) {
        const int hasil = tunggu_fd(fd, tulis, nullptr);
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
        if (hasil == 0) {
            return false;
        }
        if (errno != EINTR && (!belum_siap(errno) || !tunggu_siap(STDOUT_FILENO, true))) {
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
