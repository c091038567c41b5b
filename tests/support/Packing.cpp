/*
 * Builds archives in two ways. zipOf() and makePack() go through the engine's own ZipWriter, while
 * the record functions lay out ZIP headers byte by byte, so that a test can combine them freely
 * and state sizes, offsets or counts that do not match. For the second way, local entries are
 * joined into a body, and withDirectory() adds the listing and the end record; zip64End() and
 * zip64Locator() supply the 64-bit forms.
 */
#include "support/Packing.h"

#include "assets/CriptRC4.h"
#include "assets/SearchTable.h"
#include "core/Amf3.h"
#include "core/Zip.h"

#include <QBuffer>
#include <QtEndian>

#include <zlib.h>

namespace kv {

namespace {

// The type named at each call fixes the width of the field, whatever the type of the argument.
template <typename T>
void put(QByteArray& bytes, T value) {
    char field[sizeof(T)];
    qToLittleEndian(value, field);
    bytes.append(field, sizeof(T));
}

// From the version needed up to the lengths of name and extra field, which both headers share.
void putShared(QByteArray& bytes, const ZipRecord& record) {
    put<std::uint16_t>(bytes, 20);
    put<std::uint16_t>(bytes, 0);
    put<std::uint16_t>(bytes, record.method);
    // Time and date, two bytes each.
    put<std::uint32_t>(bytes, 0);
    put<std::uint32_t>(bytes, record.crc);
    // The stored length is measured from the data, but the inflated length after it and the
    // checksum are whatever the record claims.
    put<std::uint32_t>(bytes, std::uint32_t(record.data.size()));
    put<std::uint32_t>(bytes, record.size);
    put<std::uint16_t>(bytes, std::uint16_t(record.name.size()));
    put<std::uint16_t>(bytes, 0);
}

} // namespace

QByteArray zipOf(const std::vector<std::pair<QString, QByteArray>>& entries) {
    ZipWriter zip;
    for (const auto& [name, bytes] : entries)
        zip.add(name, bytes);
    return zip.finish();
}

// The checksum and the size are those of the bytes before deflation. Every method but 0 deflates,
// and is noted in the record as given.
ZipRecord zipRecord(const QByteArray& name, const QByteArray& bytes, std::uint16_t method) {
    const auto crc = std::uint32_t(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
    return {name, method ? compress(bytes, Compression::Deflate) : bytes,
            std::uint32_t(bytes.size()), crc, method};
}

// The header takes 30 bytes before the name, so an entry "a" with 5 bytes of data is 36 long, and
// one joined after it has its offset 36 further on.
QByteArray localEntry(const ZipRecord& record) {
    QByteArray bytes;
    put<std::uint32_t>(bytes, 0x04034b50);
    putShared(bytes, record);
    return bytes + record.name + record.data;
}

QByteArray zipListing(const std::vector<std::pair<ZipRecord, std::uint32_t>>& listed) {
    QByteArray directory;
    for (const auto& [record, offset] : listed) {
        put<std::uint32_t>(directory, 0x02014b50);
        put<std::uint16_t>(directory, 0x0314); // made on a Unix system
        putShared(directory, record);
        put<std::uint16_t>(directory, 0); // comment
        put<std::uint16_t>(directory, 0); // disk
        put<std::uint16_t>(directory, 0); // internal attributes
        // An ordinary file with mode 644; Unix modes sit in the upper half of this field.
        put<std::uint32_t>(directory, 0100644u << 16);
        put<std::uint32_t>(directory, offset);
        directory += record.name;
    }
    return directory;
}

QByteArray zipEnd(std::uint16_t count, std::uint32_t size, std::uint32_t offset) {
    QByteArray end;
    put<std::uint32_t>(end, 0x06054b50);
    put<std::uint32_t>(end, 0); // disks
    // The entries on this disk, then those in the whole archive.
    put<std::uint16_t>(end, count);
    put<std::uint16_t>(end, count);
    put<std::uint32_t>(end, size);
    put<std::uint32_t>(end, offset);
    put<std::uint16_t>(end, 0); // comment
    return end;
}

QByteArray zip64End(std::uint64_t count, std::uint64_t size, std::uint64_t offset) {
    QByteArray end;
    put<std::uint32_t>(end, 0x06064b50);
    // Two fields of 2 bytes, two of 4 and four of 8 make 44.
    put<std::uint64_t>(end, 44); // what follows this field
    // Version 4.5, the first with 64-bit fields, made on Unix.
    put<std::uint16_t>(end, 0x032d);
    put<std::uint16_t>(end, 45);
    put<std::uint32_t>(end, 0); // disks
    put<std::uint32_t>(end, 0);
    put<std::uint64_t>(end, count);
    put<std::uint64_t>(end, count);
    put<std::uint64_t>(end, size);
    put<std::uint64_t>(end, offset);
    return end;
}

QByteArray zip64Locator(std::uint64_t at) {
    QByteArray locator;
    put<std::uint32_t>(locator, 0x07064b50);
    put<std::uint32_t>(locator, 0); // disk
    // The offset of the 64-bit end record from the start of the archive.
    put<std::uint64_t>(locator, at);
    put<std::uint32_t>(locator, 1); // disks
    return locator;
}

// The directory starts right where the body ends, so the body's size is its offset. The offsets in
// `listed` are taken as they are: two may be equal, or point at no entry.
QByteArray withDirectory(const QByteArray& body,
                         const std::vector<std::pair<ZipRecord, std::uint32_t>>& listed) {
    const QByteArray directory = zipListing(listed);
    return body + directory +
           zipEnd(std::uint16_t(listed.size()), std::uint32_t(directory.size()),
                  std::uint32_t(body.size()));
}

QByteArray enciphered(const Host& host, const QByteArray& bytes, std::uint32_t length) {
    // A new cipher for every call, so no state carries over from one file to the next.
    return CriptRC4(host.facts().assetKey).cript(bytes, length);
}

QByteArray makePack(const Host& host, const QByteArray& config,
                    const std::vector<PackedFile>& files) {
    ZipWriter zip;
    zip.add(u"config.kvprj"_s, config);
    List catalogue;
    for (const PackedFile& file : files) {
        // The index is both the entry's name in the archive and its place in the catalogue. A file
        // that is not present still uses one up: with the second of three absent, the archive has
        // "0" and "2", and the catalogue lists 0, 1 and 2.
        const std::size_t idx = catalogue.items.size();
        if (file.present)
            zip.add(QString::number(idx), enciphered(host, file.bytes, file.clen));
        catalogue.items.emplace_back(Table{{u"fn", getFn(file.name)},
                                           {u"ext", getExt(file.name)},
                                           {u"idx", idx},
                                           {u"clen", file.clen}});
    }
    // Comes after the loop, which fills the catalogue. Only its first 512 bytes are enciphered.
    zip.add(u"cf.dat"_s, enciphered(host, toAmf3(catalogue), 512));
    return zip.finish();
}

QByteArray plainPicture(QSize size, QColor colour, const char* format) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QBuffer buffer;
    image.save(&buffer, format);
    return buffer.data();
}

} // namespace kv
