#pragma once

// An HTML view for tests that cannot run the real one, as under AddressSanitizer, which Qt
// WebEngine does not pass: its document loads at once, shows nothing, has every global and element
// that is asked for, and answers each with undefined.

#include "runtime/loop/HtmlView.h"

namespace kv {

class BlankHtmlView final : public HtmlView {
public:
    void configure(const Settings&) override {}
    void load(Document) override {}
    std::optional<Answer> ask(Request, const QString&, const QString&) override {
        return Answer{true, {}};
    }
    QImage picture() override { return {}; }
    InputState inputState() const override { return {}; }
    bool isWiredAt(QPointF) override { return false; }
    void pointerMoved(QPointF) override {}
    void pointerButton(bool, QPointF) override {}
    void pointerLeft() override {}
    void wheelTurned(int, QPointF) override {}
    void setFocused(bool) override {}
    void key(const KeyStroke&, bool) override {}
    void textComposed(const QString&, const QString&, int,
                      const std::vector<CompositionFormat>&) override {}
};

} // namespace kv
