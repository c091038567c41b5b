#pragma once

// Makes what a game's author would ship: enciphered files and packs.

#include "runtime/loop/Host.h"

#include <QColor>

#include <vector>

namespace kv {

// `bytes` with the first `length` enciphered under the host's key; all of them when it is 0.
QByteArray enciphered(const Host& host, const QByteArray& bytes, std::uint32_t length = 0);

struct PackedFile {
    QString name; // with its extension
    QByteArray bytes;
    std::uint32_t clen = 0;
    bool present = true; // otherwise only the catalogue has it
};

QByteArray makePack(const Host& host, const QByteArray& config,
                    const std::vector<PackedFile>& files);

// An archive as this engine writes one, of these entries in this order.
QByteArray zipOf(const std::vector<std::pair<QString, QByteArray>>& entries);

// A local header of a ZIP archive and the data after it, for archives that say what a careless or
// hostile tool would.
struct ZipRecord {
    QByteArray name;
    QByteArray data;        // as stored: deflated when `method` is 8
    std::uint32_t size = 0; // what it claims to inflate to
    std::uint32_t crc = 0;
    std::uint16_t method = 8;
};

// A true record of `bytes`, deflated, or stored when `method` is 0.
ZipRecord zipRecord(const QByteArray& name, const QByteArray& bytes, std::uint16_t method = 8);
QByteArray localEntry(const ZipRecord& record);
// A directory's listing of each record as found at its offset.
QByteArray zipListing(const std::vector<std::pair<ZipRecord, std::uint32_t>>& listed);
// An end record for `count` entries listed in `size` bytes at `offset`.
QByteArray zipEnd(std::uint16_t count, std::uint32_t size, std::uint32_t offset);
// The same with 64-bit fields, and the locator that finds such a record at `at`.
QByteArray zip64End(std::uint64_t count, std::uint64_t size, std::uint64_t offset);
QByteArray zip64Locator(std::uint64_t at);
// `body` and then a directory listing each record as found at its offset within the body.
QByteArray withDirectory(const QByteArray& body,
                         const std::vector<std::pair<ZipRecord, std::uint32_t>>& listed);

// A picture file of one colour.
QByteArray plainPicture(QSize size, QColor colour, const char* format = "png");

} // namespace kv
