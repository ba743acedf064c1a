// The character classes every reader uses: fixed sets, whatever the locale.
#pragma once

namespace konsol {

// The white space the readers skip: exactly these six.
[[nodiscard]] constexpr bool adalah_spasi(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

[[nodiscard]] constexpr bool adalah_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace konsol
