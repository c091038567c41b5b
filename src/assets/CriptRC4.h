#pragma once

// The cipher of a game's files and of bookmarks. It keeps spoilers from the curious and no more:
// it is RC4 with a flawed exchange, and far into a file its key stream is mostly zero.

#include "core/Text.h"

#include <array>
#include <cstdint>

namespace kv {

class CriptRC4 {
public:
    explicit CriptRC4(QStringView key);

    // Enciphers, or deciphers, the first `n` bytes; all of them when `n` is 0.
    QByteArray cript(QByteArray data, std::uint32_t n = 0) const;

private:
    static constexpr unsigned KEYLENGTH = 255;

    std::array<std::uint8_t, KEYLENGTH + 1> keyCodes;
};

} // namespace kv
