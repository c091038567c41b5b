#include "engine/tags/TextTags.h"

#include "assets/Gateway.h"
#include "core/Error.h"
#include "core/Json.h"
#include "engine/Names.h"
#include "engine/ReadMarks.h"
#include "engine/ScriptEvents.h"
#include "runtime/display/Stage.h"
#include "script/Attributes.h"
#include "script/MessageLog.h"
#include "text/TextCommand.h"

namespace kv {
namespace {

// With the characters of the command notation escaped, so that a hint or a ruby may hold them.
QString commandJson(const Table& hArg) {
    return stringifyJson(hArg).replace(u'｜', u"\\uff5c"_s).replace(u'》', u"\\u300b"_s);
}

} // namespace

TextTags::TextTags(Uses uses) : uses_(std::move(uses)) {
    uses_.hTag.set(this, {{u"ch", &TextTags::ch},
                          {u"current", &TextTags::current},
                          {u"graph", &TextTags::graph},
                          {u"link", &TextTags::link},
                          {u"endlink", &TextTags::endlink},
                          {u"span", &TextTags::span},
                          {u"tcy", &TextTags::tcy},
                          {u"rec_r", &TextTags::rec_r},
                          {u"rec_ch", &TextTags::rec_ch},
                          {u"reset_rec", &TextTags::reset_rec},
                          {u"button", &TextTags::button}});
}

double TextTags::normalWait() const {
    const Table& sys = uses_.scopes.sys;
    const bool isRead = uses_.marks.isKidoku();
    if (!sys.get(isRead ? names::doWaitKidoku : names::doWait).toBoolean())
        return 0;
    return sys.get(isRead ? names::msecWaitKidoku : names::msecWait).toNumber();
}

bool TextTags::isSkipping() const {
    return uses_.scopes.tmp.get(names::skipEnabled).toBoolean();
}

void TextTags::fncCh(const QString& text) {
    TxtLayer& page = currentPage();
    uses_.layers.delay().setChWait(isSkipping() ? 0 : normalWait());
    page.tagCh(text);
    // What did not fit comes here again after the automatic page break, and is logged then.
    Table hArg{{u"text", page.isOverrow() ? text.left(page.idxAutoPaged()) : text},
               {u"canskip", uses_.scopes.sys.get(names::chCanSkip)}};
    fncChSub(page, hArg);
}

bool TextTags::ch(Table& hArg) {
    if (!hArg.has(u"text"))
        failRequired(u"ch", u"text");
    CharacterDelay& delay = uses_.layers.delay();
    setNormalWaitTxtLayer();
    const double normal = delay.getChWait();
    const double wait = isSkipping() ? 0 : argChk_Num(hArg, u"wait", normal);
    TxtLayer& page = uses_.layers.getTxtLayer(hArg);
    const QString text = hArg.text(u"text").replace(u"[r]"_s, u"\n"_s);
    hArg.set(u"text", text);

    delay.setChWait(wait);
    page.tagCh(text);
    delay.setChWait(normal);
    return fncChSub(page, hArg);
}

bool TextTags::fncChSub(TxtLayer& page, Table& hArg) {
    if (argChk_Boolean(hArg, u"record", true))
        page.recText(hArg.text(u"text"));
    if (!page.running() || !argChk_Boolean(hArg, u"join", true))
        return false;

    evlmSkip.clear();
    if (argChk_Boolean(hArg, u"canskip", false)) {
        // Pages last as long as the layer manager, which outlasts this.
        const auto cutShort = [this, &page](Event&) {
            page.skip();
            uses_.fncCancelSkip();
        };
        evlmSkip.add(uses_.stage, events::keyDown, cutShort);
        evlmSkip.add(uses_.stage, uses_.events.enClickTap, cutShort);
        if (uses_.facts.isAIR)
            evlmSkip.add(uses_.stage, events::middleMouseDown, cutShort);
    }
    uses_.thread.next({});
    page.eventComplete(uses_.thread, [this](Event&) {
        evlmSkip.clear();
        uses_.thread.next(uses_.runAnalyze);
    });
    return true;
}

bool TextTags::writeUnlogged(Table& hArg, const QString& command) {
    hArg.merge({{u"text", command}, {u"wait", 0}, {u"record", false}});
    return ch(hArg);
}

bool TextTags::current(Table& hArg) {
    uses_.layers.current(hArg);
    return false;
}

bool TextTags::graph(Table& hArg) {
    requiredText(hArg, u"graph", u"pic");
    hArg.set(u"text", textCommand(u"grp", u'｜' + commandJson(hArg)));
    return ch(hArg);
}

bool TextTags::link(Table& hArg) {
    loadSoundsAhead(hArg);
    return writeUnlogged(hArg, textCommand(u"link", commandJson(hArg)));
}

bool TextTags::endlink(Table& hArg) {
    return writeUnlogged(hArg, textCommand(u"endlink"));
}

bool TextTags::span(Table& hArg) {
    // A command cannot hold a line feed, which between attributes is as good as a blank.
    hArg.set(u"text", textCommand(u"span", hArg.text(u"layout").replace(u'\n', u' ')));
    hArg.set(u"wait", 0);
    return ch(hArg);
}

bool TextTags::tcy(Table& hArg) {
    QString arguments = requiredText(hArg, u"tcy", u"t");
    if (const QString ruby = hArg.text(u"r"); !ruby.isEmpty())
        arguments += u'｜' + ruby;
    hArg.set(u"text", textCommand(u"tcy", arguments));
    return ch(hArg);
}

void TextTags::showBreakMark(BreakMark& mark, Table& hArg) {
    if (!mark.exists) {
        try {
            uses_.gateway.searchTable().searchPath(mark.pic, uses_.gateway.strExtLoader());
            mark.exists = true;
        } catch (const Raised&) {
            mark.exists = false;
        }
    }
    if (*mark.exists && hasCurrentLayer())
        writeUnlogged(
            hArg,
            textCommand(u"grp", u"%1｜%2"_s.arg(kBreakMarkId, commandJson({{u"pic", mark.pic}}))));
}

void TextTags::hideBreakmark(Table& hArg) {
    if (hasCurrentLayer())
        writeUnlogged(hArg, textCommand(u"del", kBreakMarkId.toString()));
}

bool TextTags::rec_r(Table&) {
    uses_.log.recText(u"\n"_s);
    return false;
}

bool TextTags::rec_ch(Table& hArg) {
    uses_.log.recText(requiredText(hArg, u"rec_ch", u"text"));
    return argChk_Boolean(hArg, u"r", true) && rec_r(hArg);
}

bool TextTags::reset_rec(Table& hArg) {
    uses_.scopes.save.set(kLogVariable, hArg.text(u"text"));
    return false;
}

bool TextTags::button(Table& hArg) {
    argChk_Boolean(hArg, u"join", false);
    argChk_page(hArg, Side::Back);
    for (const Key buffer : std::initializer_list<Key>{u"clicksebuf", u"entersebuf", u"leavesebuf"})
        hArg.set(buffer, hArg.text(buffer, u"SYS"_s));
    uses_.layers.getTxtLayer(hArg).addButton(hArg);
    loadSoundsAhead(hArg);
    return true;
}

void TextTags::loadSoundsAhead(const Table& hArg) const {
    QStringList sounds{hArg.text(u"clickse"), hArg.text(u"enterse"), hArg.text(u"leavese")};
    sounds.removeAll(QString());
    if (!sounds.isEmpty())
        uses_.loadAheadSnd(sounds);
}

} // namespace kv
