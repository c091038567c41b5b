// docs/tags.md against the tag table of an engine that has loaded all six modules.

#include "core/Files.h"
#include "core/Text.h"
#include "engine/Components.h"
#include "support/Game.h"
#include "support/Printers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kv {
namespace {

// The tags that the reference describes: each `[name]` in the first cell of a table row.
QStringList describedTags(const QString& reference) {
    // (?m) lets ^ match at each line, and shutting out the line feed keeps a cell from running
    // into the next line. One cell may name several tags, and a cell that names none adds nothing.
    static const QRegularExpression firstCell(uR"((?m)^\|([^|\n]*)\|)"_s);
    static const QRegularExpression tag(uR"(`\[(\w+)\]`)"_s);
    QStringList names;
    for (const QRegularExpressionMatch& row : firstCell.globalMatch(reference))
        for (const QRegularExpressionMatch& name : tag.globalMatch(row.captured(1)))
            names += name.captured(1);
    return names;
}

TEST(TagReference, DescribesEachTagOfTheEngineAndItsModulesOnceAndNoOther) {
    Game game;
    QString script = u"[add_lay layer=mes class=txt]"_s;
    for (const QString& module : {u"plgConfig"_s, u"plgHistory"_s, u"plgDoduziz"_s, u"plgTxtIn"_s,
                                  u"plgASFilter"_s, u"_notice"_s}) {
        // The module is added before the script that loads it is played.
        game.addModule(module);
        script += u"[loadplugin fn=%1 layer=mes]"_s.arg(module);
    }
    game.play(script + u"[trace text=loaded][s]"_s);
    // A module that failed to load would leave its tags out of the table, and their entries would
    // then look unknown. So the test goes no further unless the script reached its last trace.
    ASSERT_EQ(game.traces(), u"loaded"_s) << game.errors().toStdString();
    ASSERT_EQ(game.errors(), QString());

    const QStringList tags = game.components().hTag.names();
    QStringList described =
        describedTags(decodeUtf8(readFile(QString::fromUtf8(KESTOVAR_SOURCE_DIR "/docs/tags.md"))));
    // Sorting puts equal names side by side, as the comparison with the previous entry below
    // needs. A name with three entries is listed twice.
    described.sort();
    QStringList missing, unknown, twice;
    for (const QString& name : tags)
        if (!described.contains(name))
            missing += name;
    for (qsizetype i = 0; i < described.size(); ++i) {
        if (!tags.contains(described[i]))
            unknown += described[i];
        if (i > 0 && described[i] == described[i - 1])
            twice += described[i];
    }
    EXPECT_EQ(missing.join(u' '), QString()) << "tags without an entry";
    EXPECT_EQ(unknown.join(u' '), QString()) << "entries that name no tag";
    EXPECT_EQ(twice.join(u' '), QString()) << "tags with more than one entry";
}

} // namespace
} // namespace kv
