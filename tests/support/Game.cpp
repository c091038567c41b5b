/*
 * Drives a whole engine from a test: files are put into the host, play() or start() builds a new
 * engine over it, and input methods pass events to the host's window. Time moves when the host is
 * advanced, which start(), click() and key() do through settle(). Results are read back from the
 * host's log and from the components of the engine's main thread.
 */
#include "support/Game.h"

#include "core/Files.h"
#include "engine/Components.h"

#include <QBuffer>
#include <QRegularExpression>

namespace kv {

void Game::addFile(const QString& name, const QByteArray& bytes) const {
    host.addFile(u"files/"_s + name, bytes);
}

void Game::addScript(const QString& name, const QString& text) const {
    addFile(name + u".kv"_s, text.toUtf8());
}

void Game::addModule(const QString& name) const {
    const QString file = name + u".swf"_s;
    addFile(file,
            readFile(QString::fromUtf8(KESTOVAR_BINARY_DIR "/share/kestovar/modules/") + file));
}

void Game::addPicture(const QString& name, const QImage& picture) const {
    QBuffer png;
    picture.save(&png, "PNG");
    addFile(name + u".png"_s, png.data());
}

void Game::addPicture(const QString& name, QSize size, QColor color) const {
    QImage picture(size, color.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    picture.fill(color);
    addPicture(name, picture);
}

void Game::play(const QString& script) {
    addScript(u"main"_s, script);
    // `config` is put in first, so that its elements come ahead of the defaults.
    host.addFile(u"config.kvprj"_s, uR"(<config>%1
        <save_ns name="test"/><window width="320" height="240"/><init tagch_msecwait="0"/>
        <search><path dir="files"/></search><first_script fn="main"/></config>)"_s.arg(config)
                                        .toUtf8());
    start();
}

void Game::start() {
    // The old engine is gone before the new one is built, so two never share the host.
    engine_.reset();
    engine_ = std::make_unique<Kestovar>(host);
    settle();
}

void Game::settle() {
    // Each round runs until the script waits, then gives it one frame (about 33 ms) to become
    // runnable again. If it does, another round follows; a script that keeps waking ends the loop
    // after 1000 rounds, without an error.
    const auto waits = [this] {
        return engine_->mainThread().state() != PseudoThread::State::Runnable;
    };
    // A wait for a load ends within the frame that follows, so only a wait that lasts counts.
    for (int round = 0; round < 1000; ++round) {
        host.advanceUntil(waits);
        if (!host.advanceUntil(std::not_fn(waits), 1000.0 / 30))
            return;
    }
}

void Game::finish() {
    host.advanceUntil([this] { return host.isAsleep(); });
}

void Game::click(QPointF position) {
    host.window().click(position);
    settle();
}

void Game::key(unsigned keyCode, Modifiers modifiers) {
    host.window().key(keyCode, modifiers);
    settle();
}

QString Game::traces() {
    QStringList texts;
    for (const QString& line : host.logged.sliced(std::exchange(tracesRead_, host.logged.size())))
        if (line.startsWith(u"{I} (fn:"))
            texts += line.section(u") "_s, 1);
    return texts.join(u' ');
}

QString Game::errors() const {
    static const QRegularExpression serious(uR"(^\{[WEF]\})"_s);
    return host.logged.filter(serious).join(u'\n');
}

QString Game::halt() const {
    return engine_ ? components().diagnostics.lastHalt() : QString();
}

Value Game::value(const QString& variable) const {
    return components().variables.getVal(variable);
}

Components& Game::components() const {
    return engine_->mainThread().components();
}

} // namespace kv
