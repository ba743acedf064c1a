#include "konsol/tombol.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Every prefix of a key is not yet the whole key; the key itself is.
TEST(Tombol, EveryKeyIsWholeAtItsLastByteAndNotBefore) {
    for (const std::string_view kunci : {
             std::string_view("x"),
             std::string_view("\r"),
             std::string_view("\x03"),
             std::string_view("\x7f"),              // Backspace
             std::string_view("\x1b[A"),            // an arrow
             std::string_view("\x1bOA"),            // the same in SS3 form
             std::string_view("\x1bOP"),            // F1
             std::string_view("\x1b[15~"),          // F5
             std::string_view("\x1b[1;5C"),         // Ctrl and an arrow
             std::string_view("\x1b[200~"),         // the start of a bracketed paste
             std::string_view("\x1b[M !!"),         // an X10 mouse report: a click at the top left
             std::string_view("\x1b[7$"),           // Shift+Home in rxvt
             std::string_view("\x1b[2@"),           // Ctrl+Shift+Insert in rxvt
             std::string_view("\x1b[<0;3;4M"),      // an SGR mouse report
             std::string_view("\x1bx"),             // Alt and x
             std::string_view("\x1b\xc3\xa9"),      // Alt and e acute
             std::string_view("\x1b\x1b[A"),        // Alt and an arrow, in some terminals
             std::string_view("\xc3\xa9"),          // e acute
             std::string_view("\xe2\x82\xac"),      // the euro sign
             std::string_view("\xf0\x9f\x98\x80"),  // an emoji
         }) {
        for (std::size_t panjang = 1; panjang < kunci.size(); ++panjang) {
            EXPECT_FALSE(konsol::tombol_utuh(kunci.substr(0, panjang)))
                << testing::PrintToString(kunci) << " " << panjang;
        }
        EXPECT_TRUE(konsol::tombol_utuh(kunci)) << testing::PrintToString(kunci);
    }
}

// A lone ESC waits for more; a stray continuation byte, or a control
// character inside a CSI sequence, ends the key where it stands.
TEST(Tombol, ALoneEscWaitsAndMalformedBytesEndTheKey) {
    EXPECT_FALSE(konsol::tombol_utuh(""));
    EXPECT_FALSE(konsol::tombol_utuh("\x1b"));
    EXPECT_TRUE(konsol::tombol_utuh("\x1b[\x03"));
}

// How many bytes a key that starts with each byte at the edges of UTF-8's
// lead bytes takes: a byte that starts no character is a key of its own.
TEST(Tombol, UtfEightLeadBytesAtTheirEdges) {
    struct kasus {
        unsigned char awal;
        std::size_t panjang;
    };
    for (const kasus k : {kasus{0x7F, 1},
                          kasus{0x80, 1},
                          kasus{0xBF, 1},
                          kasus{0xC0, 1},
                          kasus{0xC1, 1},
                          kasus{0xC2, 2},
                          kasus{0xDF, 2},
                          kasus{0xE0, 3},
                          kasus{0xEF, 3},
                          kasus{0xF0, 4},
                          kasus{0xF4, 4},
                          kasus{0xF5, 1},
                          kasus{0xF7, 1},
                          kasus{0xF8, 1},
                          kasus{0xFF, 1}}) {
        const char tombol[4] = {static_cast<char>(k.awal), '\x80', '\x80', '\x80'};
        for (std::size_t panjang = 1; panjang <= 4; ++panjang) {
            EXPECT_EQ(konsol::tombol_utuh({tombol, panjang}), panjang >= k.panjang)
                << std::hex << static_cast<int>(k.awal) << " " << panjang;
        }
    }
}

}  // namespace
