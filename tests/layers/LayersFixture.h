/*
 * Builds the layer manager with the few objects that it needs, so that tests can run layer tags
 * written as short text. `run` parses each tag, calls the handler registered for it in `hTag` and
 * lets loads finish without moving the clock. Results come back through the stage, through
 * `traced` and through `fired`, which collects the script events that went off. Pictures are found
 * by bare name, as the constructor names their folder in the configuration.
 */
#pragma once

#include "assets/Gateway.h"
#include "display/StageFixture.h"
#include "layers/Trans.h"
#include "script/Attributes.h"

#include <QBuffer>

namespace kv {

// Written without alpha, as 0xRRGGBB. QColor takes no notice of a QRgb's alpha, so `filled` still
// makes opaque pictures.
inline constexpr QRgb kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// The layer manager on a stage of 200 x 150, with nothing of the engine around it.
struct LayersFixture : StageFixture {
    LayersFixture() {
        host.addFile(u"config.kvprj"_s, "<c><search><path dir='m'/></search></c>");
        gateway.loadConfig(u"app:/config.kvprj"_s, [] {});
        addPicture(u"red"_s, filled({200, 150}, kRed));
        addPicture(u"green"_s, filled({40, 30}, kGreen));
        addPicture(u"blue"_s, filled({200, 150}, kBlue));
    }

    static QImage filled(QSize size, QRgb color) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(color));
        return image;
    }

    void addFile(const QString& name, const QByteArray& bytes) {
        host.addFile(u"m/"_s + name, bytes);
        // Called again after each file, so that one added in the middle of a test is found.
        gateway.setSearchPath();
    }

    void addPicture(const QString& name, const QImage& image) {
        QBuffer buffer;
        image.save(&buffer, "png");
        addFile(name + u".png"_s, buffer.data());
    }

    // "tag a=1 b=2" as an attribute table.
    static Table parse(const QString& tag) {
        // Values cannot hold spaces, and a tag must have at least its name. Text after the first
        // "=" is kept whole, and a word without one gets an empty value.
        const QStringList words = tag.split(u' ', Qt::SkipEmptyParts);
        Table hArg{{kTagName, words[0]}};
        for (const QString& word : words.mid(1))
            hArg.set(word.section(u'=', 0, 0), word.section(u'=', 1));
        return hArg;
    }

    // Tags separated by ";". Pictures have loaded after each, but no time has passed.
    void run(const char* tags) {
        for (const QString& tag : QString::fromUtf8(tags).split(u';')) {
            Table hArg = parse(tag);
            hTag.call(tagName(hArg), hArg);
            host.advance(0);
        }
    }

    Pages& layer(const QString& name) { return *trans.layers().find(name); }

    // The names of the pages and modules on the stage, from the bottom.
    QString order() const {
        QStringList names;
        for (const DisplayObjectPtr& child : stage->children()) {
            // Without its first two characters a module's "p:q" becomes "q", and what then reads
            // "a,p:1" for a page becomes "a1". Children without a colon are skipped.
            if (child->name().contains(u':'))
                names += child->name().mid(2).remove(u",p:"_s);
        }
        return names.join(u' ');
    }

    std::shared_ptr<Loader> addPlugin(const QString& name) {
        const auto container = plugins[name] = std::make_shared<Loader>();
        container->setName(u"p:"_s + name);
        stage->addChild(container);
        return container;
    }

    struct Idle : PseudoThread {
        using PseudoThread::PseudoThread;
        void run() override {}
    };

    // The order of the members matters: `gateway` and `trans` are built from those above them, and
    // at the end they are destroyed before them.
    RunFacts facts{.stageW = 200, .stageH = 150};
    Scopes scopes;
    TagTable hTag;
    PluginTable plugins;
    QStringList traced;
    Trace myTrace{[this](const QString& mes, auto...) { traced += mes; }};
    Gateway gateway{loop, facts, scopes.sys, myTrace};
    Idle interpreter{loop};
    // Read through a function that the manager is given, so a test can change it midway.
    bool skipKeyDown = false;
    // Each script event that fired, as its label and its argument.
    QStringList fired;
    EventListenerMng registrations;
    std::function<bool(EventDispatcher&, EventType, Table, std::function<bool()>)> addEventIf =
        [this](EventDispatcher& source, EventType type, Table event, std::function<bool()> holds) {
            // The condition is asked when the event comes, not when it is registered. Table and
            // condition are captured by value, as they must outlive this call.
            registrations.add(source, type, [=, this](Event&) {
                if (holds())
                    fired += event.text(u"label") + event.text(u"arg");
            });
            return true;
        };
    DebugOverlay overlay{*stage};
    Trans trans{{.stage = *stage,
                 .gateway = gateway,
                 .facts = facts,
                 .hTag = hTag,
                 .scopes = scopes,
                 .hPlugin = plugins,
                 .interpreter = interpreter,
                 .myTrace = myTrace,
                 .fncLetAs = [](Pages&) {},
                 .addEvent =
                     [this](EventDispatcher& source, EventType type, Table event) {
                         return addEventIf(source, type, event, [] { return true; });
                     },
                 .addEventIf = addEventIf,
                 .isSkipKeyDown = [this] { return skipKeyDown; }},
                overlay};
};

} // namespace kv
