/*
 * Prepares a stage with a message layer and gives tests short ways to send it tags, layouts and
 * commands and to read back its text, log and picture. The layers are added while the members are
 * initialised, so the constructor's body can already run tags on them.
 */
#pragma once

#include "layers/LayersFixture.h"
#include "layers/TextLayers.h"
#include "text/TextCommand.h"

namespace kv {

// One visible message layer, "mes", on a stage of 640 x 480.
struct TextFixture : LayersFixture {
    TextFixture() : texts(addTextLayers()) {
        hTag.set(u"current", [this](Table& hArg) {
            texts.current(hArg);
            return false;
        });
        run("add_lay layer=mes class=txt;lay layer=mes visible=true");
    }

    TextLayers& addTextLayers() {
        resize({640, 480});
        trans.layers().context().recText = [this](const QString& text) { log += text; };
        return trans.layers().addPageClass<TextLayers>(u"txt"_s);
    }

    // The stage and the script's facts must give the same size; the cache and the cover are
    // renewed after both are set.
    void resize(QSize size) {
        stage->setSize(size);
        facts.stageW = size.width();
        facts.stageH = size.height();
        trans.resizeCache();
        trans.redrawCover();
    }

    // Looked up on each call, so it follows a change of the current layer.
    TxtLayer& page() const { return *texts.getCurrentTxtlayFore(); }
    const TextFlow& flow() const { return page().renderer().flow(); }

    void lay(const char* attributes) { run(("lay layer=mes "_ba + attributes).constData()); }
    // With single quotes for double ones.
    void layout(QString list) {
        hTag.call(u"lay", {{u"layer", u"mes"}, {u"layout", list.replace(u'\'', u'"')}});
    }
    void command(QStringView name, QString arguments = {}) {
        page().tagCh(textCommand(name, arguments.replace(u'\'', u'"')));
    }

    // The characters that are not hidden.
    QString shown() const {
        QString text;
        for (const Atom& atom : flow())
            text += atom.hidden ? QString() : atom.text;
        return text;
    }

    QImage screen() {
        // Three frames are 100 ms, so typing still under way moves on by that much.
        host.frames(3);
        return window.picture();
    }

    // Must stay ahead of texts, whose initialiser installs a callback that writes here.
    QString log;
    TextLayers& texts;
};

} // namespace kv
