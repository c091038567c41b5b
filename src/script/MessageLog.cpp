#include "script/MessageLog.h"

#include "core/Characters.h"
#include "script/Blank.h"

#include <QRegularExpression>

namespace kv {

namespace {

constexpr QStringView kEndLink = u"《endlink｜》";

// Of font commands that follow each other directly, only the last has any effect.
void dropOverriddenFonts(QString& text) {
    static const QRegularExpression overridden(
        uR"(｜　《span｜fontFamily="[^"]*"》(?=｜　《span｜fontFamily="[^"]*"》))"_s);
    if (text.contains(u"\"》｜　《span｜"))
        text.remove(overridden);
}

// From the first "《" that has something before its "》".
QStringView firstGroup(QStringView text) {
    for (qsizetype open = 0; (open = text.indexOf(u'《', open)) >= 0; ++open) {
        const qsizetype close = text.indexOf(u'》', open);
        if (close != open + 1)
            return close < 0 ? QStringView() : text.sliced(open, close + 1 - open);
    }
    return {};
}

// How much of the start is the remains of a group or link whose beginning was cut off.
qsizetype remainsAtStart(QStringView text) {
    const QStringView group = firstGroup(text);
    const qsizetype afterClose = text.indexOf(u'》') + 1;
    if (!group.isEmpty() && group != kEndLink) {
        const bool isCommand = group.startsWith(u"《grp｜") || group.startsWith(u"《span｜") ||
                               group.startsWith(u"《del｜");
        if ((text.startsWith(u'《') || text.startsWith(u'*')) && !isCommand)
            return afterClose;
    }
    if (!text.first(afterClose).contains(u'《'))
        return afterClose;
    return group == kEndLink ? group.end() - text.begin() : 0;
}

} // namespace

QString recTextSub(int max, const QString& log, const QString& added) {
    QString joined = log + added;
    dropOverriddenFonts(joined);

    QStringView text = joined;
    const bool isCut = text.size() > std::max(max, 0);
    // Never half of a surrogate pair, nor a variation selector without its kanji.
    if (isCut)
        text = text.sliced(nextCharacterStart(text, text.size() - std::max(max, 0)));
    text = text.sliced(text.first(endOfRun(text, 0, isBlank)).lastIndexOf(u'\f') + 1);
    if (const qsizetype remains = isCut ? remainsAtStart(text) : 0)
        text = text.sliced(endOfRun(text, remains, isBlank));
    return text.size() == joined.size() ? joined : text.toString();
}

void MessageLog::recText(const QString& text) {
    if (isRecording())
        save_.set(kLogVariable, recTextSub(MaxLogLen, save_.text(kLogVariable), text));
}

void MessageLog::recText4ruby1(const QString& ruby) {
    const QString log = save_.text(kLogVariable);
    if (!isRecording() || log.isEmpty())
        return;
    // The whole character, with its variation selector, takes the ruby.
    const qsizetype base = log.size() - lastCharacterOf(log).size();
    save_.set(kLogVariable, log.first(base));
    recText(u"｜%1《%2》"_s.arg(log.sliced(base), ruby));
}

Value MessageLog::lastPageText() const {
    const QString log = save_.text(kLogVariable);
    const QString page = log.sliced(log.lastIndexOf(u'\f') + 1);
    return page.isEmpty() ? Value(nullptr) : page;
}

} // namespace kv
