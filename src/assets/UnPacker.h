#pragma once

// A whole game in one ZIP archive: the configuration in the clear, an enciphered catalogue, and the
// files, named by number and enciphered in their leading bytes.

#include "assets/Config.h"
#include "assets/CriptRC4.h"

#include <QHash>

#include <functional>
#include <memory>

namespace kv {

class SearchTable;
class ZipReader;

class UnPacker {
public:
    // `path` is how the configuration and messages name the archive.
    UnPacker(QString path, const QString& nativePath, const CriptRC4& cipher);

    const QString& path() const { return path_; }
    Config loadConfig() const;
    // Adds the catalogue's files under "pack:/" paths, in place of loose files of the same names.
    void setSearchPath(SearchTable& table);
    // What reads and deciphers an entry. It may run on any thread, and may outlive this object.
    std::function<QByteArray()> reader(const QString& packPath) const;

private:
    struct Record {
        std::int32_t idx;
        std::uint32_t clen;
    };

    [[noreturn]] void fail(const QString& reason) const;

    QString path_;
    CriptRC4 cipher_;
    std::shared_ptr<const ZipReader> archive_;
    QHash<std::int32_t, QString> hCode2Entry;
    QHash<QString, Record> hFn2Info;
};

} // namespace kv
