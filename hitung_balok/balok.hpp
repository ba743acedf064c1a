// One rectangular box (cuboid) and its surface area and volume.
#pragma once

#include <cstdint>

class balok {
public:
    void set_panjang(std::int32_t nilai) { panjang = nilai; }
    [[nodiscard]] std::int32_t get_panjang() const { return panjang; }
    void set_lebar(std::int32_t nilai) { lebar = nilai; }
    [[nodiscard]] std::int32_t get_lebar() const { return lebar; }
    void set_tinggi(std::int32_t nilai) { tinggi = nilai; }
    [[nodiscard]] std::int32_t get_tinggi() const { return tinggi; }

    // Both results wrap modulo 2^32 like the edges' own 32-bit type would;
    // the work is done unsigned because signed overflow is undefined.
    [[nodiscard]] std::int32_t hitung_luas_balok() const {
        const std::uint32_t p = tanpa_tanda(panjang);
        const std::uint32_t l = tanpa_tanda(lebar);
        const std::uint32_t t = tanpa_tanda(tinggi);
        return dengan_tanda(2U * (p * l + p * t + l * t));
    }

    [[nodiscard]] std::int32_t hitung_volume_balok() const {
        return dengan_tanda(tanpa_tanda(panjang) * tanpa_tanda(lebar) * tanpa_tanda(tinggi));
    }

private:
    static std::uint32_t tanpa_tanda(std::int32_t nilai) { return static_cast<std::uint32_t>(nilai); }
    static std::int32_t dengan_tanda(std::uint32_t pola) { return static_cast<std::int32_t>(pola); }

    std::int32_t panjang;
    std::int32_t lebar;
    std::int32_t tinggi;
};
