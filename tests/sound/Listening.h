#pragma once

#include "runtime/audio/Sound.h"
#include "support/Game.h"
#include "support/Media.h"
#include "support/Printers.h"

#include <gmock/gmock.h>

namespace kv {

// A game whose sound is recorded. Times count from the first sound that was heard.
struct Listening : testing::Test {
    Listening() { game.host.heard.emplace(); }

    // Lets time pass as far as is needed.
    std::span<const AudioFrame> heard(double from, double to) {
        const std::vector<AudioFrame>& all = *game.host.heard;
        const auto isSound = [](AudioFrame frame) { return frame != AudioFrame(); };
        const qint64 first = std::ranges::find_if(all, isSound) - all.begin();
        game.host.advance(msecsOf(first + framesIn(to) - std::ssize(all)) + 1);
        return std::span(all).subspan(first + framesIn(from), framesIn(to - from));
    }
    double levelAt(double time) { return levelOf(heard(time - 10, time + 10)); }
    // Which second of the rising tone sounds; 0 for silence.
    int secondAt(double time) {
        return int(std::lround(pitchOf(heard(time - 10, time + 10)) / 400));
    }

    // How long it takes until the script traces something.
    double timeToTrace() {
        const double start = game.host.now();
        EXPECT_TRUE(game.host.advanceUntil([this] { return !game.traces().isEmpty(); }));
        return game.host.now() - start;
    }

    Game game;
};

inline std::string printed(const Game& game) {
    return game.host.logged.join(u'\n').toStdString();
}

} // namespace kv
