/*
 * Runs each fuzz target over its stored findings and then its first seed, failing when one throws.
 */
#include "Fuzz.h"
#include "core/Files.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(Fuzz, FindingsStayMendedAndTargetsStillRun) {
    for (const auto& [name, target] : FuzzTarget::all()) {
        const QDir findings(QString::fromStdString(KESTOVAR_SOURCE_DIR "/fuzz/findings/" + name));
        for (const QFileInfo& file : findings.entryInfoList(QDir::Files))
            EXPECT_NO_THROW(target->run(readFile(file.filePath())))
                << file.filePath().toStdString();
        // A target whose findings directory is missing or empty still runs here; first() needs at
        // least one seed.
        EXPECT_NO_THROW(target->run(target->seeds().first())) << name;
    }
    closeSharedStand();
}

} // namespace
} // namespace kv
