/*
 * Gives display tests a 200 by 150 stage in a test window, with helpers to add boxes and read
 * pixels.
 */
#pragma once

#include "runtime/display/Bitmap.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "support/Printers.h"
#include "support/TestHost.h"

#include <gmock/gmock.h>

namespace kv {

struct StageFixture : testing::Test {
    StageFixture() { stage->setSize({200, 150}); }

    // A filled rectangle that takes mouse input, by default on the stage itself.
    std::shared_ptr<Sprite> box(QRectF rect, QColor color = Qt::white, Sprite* parent = nullptr) {
        auto sprite = std::make_shared<Sprite>();
        sprite->fillRect({{}, rect.size()}, color);
        sprite->setPosition(rect.topLeft());
        (parent ? parent : stage.get())->addChild(sprite);
        return sprite;
    }

    QRgb shown(int x, int y) {
        // Changes appear in the window only once frames have run.
        host.frames(2);
        return window.pixel(x, y) & RGB_MASK;
    }

    // The order matters: the loop is built on the host and the stage on the loop, and they are
    // destroyed in reverse.
    TestHost host;
    TestWindow& window = host.window();
    FrameLoop loop{host};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop);
};

} // namespace kv
