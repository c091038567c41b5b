// A small previewer, as an editor would embed it. Of the engine it sees only the public header.

#include "support/Printers.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>
#include <kestovar.h>

namespace kv {
namespace {

// The first [l] waits on page 1 in the main text, the second inside *sub, after the save. The
// tests therefore meet one wait with an empty call stack and one with a return address on it.
const QByteArray kScript = R"([add_lay layer=mes class=txt][lay layer=mes visible=true]
[let name=save:page text=1]一[l]
[let name=save:page text=2]二[call label=*sub][s]
*sub
[save place=1 path=app-storage:/][l][return]
)";

class Previewer {
public:
    explicit Previewer(TestHost& host) : loop_(host), engine(loop_) {
        stage_->addChild(root_);
        // The init callback stores a value that the test later reads back from a memento. The path
        // callback turns "x:/y" into "x:/preview/y", which is why the saved file is looked for in
        // a preview folder.
        engine.init(
            *root_, u"app:/"_s, u"app:/config.kvprj"_s,
            {.init = [this](const KvLibPtr& lib, Scopes&, TagTable&,
                            const Config& config) { lib->setVal(u"first"_s, config.firstScript); },
             .waiting = [this](const Memento& memento, MainThread&) { waits.push_back(memento); },
             .cr = [this](const Memento&, unsigned count) { lineFeeds += count; },
             .err = [this](const Memento&, MainThread&, const QString& text) { error = text; },
             .cnv_path = [](QString path) { return path.replace(u":/"_s, u":/preview/"_s); }});
        // Gives the script time to reach its first wait before the constructor returns, so tests
        // can read waits at once.
        host.frames(10);
    }

private:
    FrameLoop loop_;
    std::shared_ptr<Stage> stage_ = std::make_shared<Stage>(loop_);
    std::shared_ptr<Sprite> root_ = std::make_shared<Sprite>();

public:
    // These stand before the engine because its callbacks write to them: they must exist before it
    // starts and outlast it at destruction.
    std::vector<Memento> waits;
    unsigned lineFeeds = 0;
    QString error;
    MainThread engine;
};

struct Embedding : testing::Test {
    Embedding() {
        // A test may add main.kv again to replace this script, as long as it does so before it
        // builds the Previewer.
        host.addFile(u"config.kvprj"_s, R"(<config><save_ns name="p"/><init tagch_msecwait="0"/>
            <window width="160" height="120"/><search><path dir="s"/></search><first_script fn="main"/></config>)");
        host.addFile(u"s/main.kv"_s, kScript);
    }

    void click() {
        host.window().click();
        host.frames(10);
    }

    TestHost host;
};

TEST_F(Embedding, MementosAreTakenShownAndResumed) {
    Previewer previewer(host);
    MainThread& engine = previewer.engine;
    const QImage firstPage = host.window().picture();
    const Memento first = previewer.waits.at(0);
    // Lines count from 1, columns from 0. The [let] tag takes up columns 0 to 26 and the character
    // 27, so [l] starts at 28 and ends before 31.
    EXPECT_EQ(std::tuple(first.scriptFn, first.lineNum, first.colNumS, first.colNumE),
              std::tuple(u"main"_s, 2u, 28u, 31u));
    EXPECT_EQ(first.hTmp().get(u"first"), Value(u"main"));

    // A disabled engine ignores the click: the count stays at 1, for the line feed that ends the
    // script's first line.
    engine.setEnabled(false);
    click();
    EXPECT_EQ(previewer.lineFeeds, 1u);
    engine.setEnabled(true);
    click();
    EXPECT_EQ(engine.getCS2lineCol(engine.getvctCS().at(0)).line, 3u);
    EXPECT_EQ(engine.vctLayName(), QStringList{u"mes"_s});
    EXPECT_TRUE(QFile::exists(host.folders().storage + u"/preview/1.sd"_s));
    EXPECT_FALSE(host.window().picture() == firstPage);

    // Setting a memento only shows it. The picture goes back to page 1, while the variable keeps
    // the 2 of the running game.
    EXPECT_TRUE(engine.setMemento(first));
    host.frames(2);
    EXPECT_TRUE(host.window().picture() == firstPage);
    EXPECT_EQ(engine.gethScopeVal().save.get(u"page"), Value(2));

    // Going to a memento restores the variables and call stack too and runs on from there, so the
    // script waits at the same [l] again.
    engine.goMemento(first);
    host.frames(10);
    EXPECT_TRUE(host.window().picture() == firstPage);
    EXPECT_EQ(engine.gethScopeVal().save.get(u"page"), Value(1));
    EXPECT_EQ(previewer.waits.back().idxToken, first.idxToken);
    EXPECT_TRUE(engine.getvctCS().empty());
    EXPECT_EQ(previewer.error, QString());
}

TEST_F(Embedding, AnEditedScriptIsReloadedEvenAfterAnError) {
    host.addFile(u"s/main.kv"_s, "[record_place][typo]");
    Previewer previewer(host);
    // The embedder gets the message through its callback, and the host's own log stays empty.
    EXPECT_EQ(previewer.error, u"未定義のタグ[typo]です\n[record_place][typo]"_s);
    EXPECT_TRUE(host.logged.isEmpty());

    host.addFile(u"s/main.kv"_s, "[record_place][let name=mended text=true][s]");
    previewer.engine.reloadScript();
    host.frames(10);
    EXPECT_EQ(previewer.engine.gethScopeVal().tmp.get(u"mended"), Value(true));
    EXPECT_FALSE(previewer.engine.setMemento(previewer.waits.at(0)));
}

TEST_F(Embedding, IsToldOfEveryLineThatAnIfPasses) {
    // Three line feeds lie between the outer [if] and its [endif], and one between the inner pair.
    // Scanning ahead for an [endif] reports the lines it passes just as running does.
    host.addFile(u"s/main.kv"_s, "[if exp=true]\n[if exp=true]\n[endif]\n[endif][s]");
    Previewer previewer(host);
    // Three as the outer [if] looks for its [endif], one for the inner one, three as they run.
    EXPECT_EQ(previewer.lineFeeds, 7u);
}

TEST_F(Embedding, ASecondEngineFollowsTheFirst) {
    // The host and its stored data outlive both previewers, so only the first run is a first boot.
    for (int run = 0; run < 2; ++run) {
        Previewer previewer(host);
        EXPECT_EQ(previewer.engine.gethScopeVal().tmp.get(u"const.kv.isFirstBoot"),
                  Value(run == 0));
        // After this the click adds no wait, the host is asleep, and calls such as vctLayName and
        // init throw.
        previewer.engine.doFinal();
        click();
        EXPECT_EQ(previewer.waits.size(), 1u);
        EXPECT_TRUE(host.isAsleep());
        EXPECT_THROW(previewer.engine.vctLayName(), Error);
        // The next game needs the next engine.
        EXPECT_THROW(
            previewer.engine.init(*std::make_shared<Sprite>(), u"app:/"_s, u"app:/config.kvprj"_s),
            Error);
        EXPECT_TRUE(host.logged.filter(u"{E}"_s).isEmpty());
    }
}

} // namespace
} // namespace kv
