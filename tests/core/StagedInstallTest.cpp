#include "core/StagedInstall.h"

#include "core/Error.h"
#include "core/Files.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

// What a kill does to the install: it stops there, and nothing of it runs after.
struct Kill {};

QString contents(const QString& folder) {
    QStringList found;
    for (QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo file = it.nextFileInfo();
        const QString path = QDir(folder).relativeFilePath(file.filePath());
        found +=
            file.isDir() ? path + u'/' : path + u'=' + QString::fromUtf8(readFile(file.filePath()));
    }
    found.sort();
    return found.join(u' ');
}

// A root where an earlier download of "dlc" left its folder and archive, and others left files
// that the new one replaces, or that stand where it puts a folder.
class StagedInstallTest : public testing::Test {
protected:
    StagedInstall staged() {
        const QTemporaryDir& place = *places_.emplace_back(std::make_unique<QTemporaryDir>());
        root_ = place.filePath(u"root"_s);
        stagingRoot_ = place.filePath(u"staging"_s);
        for (const auto& [path, text] : {std::pair{"dlc/old", "o"},
                                         {"dlc.zip", "old zip"},
                                         {"x", "file x"},
                                         {"readme", "old"},
                                         {"other/kept", "k"}})
            replaceFile(root_ + u'/' + QString::fromUtf8(path), text);
        StagedInstall install(root_, stagingRoot_ + u"/dlc-1"_s, u"dlc"_s);
        for (const auto& [path, text] :
             {std::pair{"dlc/a", "a"}, {"dlc/sub/b", "b"}, {"x/y", "xy"}, {"readme", "new"}})
            replaceFile(install.tree() + u'/' + QString::fromUtf8(path), text);
        makeFolder(install.tree() + u"/dlc/empty"_s);
        replaceFile(install.archive(), "new zip");
        return install;
    }

    QString found() const { return contents(root_); }
    bool stagingIsEmpty() const { return QDir(stagingRoot_).isEmpty(); }
    void nextStart() const { finishInstalls(stagingRoot_, root_); }

    const QString before =
        u"dlc.zip=old zip dlc/ dlc/old=o other/ other/kept=k readme=old x=file x"_s;
    const QString after = u"dlc.zip=new zip dlc/ dlc/a=a dlc/empty/ dlc/sub/ dlc/sub/b=b other/ "
                          u"other/kept=k readme=new x/ x/y=xy"_s;

private:
    std::vector<std::unique_ptr<QTemporaryDir>> places_;
    QString root_;
    QString stagingRoot_;
};

// Killed before any step, the install has not begun; killed after it, the next start finishes it.
TEST_F(StagedInstallTest, AKillAtAnyStepLeavesTheOldWholeOrTheNextStartFinishesTheNew) {
    for (int kill = 0;; ++kill) {
        SCOPED_TRACE(kill);
        StagedInstall install = staged();
        int steps = 0;
        install.beforeStep = [&] {
            if (steps++ == kill)
                throw Kill();
        };
        try {
            install.install();
            EXPECT_EQ(found(), after);
            EXPECT_TRUE(stagingIsEmpty());
            EXPECT_GT(kill, 10);
            break;
        } catch (const Kill&) {
        }
        nextStart();
        EXPECT_EQ(found(), kill == 0 ? before : after);
        EXPECT_TRUE(stagingIsEmpty());
    }
}

// A step that fails takes back every one before it. A kill while it does so leaves what the next
// start makes whole, one way or the other.
TEST_F(StagedInstallTest, AFailedStepPutsEverythingBackEvenWhenKilledMeanwhile) {
    for (int failure = 1;; ++failure) {
        bool failed = false;
        for (int kill = failure + 1;; ++kill) {
            SCOPED_TRACE(u"failing at %1, killed at %2"_s.arg(failure).arg(kill).toStdString());
            StagedInstall install = staged();
            int steps = 0;
            install.beforeStep = [&] {
                if (steps == failure)
                    failed = true;
                if (steps++ == failure)
                    throw Error(u"failed"_s, Error::Kind::Io);
                if (steps - 1 == kill)
                    throw Kill();
            };
            try {
                install.install();
                EXPECT_EQ(found(), after);
                break;
            } catch (const Error&) {
                EXPECT_EQ(found(), before);
                EXPECT_TRUE(stagingIsEmpty());
                break;
            } catch (const Kill&) {
            }
            nextStart();
            EXPECT_TRUE(found() == before || found() == after) << found().toStdString();
            EXPECT_TRUE(stagingIsEmpty());
        }
        if (!failed)
            break;
    }
}

// When the undo fails too, what the install displaced must outlive the failure, for the next start
// to make the root whole with it.
TEST_F(StagedInstallTest, AnUndoThatFailsLeavesWhatTheNextStartMakesWhole) {
    for (int failure = 1;; ++failure) {
        bool failed = false;
        for (int second = failure + 1;; ++second) {
            SCOPED_TRACE(u"failing at %1 and %2"_s.arg(failure).arg(second).toStdString());
            StagedInstall install = staged();
            int steps = 0;
            bool undoFailed = false;
            install.beforeStep = [&] {
                failed |= steps == failure;
                undoFailed |= steps == second;
                if (steps == failure || steps == second) {
                    ++steps;
                    throw Error(u"failed"_s, Error::Kind::Io);
                }
                ++steps;
            };
            try {
                install.install();
            } catch (const Error&) {
            }
            install.discard();
            nextStart();
            EXPECT_TRUE(found() == before || found() == after) << found().toStdString();
            EXPECT_TRUE(stagingIsEmpty());
            if (!undoFailed)
                break;
        }
        if (!failed)
            break;
    }
}

// A new file cannot take the place of a folder that stays, and so nothing changes.
TEST_F(StagedInstallTest, ANewFileWhereAFolderStaysChangesNothing) {
    StagedInstall install = staged();
    replaceFile(install.tree() + u"/other"_s, "in the way");
    EXPECT_THROW(install.install(), Error);
    EXPECT_EQ(found(), before);
}

} // namespace
} // namespace kv
