#include "core/StagedInstall.h"

#include "core/Error.h"
#include "core/Files.h"

#include <QDir>

#include <ranges>

namespace kv {

namespace {

// Marks in the staging folder, holding the name: the install is being carried through, or undone.
const QString kCommitted = u"committed"_s;
const QString kUndoing = u"undoing"_s;
// Folders in the staging folder: what the new files displaced, while that is being gathered, and
// once it is whole.
const QString kGathering = u"old.part"_s;
const QString kDisplaced = u"old"_s;

// A link counts as what it is, never as what it points at.
bool exists(const QString& path) {
    const QFileInfo file(path);
    return file.exists() || file.isSymLink();
}

bool isFolder(const QString& path) {
    const QFileInfo file(path);
    return file.isDir() && !file.isSymLink();
}

QString under(const QString& folder, const QString& path) {
    return path.isEmpty() ? folder : folder + u'/' + path;
}

QStringList children(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Every file below `folder`, as paths within it, skipping the first step `skipped`.
void filesBelow(const QString& folder, const QString& path, const QString& skipped,
                QStringList& found) {
    for (const QString& child : children(under(folder, path))) {
        const QString inner = path.isEmpty() ? child : path + u'/' + child;
        if (inner == skipped)
            continue;
        if (isFolder(under(folder, inner)))
            filesBelow(folder, inner, skipped, found);
        else
            found += inner;
    }
}

QString markOf(const QString& staging) {
    for (const QString& mark : {kCommitted, kUndoing})
        if (QFileInfo::exists(staging + u'/' + mark))
            return mark;
    return {};
}

} // namespace

StagedInstall::StagedInstall(QString root, QString staging, QString name)
    : root_(std::move(root)), staging_(std::move(staging)), name_(std::move(name)) {}

QString StagedInstall::tree() const {
    return staging_ + u"/new"_s;
}

QString StagedInstall::archive() const {
    return staging_ + u"/archive"_s;
}

void StagedInstall::step() const {
    if (beforeStep)
        beforeStep();
}

void StagedInstall::install() {
    QStringList files;
    filesBelow(tree(), {}, name_, files);
    for (const QString& path : files)
        if (isFolder(under(root_, path)))
            throw Error(u"%1: フォルダーがあるので、ファイルを置けません"_s.arg(under(root_, path)),
                        Error::Kind::Io);
    // Files are written without waiting for the disk, but the mark must not reach it before them.
    syncDisk(staging_);
    step();
    replaceFile(staging_ + u'/' + kCommitted, name_.toUtf8());
    try {
        carryThrough();
    } catch (const std::exception&) {
        try {
            rollBack();
        } catch (const std::exception&) {
            // What is left is finished at the next start.
        }
        throw;
    }
}

void StagedInstall::discard() const {
    if (markOf(staging_).isEmpty())
        QDir(staging_).removeRecursively();
}

// Each step looks at the disk first, so that this goes on from wherever a run before it stopped.
void StagedInstall::carryThrough() {
    const QString gathering = staging_ + u'/' + kGathering;
    if (!QFileInfo::exists(staging_ + u'/' + kDisplaced)) {
        makeFolder(gathering);
        for (const QString& replaced : {name_, name_ + u".zip"_s}) {
            if (exists(under(root_, replaced))) {
                step();
                moveFile(under(root_, replaced), under(gathering, replaced));
            }
        }
        moveFile(gathering, staging_ + u'/' + kDisplaced);
    }
    if (exists(archive())) {
        step();
        moveFile(archive(), under(root_, name_ + u".zip"_s));
        archivePlaced_ = true;
    }
    if (isFolder(tree())) {
        place({});
        QDir().rmdir(tree());
    }
    step();
    QFile::remove(staging_ + u'/' + kCommitted);
    QDir(staging_).removeRecursively();
}

void StagedInstall::place(const QString& path) {
    for (const QString& child : children(under(tree(), path))) {
        const QString inner = path.isEmpty() ? child : path + u'/' + child;
        const QString target = under(root_, inner);
        if (isFolder(under(tree(), inner))) {
            if (!isFolder(target)) {
                if (exists(target))
                    displace(inner);
                step();
                makeFolder(target);
                made_.push_back(inner);
            }
            place(inner);
            QDir().rmdir(under(tree(), inner));
            continue;
        }
        if (isFolder(target))
            throw Error(u"%1: フォルダーがあるので、ファイルを置けません"_s.arg(target),
                        Error::Kind::Io);
        if (exists(target))
            displace(inner);
        step();
        moveFile(under(tree(), inner), target);
        placed_.push_back(inner);
    }
}

void StagedInstall::displace(const QString& path) {
    const QString kept = staging_ + u'/' + kDisplaced + u'/' + path;
    makeFolder(QFileInfo(kept).absolutePath());
    step();
    moveFile(under(root_, path), kept);
}

// Only what this run placed is taken back, since nothing placed before it was rolled back.
void StagedInstall::rollBack() {
    for (const QString& path : std::views::reverse(placed_)) {
        makeFolder(QFileInfo(under(tree(), path)).absolutePath());
        step();
        moveFile(under(root_, path), under(tree(), path));
    }
    // The tree keeps its folders, empty ones too, should a kill leave this to be carried through.
    for (const QString& path : std::views::reverse(made_)) {
        makeFolder(under(tree(), path));
        step();
        QDir().rmdir(under(root_, path));
    }
    if (archivePlaced_) {
        step();
        moveFile(under(root_, name_ + u".zip"_s), archive());
    }
    step();
    moveFile(staging_ + u'/' + kCommitted, staging_ + u'/' + kUndoing);
    putBack();
}

// The root holds nothing new any more: what was displaced goes back where it was.
void StagedInstall::putBack() {
    for (const QString& kept : {kGathering, kDisplaced})
        mergeBack(staging_ + u'/' + kept, {});
    step();
    QDir(staging_).removeRecursively();
}

void StagedInstall::mergeBack(const QString& kept, const QString& path) {
    for (const QString& child : children(under(kept, path))) {
        const QString inner = path.isEmpty() ? child : path + u'/' + child;
        if (!exists(under(root_, inner))) {
            step();
            moveFile(under(kept, inner), under(root_, inner));
        } else if (isFolder(under(kept, inner)) && isFolder(under(root_, inner))) {
            mergeBack(kept, inner);
        }
    }
}

void finishInstalls(const QString& stagingRoot, const QString& root) {
    for (const QString& child : children(stagingRoot)) {
        const QString staging = stagingRoot + u'/' + child;
        try {
            const QString mark = markOf(staging);
            if (mark.isEmpty()) {
                QDir(staging).removeRecursively();
                continue;
            }
            const QString name = QString::fromUtf8(readFile(staging + u'/' + mark));
            if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..")
                continue;
            StagedInstall install(root, staging, name);
            mark == kCommitted ? install.carryThrough() : install.putBack();
        } catch (const std::exception&) {
            // Left for the next start; the others need not wait for it.
        }
    }
}

} // namespace kv
