/*
 * Wraps bytes in memory, or a file on disk, as a size with a function that reads from any offset.
 * Each function owns what it reads from.
 */
#include "assets/ByteSources.h"

#include "core/Error.h"

#include <QFile>

#include <unistd.h>

namespace kv {

ByteSource sourceOverBytes(const QByteArray& bytes) {
    return {bytes.size(), [bytes](qint64 offset, std::span<char> out) {
                // The last read may be short: 10 bytes read from offset 8 into a buffer of 4 give
                // 2. The offset must not exceed the size.
                const qint64 count = std::min<qint64>(std::ssize(out), bytes.size() - offset);
                std::copy_n(bytes.constData() + offset, count, out.data());
                return count;
            }};
}

ByteSource sourceOverFile(const QString& path, const CriptRC4& cipher, std::uint32_t enciphered) {
    const auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw Error(file->errorString(), Error::Kind::Io);
    // When `enciphered` is 0 the head is empty and all reads go to the file, whereas 0 means
    // everything to CriptRC4::cript.
    const ByteSource head =
        sourceOverBytes(cipher.cript(file->read(std::min<qint64>(enciphered, file->size()))));
    return {
        file->size(),
        [file, head, descriptor = file->handle()](qint64 offset, std::span<char> out) -> qint64 {
            // A read that starts in the head stops at its end, so the caller must ask again for
            // the rest. Capturing `file` keeps the descriptor open for pread.
            return offset < head.size ? head.read(offset, out)
                                      : ::pread(descriptor, out.data(), out.size(), offset);
        }};
}

} // namespace kv
