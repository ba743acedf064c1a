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
    EXPECT_TRUE(konsol::tombol_utuh("\x80"));
    EXPECT_TRUE(konsol::tombol_utuh("\xff"));
    EXPECT_TRUE(konsol::tombol_utuh("\x1b[\x03"));
}

}  // namespace
