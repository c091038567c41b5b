/*
 * Lays the demo's files into a test game and plays it by looking at the script's latest tokens.
 * place() turns those tokens into a known situation, moveOn() answers it with one click or key,
 * and readUntil() repeats that until a condition holds. The reader therefore depends on the demo's
 * script names, tags and button positions, and must change with them.
 */
#include "demo/Demo.h"

#include "core/Files.h"
#include "engine/Components.h"
#include "runtime/loop/Keys.h"
#include "support/Packing.h"

#include <QDirIterator>
#include <QRegularExpression>

namespace kv {

namespace {

const QString kDemo = QString::fromUtf8(KESTOVAR_SOURCE_DIR "/demo");
constexpr int kMostSteps = 600;
const QString kConfig = u"config.kvprj"_s;

} // namespace

void layDemo(Game& game, Shipped shipped, Page page) {
    game.host.system.hasHtmlView = true;
#ifdef __SANITIZE_ADDRESS__
    page = Page::Blank;
#endif
    if (page == Page::Blank)
        game.host.htmlBackEnd.clear();
    std::vector<PackedFile> packed;
    QDirIterator files(kDemo, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file = files.nextFileInfo();
        const QString path = QDir(kDemo).relativeFilePath(file.filePath());
        if (path.startsWith(u"tools/") || path == kConfig)
            continue;
        // A packed file goes by its bare name, without its folder; a loose one keeps its relative
        // path.
        if (shipped == Shipped::Loose)
            game.host.addFile(path, readFile(file.filePath()));
        else
            packed.push_back({file.fileName(), readFile(file.filePath())});
    }
    QByteArray config = readFile(kDemo + u'/' + kConfig);
    if (shipped == Shipped::Loose) {
        game.host.addFile(kConfig, config);
        return;
    }
    // The pack holds what the folders held, and folders that it lists must exist beside it.
    static const QRegularExpression folder(uR"(<path dir="[^"]*"/>)"_s);
    // Only elements spelt exactly like the pattern go; one with a space before the slash would
    // stay.
    config = QString::fromUtf8(config).remove(folder).toUtf8();
    game.host.addFile(u"pack.kvbc"_s, makePack(game.host, config, packed));
}

// The order of the tests matters. A page waiting at [l] or [p] is Reading in whichever script it
// stands, and [waitclick] must be caught before whatever is not [s] counts as Story. At an [s],
// the last four tokens tell which question led there.
DemoReader::Place DemoReader::place() const {
    const ScriptState& state = game_.components().state;
    const QString last = state.lastTokens(1), before = state.lastTokens(4);
    const bool stops = last == u"[s]";
    if (last == u"[l]" || last == u"[p]")
        return Place::Reading;
    if (state.scriptFn == u"main")
        return stops ? Place::Title : Place::Elsewhere;
    if (state.scriptFn == u"menus")
        return stops ? Place::Menu : Place::Elsewhere;
    if (state.scriptFn != u"story")
        return Place::Elsewhere;
    if (last == u"[waitclick]")
        return Place::TheEnd;
    if (!stops)
        return Place::Story;
    if (before.contains(u"[input_set"))
        return Place::Name;
    if (before.contains(u"[choose"))
        return Place::Choice;
    return before.contains(u"*sealed") ? Place::Receipt : Place::Elsewhere;
}

std::string DemoReader::where() const {
    const ScriptState& state = game_.components().state;
    return (state.where() + u' ' + state.lastTokens(3) + u"\n"_s + game_.errors()).toStdString();
}

void DemoReader::moveOn() {
    switch (place()) {
    case Place::Title:
        game_.click(kStart);
        break;
    case Place::Name:
        game_.click(kSign);
        break;
    case Place::Choice:
        game_.click(kFirstAnswer);
        break;
    case Place::Receipt:
        game_.key(keys::enter);
        break;
    case Place::Menu:
        game_.key(keys::escape);
        break;
    default:
        game_.click({640, 300});
    }
    // Read again after the input, so the set holds where each step led, not where it began.
    seen_.insert(place());
}

bool DemoReader::readUntil(const std::function<bool()>& done) {
    // `done` is asked before each step, so nothing is pressed if it already holds.
    for (int step = 0; step < kMostSteps && !done(); ++step)
        moveOn();
    return done();
}

void DemoReader::useMenu(unsigned key, int slot) {
    // The script hears keys only while it waits, so the page must come to rest before the key can
    // open the menu that the click is meant for.
    game_.host.advanceUntil([this] { return place() == Place::Reading; });
    game_.key(key);
    game_.click(slotAt(slot));
}

} // namespace kv
