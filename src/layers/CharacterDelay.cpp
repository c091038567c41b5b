/*
 * Works out the pause after a character as the common wait times a factor looked up for that
 * character. autowc checks the whole tag before it stores the list and the switch that
 * automaticWait reads.
 */
#include "layers/CharacterDelay.h"

#include "core/Error.h"
#include "script/Attributes.h"

#include <QStringList>

namespace kv {

void CharacterDelay::autowc(Table& hArg) {
    const bool enabled = argChk_Boolean(hArg, u"enabled", doAutoWc);
    const bool hasList = hArg.has(u"text");
    if (hasList != hArg.has(u"time"))
        throw Raised(u"[autowc] textとtimeは同時指定必須です"_s);
    // Without a new list the stored one counts, so a tag can switch the waits off and later on
    // again without repeating it.
    const QString characters = hasList ? hArg.text(u"text") : strAutoWc;
    if (enabled && characters.isEmpty())
        throw Raised(u"[autowc] 有効にするには、textとtimeで文字と待ち時間を指定して下さい"_s);

    if (hasList) {
        const QString time = hArg.text(u"time");
        // Splitting an empty text would give one empty element, not none.
        const QStringList factors = time.isEmpty() ? QStringList() : time.split(u',');
        if (factors.size() != characters.size())
            throw Raised(
                u"[autowc] text文字数とtimeに記述された待ち時間（コンマ区切り）は同数にして下さい"_s);
        strAutoWc = characters;
        vctAutoWc.clear();
        for (const QString& factor : factors)
            vctAutoWc.push_back(toUint32(textToNumber(factor)));
    }
    doAutoWc = enabled;
}

std::optional<double> CharacterDelay::automaticWait(const QString& character) const {
    if (!doAutoWc)
        return {};
    // With a wait of 50, text "ab" and time "10,5", "b" is found at 1 and waits 250. A character
    // not in the list waits the plain 50.
    const qsizetype at = strAutoWc.indexOf(character);
    return toUint32(at < 0 ? msecChWait : msecChWait * vctAutoWc[std::size_t(at)]);
}

} // namespace kv
