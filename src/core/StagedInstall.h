#pragma once

// Puts a folder's worth of new files in place whole, or leaves everything as it was, wherever the
// process is killed. The files are first written into a staging folder of the install's own; a
// mark written in one step commits them. Before the mark nothing in place has changed, and a
// staging folder without one is only removed. From the mark on, the install is carried through,
// by this run or, after a kill, by finishInstalls() at the next start. Whatever the new files
// displace waits in the staging folder until they are all in place, so that a failure in between
// puts it back.

#include "core/Text.h"

#include <functional>
#include <vector>

namespace kv {

class StagedInstall {
public:
    // The files go into `root`, where they replace the folder `name` and the file `name`.zip as a
    // whole; any other file replaces only its namesake. `staging` is this install's own folder: on
    // the disk of `root`, and where nothing in `root` can reach.
    StagedInstall(QString root, QString staging, QString name);

    // Where the new files are written, with the paths that they will have under the root.
    QString tree() const;
    // Where the new file that takes the place of `name`.zip is written, when there is one.
    QString archive() const;
    const QString& staging() const { return staging_; }

    // Fails with an Error of the I/O kind, and with everything as it was, when a new file would
    // take the place of a folder that stays, or when a step fails.
    void install();
    // Removes the staging folder with what it holds, unless an install began there that a failure
    // left to be finished, or undone, at the next start: the files that it displaced wait there.
    void discard() const;

    // Called before each change in the root. A test throws from it, as a kill would stop there.
    std::function<void()> beforeStep;

private:
    friend void finishInstalls(const QString& stagingRoot, const QString& root);

    void carryThrough();
    void place(const QString& path);
    void displace(const QString& path);
    void rollBack();
    void putBack();
    void mergeBack(const QString& kept, const QString& path);
    void step() const;

    QString root_;
    QString staging_;
    QString name_;
    std::vector<QString> placed_; // paths under the root, in the order they arrived
    std::vector<QString> made_;   // folders made in the root, likewise
    bool archivePlaced_ = false;
};

// Carries through every committed install that a run before this one left in `stagingRoot`, and
// removes what is left of the others.
void finishInstalls(const QString& stagingRoot, const QString& root);

} // namespace kv
