// The system calls a test sets itself up with. None of them is passed over:
// one that fails fails the test, naming the call and errno. In a child that
// is about to become the program, the failure goes to standard error, which
// every test expects empty, and the child ends.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace sistem_rinci {

template <class Hasil>
Hasil periksa(Hasil hasil, const char* panggilan, const char* berkas, int baris) {
    if (hasil < 0) {
        const int galat = errno;
        ADD_FAILURE_AT(berkas, baris) << panggilan << ": " << std::strerror(galat);
    }
    return hasil;
}

// Names the call and errno on standard error, and ends the child.
[[noreturn]] inline void gagal_di_anak(const char* panggilan) {
    const char* const teks = std::strerror(errno);
    for (const std::string_view bagian :
         {std::string_view(panggilan), std::string_view(": "), std::string_view(teks), std::string_view("\n")}) {
        if (::write(STDERR_FILENO, bagian.data(), bagian.size()) < 0) {
            break;
        }
    }
    ::_exit(126);
}

template <class Hasil>
Hasil periksa_di_anak(Hasil hasil, const char* panggilan) {
    if (hasil < 0) {
        gagal_di_anak(panggilan);
    }
    return hasil;
}

}  // namespace sistem_rinci

// The call's result, after the test has been failed if it is below 0.
#define WAJIB(panggilan) sistem_rinci::periksa((panggilan), #panggilan, __FILE__, __LINE__)
// The same between fork and exec, where only the child would see a test failure.
#define WAJIB_DI_ANAK(panggilan) sistem_rinci::periksa_di_anak((panggilan), #panggilan)

// Writes all of `teks` to `fd`, which the test expects to take it.
inline void tulis_semua_ke(int fd, std::string_view teks) {
    while (!teks.empty()) {
        const ssize_t n = WAJIB(::write(fd, teks.data(), teks.size()));
        if (n <= 0) {
            return;
        }
        teks.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Closes every descriptor above standard error, so the program inherits
// none of the test's. macOS has no closefrom.
inline void tutup_selain_standar() {
#ifdef __APPLE__
    for (int fd = STDERR_FILENO + 1, akhir = ::getdtablesize(); fd < akhir; ++fd) {
        ::close(fd);
    }
#else
    ::closefrom(STDERR_FILENO + 1);
#endif
}
