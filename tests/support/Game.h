#pragma once

// A project in a temporary folder, and a whole engine playing it under a TestHost.

#include "core/Value.h"
#include "engine/Kestovar.h"
#include "support/TestHost.h"

namespace kv {

struct Components;

class Game {
public:
    // Given another game, shares its files and its store: the same machine, started again.
    explicit Game(const Game* machine = nullptr) : host(machine ? &machine->host : nullptr) {}

    // A file that scripts can name.
    void addFile(const QString& name, const QByteArray& bytes) const;
    void addScript(const QString& name, const QString& text) const;
    // The movie file of one of the player's own modules.
    void addModule(const QString& name) const;
    void addPicture(const QString& name, const QImage& picture) const;
    void addPicture(const QString& name, QSize size, QColor color) const;

    // Writes `script` as the first one, "main", starts the engine and settles.
    void play(const QString& script);
    // The same with the files as they are.
    void start();
    // Shuts the engine down.
    void stop() { engine_.reset(); }
    // Lets time pass until the script has waited, or stood halted, for a whole frame. To see a
    // [wait], typing, a transition or a sound through, let more time pass.
    void settle();
    // Lets time pass until nothing is left to happen but the player's input, or a minute is over.
    void finish();
    // Input, and then settle().
    void click(QPointF position = {1, 1});
    void key(unsigned keyCode, Modifiers modifiers = {});

    // The texts of the [trace] tags that have run since this was last asked, joined by blanks.
    QString traces();
    // Every line of warning level or worse, joined by line feeds.
    QString errors() const;
    // The position and message of the error that halted the script last, without the script that
    // its report quotes; empty while nothing has halted it.
    QString halt() const;
    Value value(const QString& variable) const;
    Components& components() const;

    TestHost host;
    // Elements of the configuration, written when the engine starts. They go before the defaults (a
    // stage of 320 x 240, text without delay), and so take their place.
    QString config;

private:
    std::unique_ptr<Kestovar> engine_;
    qsizetype tracesRead_ = 0;
};

} // namespace kv
