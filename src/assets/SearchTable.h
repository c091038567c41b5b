#pragma once

// Scripts name files by base name, never by folder. This maps each base name of the game to its
// extensions, and each of those to a path that the gateway can load.

#include "assets/RunFacts.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <optional>

namespace kv {

struct Folders;
class Table;

// Extensions separated by "|". One that ends in "_" is the enciphered form.
inline constexpr QStringView EXT_LOADER = u"png_|jpg_|jpeg_|swf_|png|jpg|jpeg|swf";
inline constexpr QStringView EXT_URLLOADER = u"kv_|kv|txt_|txt";
inline constexpr QStringView EXT_SNDLOADER = u"mp3_|mp3|m4a|oggo_|oggo|ogg_|ogg";
inline constexpr QStringView EXT_MOVLOADER = u"f4v_|flv_|f4v|flv|mp4|mov|3gp|3g2";

// No list at all filters nothing; an empty one matches nothing.
using ExtList = std::optional<QStringView>;

bool isInList(QStringView ext, QStringView exts);

// The base name ends at the first dot of a path's last component; the extension is all the rest.
QString getFn(const QString& path);
QString getExt(const QString& path);

class SearchTable {
public:
    SearchTable(const RunFacts& facts, const Folders& folders) : facts_(facts), folders_(folders) {}

    // Starts afresh with the files that lie directly in `dirs`.
    void setSearchPath(const QStringList& dirs, const QString& workPath);
    // Starts afresh with a path file's table.
    void replaceSearchPath(const Table& table);
    // Adds a file, in place of any with that name and extension.
    void add(const QString& fn, const QString& ext, const QString& path);

    // Fails with a raised text when the name leads to no file, or to several.
    QString searchPath(const QString& name, ExtList exts = {}) const;
    // The base names in which `pattern` finds a match, and which have `ext`, plain or enciphered.
    QStringList matchPath(const QString& pattern, const QString& ext = {}) const;
    // Whether the name leads to a high-density variant.
    bool chkRetina(const QString& name) const;

private:
    using Entry = QMap<QString, QString>; // extension to path

    void scan(const QString& folderUrl);
    QString userVariant(const QString& fn, ExtList exts) const;
    QString searchPath_appstorage(const QString& name) const;

    const RunFacts& facts_;
    const Folders& folders_;
    QMap<QString, Entry> hPathFn2Exts;
    QSet<QString> hPathFn2Retina;
};

} // namespace kv
