/*
 * Reads and builds ZIP archives through libzip. A reader keeps one archive open for its whole
 * life, over a file or over bytes it owns, and makes its libzip calls under a mutex, since two
 * threads may not use one archive handle at once. A writer only collects entries; finish then
 * builds the archive in a memory source and copies it out.
 */
#include "core/Zip.h"

#include "core/Error.h"
#include "core/ZipDirectory.h"

#include <QFile>
#include <QScopeGuard>

#include <zip.h>

#include <algorithm>

namespace kv {

namespace {

// The lock is let go after each block, so that a film does not hold up a script.
constexpr qsizetype kBlockSize = 256 << 10;
constexpr zip_uint32_t kDeflateLevel = 6; // the library would choose the slowest
constexpr zip_uint32_t kFileMode = 0100644;
constexpr zip_uint32_t kFolderMode = 040755;

[[noreturn]] void fail(const QString& what, zip_error_t* error) {
    throw Error(u"%1（%2）"_s.arg(what, QString::fromUtf8(zip_error_strerror(error))),
                Error::Kind::Io);
}

// Takes over the source.
zip_t* open(zip_source_t* source, int flags) {
    if (!source)
        throw std::bad_alloc();
    zip_error_t error;
    zip_error_init(&error);
    const auto release = qScopeGuard([&] { zip_error_fini(&error); });
    zip_t* archive = zip_open_from_source(source, flags, &error);
    if (!archive) {
        // libzip takes the source over only when opening succeeds, so after a failure it is still
        // to be freed here.
        zip_source_free(source);
        fail(u"ZIP書庫を開けません"_s, &error);
    }
    return archive;
}

// The bytes are not copied, so they must outlive the archive. Even an empty QByteArray has a
// terminating null, so the one byte asked for is there.
zip_source_t* sourceOver(const QByteArray& bytes) {
    // An empty source would open as a new archive; one stray byte is refused as it should be.
    return zip_source_buffer_create(bytes.constData(), std::max<qsizetype>(bytes.size(), 1), 0,
                                    nullptr);
}

zip_source_t* sourceOver(const QString& path) {
    // An empty file would open as a new archive too, so it is refused here with its own message.
    if (QFile file(path); !file.open(QIODevice::ReadOnly) || file.size() == 0)
        throw Error(
            u"%1: %2"_s.arg(path, file.isOpen() ? u"ファイルが空です"_s : file.errorString()),
            Error::Kind::Io);
    return zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, nullptr);
}

QByteArray contentsOf(zip_source_t* source) {
    zip_stat_t stat;
    // The library writes nothing for an archive without entries: that is its end record alone.
    if (zip_source_stat(source, &stat) != 0 || stat.size == 0 || zip_source_open(source) != 0)
        return "PK\5\6" + QByteArray(18, 0);
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    return bytes;
}

} // namespace

ZipReader::ZipReader(const QString& path)
    : archive_(open(sourceOver(path), ZIP_RDONLY), zip_discard) {}

// bytes_ is declared before archive_, so it is filled before the source points into it and
// destroyed after the archive is gone.
ZipReader::ZipReader(QByteArray bytes)
    : bytes_(std::move(bytes)), archive_(open(sourceOver(bytes_), ZIP_RDONLY), zip_discard) {}

QStringList ZipReader::names() const {
    const std::scoped_lock lock(mutex_);
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive_.get(), 0); ++i)
        names += QString::fromUtf8(zip_get_name(archive_.get(), i, 0));
    return names;
}

bool ZipReader::has(const QString& name) const {
    const std::scoped_lock lock(mutex_);
    return zip_name_locate(archive_.get(), name.toUtf8().constData(), 0) >= 0;
}

QByteArray ZipReader::read(const QString& name, qsizetype limit) const {
    const QString message = unreadableZipEntry(name);
    std::unique_lock lock(mutex_);
    zip_file_t* file = zip_fopen(archive_.get(), name.toUtf8().constData(), 0);
    if (!file)
        fail(message, zip_get_error(archive_.get()));
    // Appending can throw while the lock is let go, yet closing touches the shared archive, so the
    // lock is taken again first. Declared after the lock, this guard runs before the lock is
    // released.
    const auto close = qScopeGuard([&] {
        if (!lock)
            lock.lock();
        zip_fclose(file);
    });
    // The size that the entry claims is not trusted.
    QByteArray bytes;
    const auto block = std::make_unique_for_overwrite<char[]>(kBlockSize);
    while (const zip_int64_t count = zip_fread(file, block.get(), kBlockSize)) {
        if (count < 0)
            fail(message, zip_file_get_error(file));
        // With a limit of 300 KiB, a full first block of 256 KiB leaves 44 KiB: a second count of
        // 44 KiB passes, one byte more fails.
        if (count > limit - bytes.size())
            throw Error(message + u"（大きすぎます）"_s, Error::Kind::Io);
        lock.unlock();
        bytes.append(block.get(), count);
        lock.lock();
    }
    bytes.squeeze();
    return bytes;
}

void ZipWriter::add(const QString& name, QByteArray bytes) {
    entries_.emplace_back(name.toUtf8(), std::move(bytes));
}

QByteArray ZipWriter::finish() const {
    zip_source_t* output = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    std::unique_ptr<zip, void (*)(zip*)> archive(open(output, ZIP_TRUNCATE), zip_discard);
    // Closing the archive gives up its hold on the output, so a second hold is taken for reading
    // the result afterwards.
    zip_source_keep(output);
    const auto release = qScopeGuard([&] { zip_source_free(output); });
    const auto check = [&](bool succeeded) {
        if (!succeeded)
            fail(u"ZIP書庫を作れません"_s, zip_get_error(archive.get()));
    };
    for (const auto& [name, bytes] : entries_) {
        // The source points into entries_ and is read only at zip_close, so no entry may change
        // before then.
        zip_source_t* source = zip_source_buffer(archive.get(), bytes.constData(), bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive.get(), name.constData(), source,
                                               ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0)
            zip_source_free(source);
        check(index >= 0);
        zip_set_file_compression(archive.get(), index,
                                 bytes.isEmpty() ? ZIP_CM_STORE : ZIP_CM_DEFLATE, kDeflateLevel);
        // The Unix mode fills the upper half of the attributes: 0100644 is 0x81a4, so a file gets
        // 0x81a40000.
        zip_file_set_external_attributes(archive.get(), index, 0, ZIP_OPSYS_UNIX,
                                         (name.endsWith('/') ? kFolderMode : kFileMode) << 16);
        if (modified_.isValid())
            zip_file_set_mtime(archive.get(), index, modified_.toSecsSinceEpoch(), 0);
    }
    // Compressing and writing happen here. On failure the archive stays open, so its error can
    // still be read and the pointer discards it.
    check(zip_close(archive.get()) == 0);
    std::ignore = archive.release(); // closing has freed it
    return contentsOf(output);
}

} // namespace kv
