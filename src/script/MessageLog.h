#pragma once

// What was written to the message layers, for the backlog. It lives in the save scope, so it is
// part of every bookmark; ruby and text commands stay in it, and a form feed separates pages.

#include "script/Scopes.h"

namespace kv {

inline constexpr Key kLogVariable = u"const.kv.sLog";
inline constexpr Key kLogSwitch = u"kv.doRecLog";

// The log with `added` appended, cut to its last `max` characters and cleaned of any group that the
// cut left in half.
QString recTextSub(int max, const QString& log, const QString& added);

class MessageLog {
public:
    explicit MessageLog(Scopes& scopes) : save_(scopes.save) {}

    void recText(const QString& text);
    // Puts a ruby over the character logged last.
    void recText4ruby1(const QString& ruby);
    // Null when the log is empty or ends with a page break.
    Value lastPageText() const;

    int MaxLogLen = 0;

private:
    bool isRecording() const { return save_.get(kLogSwitch).toBoolean(); }

    Table& save_;
};

} // namespace kv
