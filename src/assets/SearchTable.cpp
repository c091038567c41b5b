/*
 * Turns the names used by scripts into paths. The table is filled by scanning folders, from a
 * ready-made table or by single calls of `add`, and keys are composed kana throughout, so lookups
 * normalise their names in the same way. `searchPath` decodes a name, lets web and storage
 * addresses go their own way, prefers the variant for the user's tail, and then narrows the entry
 * by extension until one file is left. Scanning also notes which names were given a high-density
 * file, which `chkRetina` later reports.
 */
#include "assets/SearchTable.h"

#include "assets/Locations.h"
#include "assets/ToNFC.h"
#include "core/Error.h"
#include "core/Table.h"

#include <QDirIterator>
#include <QRegularExpression>

namespace kv {

namespace {

struct NameParts {
    QString fn, ext;
};

// Walks back to the last separator, where blanks count as separators too, then skips leading dots.
// "img/a.b.c" gives "a" and "b.c", and ".x.txt" gives "x" and "txt".
NameParts split(const QString& path) {
    qsizetype start = path.size();
    while (start > 0 && !QStringView(u"\\/:¥ \t\r\n").contains(path[start - 1]))
        --start;
    while (start < path.size() && path[start] == u'.')
        ++start;
    const qsizetype dot = path.indexOf(u'.', start);
    if (dot < 0)
        return {path.sliced(start), {}};
    // When the first dot is also the last character, both parts come back empty, not just the
    // extension.
    if (dot == path.size() - 1)
        return {};
    return {path.sliced(start, dot - start), path.sliced(dot + 1)};
}

// As in ECMAScript, the characters that structure a URL stay escaped.
QString decodeURI(QString name) {
    if (!name.contains(u'%'))
        return name;
    static const QRegularExpression stray(u"%(?![0-9A-Fa-f]{2})"_s);
    // Matches only the percent sign, by looking ahead at the digits. Escaping that sign once more
    // makes "%2F" into "%252F", which decodes back to "%2F", while "%20" becomes a blank.
    static const QRegularExpression reserved(u"%(?=2[346BCFbcf]|3[ABDFabdf]|40)"_s);
    if (name.contains(stray))
        throw Raised(u"[searchPath] ファイル名【%1】のURLエスケープが不正です"_s.arg(name));
    return decodePercent(name.replace(reserved, u"%25"_s));
}

bool isClutter(const QString& fileName) {
    return fileName.endsWith(u".db") || fileName.endsWith(u".ini") ||
           fileName.endsWith(u".DS_Store", Qt::CaseInsensitive) || fileName == u"Icon\r";
}

QString folderUrl(const QString& dir, const QString& workPath) {
    if (dir.startsWith(u"app:"))
        return dir;
    if (dir.startsWith(u'/'))
        return u"file://"_s + escapePath(dir);
    const QString base = workPath.startsWith(u'/') ? folderUrl(workPath, {}) : workPath;
    return base + (base.endsWith(u'/') ? u""_s : u"/"_s) + escapePath(dir);
}

QString shown(ExtList exts) {
    return exts ? exts->toString() : u"null"_s;
}

} // namespace

bool isInList(QStringView ext, QStringView exts) {
    for (const QStringView listed : exts.tokenize(u'|'))
        if (listed == ext)
            return true;
    return false;
}

QString getFn(const QString& path) {
    return split(path).fn;
}

QString getExt(const QString& path) {
    return split(path).ext;
}

void SearchTable::setSearchPath(const QStringList& dirs, const QString& workPath) {
    replaceSearchPath({});
    for (const QString& dir : dirs)
        scan(folderUrl(dir, workPath));
}

void SearchTable::scan(const QString& folderUrl) {
    const QFileInfo folder(nativePathOf(folderUrl, folders_));
    if (!folder.exists())
        throw Raised(
            u"[xmlCfg.search.path] 存在しないパス【%1】です"_s.arg(decodePercent(folderUrl)));
    if (!folder.isDir())
        throw Raised(u"[xmlCfg.search.path] パス【%1】はディレクトリではありません"_s.arg(
            decodePercent(folderUrl)));

    static const QRegularExpression variantName(uR"(^[^.]*@\dx\.)"_s);
    const QString prefix = folderUrl.endsWith(u'/') ? folderUrl : folderUrl + u'/';
    for (QDirIterator files(folder.filePath(), QDir::Files); files.hasNext();) {
        const QString native = files.next();
        QString fileName = files.fileName();
        if (isClutter(fileName))
            continue;
        const QString fn = normalizeToNFC(getFn(fileName));
        const QString ext = suffixOf(fileName);
        // The folders are searched as one, so the same name and extension in two of them would be
        // ambiguous. Looking up with [] leaves an empty entry behind, which `add` fills below.
        if (hPathFn2Exts[fn].contains(ext))
            throw Raised(
                u"[xmlCfg.search.path] サーチパスにおいてファイル名＋拡張子【%1】が重複しています。フォルダを縦断検索するため許されません"_s
                    .arg(fn));
        if (facts_.isRetina && !fileName.contains(variantName) &&
            QFileInfo::exists(withTail(native, facts_.retinaFnTail))) {
            // Only the path changes to the variant. The key was taken from the plain name before
            // this, so scripts go on using that name.
            fileName = withTail(fileName, facts_.retinaFnTail);
            hPathFn2Retina.insert(fn);
        }
        add(fn, ext, prefix + escapePath(fileName));
    }
}

// Also serves as the reset before a scan, when it is given an empty table. The high-density marks
// are cleared as well and are not rebuilt from a path file.
void SearchTable::replaceSearchPath(const Table& table) {
    hPathFn2Exts.clear();
    hPathFn2Retina.clear();
    for (const auto& [fn, value] : table)
        if (const TablePtr entry = value.asTable())
            for (const auto& [ext, path] : *entry)
                if (ext != u":cnt")
                    add(fn, ext, path.toString());
}

void SearchTable::add(const QString& fn, const QString& ext, const QString& path) {
    hPathFn2Exts[normalizeToNFC(fn)][ext] = path;
}

QString SearchTable::searchPath(const QString& request, ExtList exts) const {
    if (request.isEmpty())
        throw Raised(u"[searchPath] fnが空です"_s);
    // Decoding comes first, since a voicing mark may itself be written as escapes and can be
    // joined only once it is a character.
    QString name = normalizeToNFC(decodeURI(request));
    if (name.startsWith(u"http://"))
        return name;
    if (name.startsWith(u"app-storage:"))
        return searchPath_appstorage(name);

    const auto [fn, ext] = split(name);
    // A copy of the entry; an unknown name gives an empty one, and the const table gains nothing.
    const Entry entry = hPathFn2Exts.value(userVariant(fn, exts));
    if (entry.isEmpty())
        throw Raised(u"サーチパスに存在しないファイル【%1】です"_s.arg(name));

    // An extension in the name settles the choice by itself. The list can then only reject it, and
    // an empty list does not.
    if (!ext.isEmpty()) {
        if (exts && !exts->isEmpty() && !isInList(ext, *exts))
            throw Raised(
                u"指定ファイルの拡張子【%1】は、サーチ対象拡張子群【%2】にマッチしません。探索ファイル名=【%3】"_s
                    .arg(ext, shown(exts), name));
        if (!entry.contains(ext))
            throw Raised(
                u"サーチパスに存在しない拡張子【%1】です。探索ファイル名=【%2】、サーチ対象拡張子群【%3】"_s
                    .arg(ext, name, shown(exts)));
        return entry[ext];
    }

    // Without an extension exactly one file must remain. If "bg" has both "png" and "jpg", a list
    // with both of them raises, while a list with "png" alone finds the file.
    QStringList paths;
    for (auto file = entry.begin(); file != entry.end(); ++file)
        if (!exts || isInList(file.key(), *exts))
            paths += file.value();
    if (paths.size() > 1)
        throw Raised(
            u"指定ファイル【%1】が複数マッチします。サーチ対象拡張子群【%2】で絞り込むか、ファイル名を個別にして下さい。"_s
                .arg(name, shown(exts)));
    if (paths.isEmpty())
        throw Raised(
            u"サーチ対象拡張子群【%1】にマッチするファイルがサーチパスに存在しません。探索ファイル名=【%2】"_s
                .arg(shown(exts), name));
    // Without a list the call only confirms that the name is unambiguous, and gives back the
    // decoded name instead of a path.
    return exts ? paths.first() : name;
}

QString SearchTable::userVariant(const QString& fn, ExtList exts) const {
    if (facts_.userFnTail.isEmpty())
        return fn;
    QString variant = fn + u"@@"_s + facts_.userFnTail;
    // The variant wins only if one of its files passes the list. With the tail "en", "title"
    // becomes "title@@en" when that has a suitable extension, and stays "title" otherwise.
    for (const QString& ext : hPathFn2Exts.value(variant).keys())
        if (!exts || isInList(ext, *exts))
            return variant;
    return fn;
}

QString SearchTable::searchPath_appstorage(const QString& name) const {
    if (!facts_.isAIR)
        throw Raised(u"Flash版では【%1】は使用不可です"_s.arg(name));
    QString path = facts_.cnv_path(name);
    if (facts_.userFnTail.isEmpty())
        return path;
    // The path is a URL, so the two "@" signs that `userVariant` writes plainly are escaped here.
    const QString variant = withTail(path, u"%40%40"_s + facts_.userFnTail);
    return QFileInfo::exists(nativePathOf(variant, folders_)) ? variant : path;
}

QStringList SearchTable::matchPath(const QString& pattern, const QString& ext) const {
    const QRegularExpression expression(pattern);
    if (!expression.isValid())
        throw Raised(u"ファイル名のパターン【%1】が不正です"_s.arg(pattern));
    QStringList names;
    for (auto entry = hPathFn2Exts.begin(); entry != hPathFn2Exts.end(); ++entry)
        if ((ext.isEmpty() || entry->contains(ext) || entry->contains(ext + u'_')) &&
            entry.key().contains(expression))
            names += entry.key();
    return names;
}

// Goes through `userVariant` with the picture extensions, so the mark is looked up under the key
// that a picture request would use.
bool SearchTable::chkRetina(const QString& name) const {
    return hPathFn2Retina.contains(
        userVariant(getFn(normalizeToNFC(decodePercent(name))), EXT_LOADER));
}

} // namespace kv
