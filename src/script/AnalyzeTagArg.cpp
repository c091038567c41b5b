/*
 * Splits the text of a tag's arguments into named attributes, each with a value and perhaps a
 * default after a bar. go walks the text once: at each stop it tries takeAttribute, which relies
 * on takeValue, and reads what does not fit as a bare word. Both helpers move the position only
 * when they succeed, so a failed try leaves the word to be read from its start.
 */
#include "script/AnalyzeTagArg.h"

#include "script/Blank.h"

#include <QSet>

namespace kv {

namespace {

bool opensQuote(QChar c) {
    return c == u'"' || c == u'\'' || c == u'#';
}

// Moves `at` past the value, if there is one.
std::optional<QString> takeValue(QStringView text, qsizetype& at) {
    if (at >= text.size())
        return std::nullopt;
    // A quoted text may be empty and still be a value, while a bare one needs at least one
    // character. A quote that is not closed gives no value.
    if (opensQuote(text[at])) {
        const qsizetype close = text.indexOf(text[at], at + 1);
        if (close < 0)
            return std::nullopt;
        const qsizetype open = std::exchange(at, close + 1);
        return text.sliced(open + 1, close - open - 1).toString();
    }
    const qsizetype end =
        endOfRun(text, at, [](QChar c) { return !isBlank(c) && !opensQuote(c) && c != u'|'; });
    if (end == at)
        return std::nullopt;
    const qsizetype start = std::exchange(at, end);
    return text.sliced(start, end - start).toString();
}

std::optional<AnalyzeTagArg::Attribute> takeAttribute(QStringView text, qsizetype& at) {
    const qsizetype nameEnd = endOfRun(text, at, [](QChar c) { return !isBlank(c) && c != u'='; });
    const qsizetype equals = endOfRun(text, nameEnd, isBlank);
    if (nameEnd == at || !text.sliced(equals).startsWith(u'='))
        return std::nullopt;
    qsizetype end = endOfRun(text, equals + 1, isBlank);
    const auto value = takeValue(text, end);
    if (!value)
        return std::nullopt;

    AnalyzeTagArg::Attribute attribute{text.sliced(at, nameEnd - at).toString(), *value};
    // In `a = 1|2` the value ends at 5, where the bar is, and the default moves the end to 7. When
    // no default stands right after the bar, the bar is left for go to read.
    if (qsizetype afterBar = end + 1; text.sliced(end).startsWith(u'|')) {
        attribute.def = takeValue(text, afterBar);
        if (attribute.def)
            end = afterBar;
    }
    at = end;
    return attribute;
}

} // namespace

bool AnalyzeTagArg::go(QStringView args) {
    *this = {};
    for (qsizetype at = 0; (at = endOfRun(args, at, isBlank)) < args.size();) {
        if (auto attribute = takeAttribute(args, at)) {
            hPrm.push_back(std::move(*attribute));
            continue;
        }
        // An attribute is tried first, so `*` counts as bare only when no equals sign follows it.
        const qsizetype end = endOfRun(args, at, std::not_fn(isBlank));
        literal = args.sliced(at, end - at).toString();
        if (literal != u"*")
            return false;
        isKomeParam = true;
        at = end;
    }
    keepLastOfEachName();
    return true;
}

// An attribute written again replaces the earlier one and takes its place in the order. Done once
// at the end, so that a tag with many attributes is still read in time linear in its length.
void AnalyzeTagArg::keepLastOfEachName() {
    if (hPrm.size() < 2)
        return;
    QSet<QString> later;
    later.reserve(qsizetype(hPrm.size()));
    std::vector<Attribute> kept;
    // For `a=1 b=2 a=3` the walk from the back keeps a=3 and b=2 and passes over the first a;
    // reversing then gives b=2, a=3.
    for (auto attribute = hPrm.rbegin(); attribute != hPrm.rend(); ++attribute) {
        const qsizetype before = later.size();
        if (later.insert(attribute->name); later.size() > before)
            kept.push_back(std::move(*attribute));
    }
    std::ranges::reverse(kept);
    hPrm = std::move(kept);
}

const AnalyzeTagArg::Attribute* AnalyzeTagArg::find(QStringView name) const {
    const auto found = std::ranges::find(hPrm, name, &Attribute::name);
    return found == hPrm.end() ? nullptr : &*found;
}

} // namespace kv
