#include "assets/CriptRC4.h"

#include <numeric>
#include <span>

namespace kv {

namespace {

// Swapping by exclusive-or zeroes an entry swapped with itself. Shipped games and players'
// bookmarks are enciphered that way, so this must not become std::swap.
void exchange(std::uint8_t& a, std::uint8_t& b) {
    a ^= b;
    b ^= a;
    a ^= b;
}

} // namespace

CriptRC4::CriptRC4(QStringView key) {
    std::iota(keyCodes.begin(), keyCodes.end(), 0);
    for (unsigned i = 0, j = 0; i <= KEYLENGTH; ++i) {
        j = (j + keyCodes[i] + (key.isEmpty() ? 0 : key[i % key.size()].unicode())) & KEYLENGTH;
        exchange(keyCodes[i], keyCodes[j]);
    }
}

QByteArray CriptRC4::cript(QByteArray data, std::uint32_t n) const {
    auto state = keyCodes;
    unsigned i = 0, j = 0;
    for (char& byte : std::span(data.data(), n == 0 || n > data.size() ? data.size() : n)) {
        i = (i + 1) & KEYLENGTH;
        j = (j + state[i]) & KEYLENGTH;
        exchange(state[i], state[j]);
        byte = char(byte ^ state[(state[i] + state[j]) & KEYLENGTH]);
    }
    return data;
}

} // namespace kv
