// Buffered standard output, flushed at every line end.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "konsol/platform.hpp"

namespace konsol {

// A finished line is on screen at once; a prompt waits in the buffer until
// the read that follows it flushes it. The bytes go to standard output, or to
// whatever `penyalur` a caller hands in, which lets a whole dialogue run
// in-process.
class keluaran {
public:
    using penyalur = void (*)(void* konteks, const char* data, std::size_t banyak);

    static constexpr std::size_t ukuran_penyangga = 1024;

    keluaran() = default;
    keluaran(penyalur salur, void* konteks) : salur_{salur}, konteks_{konteks} {}

    keluaran(const keluaran&) = delete;
    keluaran& operator=(const keluaran&) = delete;

    void tulis(std::string_view teks) {
        if (teks.size() > sizeof penyangga_ - terisi_) {
            siram();
        }
        if (teks.size() > sizeof penyangga_) {
            salur_(konteks_, teks.data(), teks.size());
            return;
        }
        std::memcpy(penyangga_ + terisi_, teks.data(), teks.size());
        terisi_ += teks.size();
        if (teks.find('\n') != std::string_view::npos) {
            siram();
        }
    }

    void siram() {
        salur_(konteks_, penyangga_, terisi_);
        terisi_ = 0;
    }

private:
    static void ke_keluaran_standar(void* /*konteks*/, const char* data, std::size_t banyak) {
        platform::tulis_semua(data, banyak);
    }

    penyalur salur_ = ke_keluaran_standar;
    void* konteks_ = nullptr;
    std::size_t terisi_ = 0;
    // Only the first `terisi_` bytes are ever read, so the buffer is left
    // uninitialised: a run touches no more of it than it writes.
    char penyangga_[ukuran_penyangga];
};

}  // namespace konsol
