#include "HistoryPages.h"

#include <QRegularExpression>

namespace kv {
namespace {

// A script logs this where the history is to begin.
constexpr QStringView kStartMarker = u"履歴開始";
constexpr qsizetype kMostPages = 50;

bool removeMarker(QString& page) {
    const qsizetype at = page.indexOf(kStartMarker);
    if (at >= 0)
        page.remove(at, kStartMarker.size());
    return at >= 0;
}

} // namespace

QStringList cutIntoPages(QString log) {
    log.replace(QRegularExpression(u"\n*\f+\n*"_s), u"\f"_s);
    QStringList pages = log.split(u'\f');
    while (pages.size() > 1 && pages.first().isEmpty())
        pages.removeFirst();

    qsizetype start = -1;
    for (qsizetype i = 0; i < pages.size(); ++i)
        if (removeMarker(pages[i]))
            start = i;
    if (start >= 0) {
        pages = pages.sliced(start);
        removeMarker(pages.first());
    }

    if (pages.size() > kMostPages) {
        pages = pages.last(kMostPages);
        if (!pages.first().contains(u"《endlink｜》"))
            pages.removeFirst();
    }
    return pages;
}

QStringList joinPages(const QStringList& pages, qsizetype count, const QString& separator) {
    QStringList joined;
    for (qsizetype first = 0; first < pages.size(); first += count)
        joined += pages.mid(first, count).join(separator);
    return joined;
}

QString withoutRuby(QString page) {
    // A text command (a bar, an ideographic space, then the command) goes whole; a ruby leaves its
    // base, also one marked with a bar, which would otherwise take words of the story with it.
    static const QRegularExpression rubyOrCommand(u"｜(?:　|([^\n]+?))《[^\n]+?》|《[^\n]+?》"_s);
    return page.replace(rubyOrCommand, u"\\1"_s).remove(u'\n');
}

} // namespace kv
