#pragma once

#include "core/Table.h"

namespace kv {

// What the interpreter and its waits need of the message layers.
class TextOutput {
public:
    virtual ~TextOutput() = default;

    virtual bool hasCurrentLayer() const = 0;
    // Types plain script text on the current layer, arming the wait for the typing if there is one.
    virtual void fncCh(const QString& text) = 0;

    // Of the current layer's fore page; these fail when there is no message layer.
    virtual bool chkOverRow() const = 0;
    virtual bool isOverrow() const = 0;
    virtual qsizetype idxAutoPaged() const = 0;
    virtual void clearOverrow() = 0;

    // `layer` and `page` of hArg choose the page.
    virtual void showLineBreakMark(Table& hArg) = 0;
    virtual void showPageBreakMark(Table& hArg) = 0;
    virtual void hideBreakmark(Table& hArg) = 0;

    // Sets the delay between characters from the settings, for read or unread text.
    virtual void setNormalWaitTxtLayer() = 0;
};

} // namespace kv
