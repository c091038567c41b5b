#pragma once

// What every text renderer is made with: the engine's services, and the state that they all share.

#include "assets/RunFacts.h"
#include "runtime/display/Hint.h"
#include "script/Scopes.h"
#include "script/TagTable.h"
#include "text/GlyphCheck.h"
#include "text/LineRules.h"

namespace kv {

class Gateway;

// The save variable that names the current text layer.
inline constexpr Key kMesLayer = u"const.kv.mesLayer";

struct TextServices {
    Stage& stage;
    Gateway& gateway;
    const RunFacts& facts;
    const TagTable& hTag;
    const Scopes& scopes;
    Trace myTrace;
    std::function<bool(EventDispatcher&, EventType, Table)> addEvent;
    std::function<void(const QString& text)> recText;
};

struct TextContext : TextServices {
    explicit TextContext(TextServices services);

    bool hasCursor() const;
    // Whether records carry the text itself, which only a host's mementos ask for.
    void chgModeRecordTxt(bool withText) { recordsText = withText; }

    LineRules rules;
    GlyphCheck glyphCheck;
    QString sesame = u"ヽ"_s;
    bool recordsText = false;
    // Of all links; only where there is a pointer to hover with.
    std::optional<Hint> hint;
};

} // namespace kv
