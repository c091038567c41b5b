#pragma once

#include "runtime/display/TextField.h"

namespace kv {

// The small note that appears beside a button or a link while the pointer is over it. It is a
// child of the stage, hidden, for as long as this lives.
class Hint {
public:
    explicit Hint(Stage& stage);
    Hint(const Hint&) = delete;
    Hint& operator=(const Hint&) = delete;
    ~Hint();

    // Shows it above everything, and returns it for the caller to measure and place.
    DisplayObject& show(const QString& text);
    void hide();

private:
    Stage& stage_;
    std::shared_ptr<TextField> tfHint;
};

} // namespace kv
