#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstdio>

namespace kv {

// Bytes in memory, read and sought the way that the C decoders expect of a file.
class MemoryFile {
public:
    explicit MemoryFile(QByteArray bytes) : bytes_(std::move(bytes)) {}

    qint64 read(void* out, std::size_t wanted) {
        const auto count = qint64(std::min(wanted, std::size_t(bytes_.size() - position_)));
        std::copy_n(bytes_.constData() + position_, count, static_cast<char*>(out));
        position_ += count;
        return count;
    }

    // The new position, or -1.
    qint64 seek(qint64 offset, int whence) {
        const qint64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? position_ : bytes_.size();
        return offset < -base || offset > bytes_.size() - base ? -1 : position_ = base + offset;
    }

private:
    QByteArray bytes_;
    qint64 position_ = 0;
};

} // namespace kv
