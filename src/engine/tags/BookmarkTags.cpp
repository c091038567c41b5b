/*
 * Keeps a snapshot of the save variables, the layer pages and the if nesting, and implements the
 * bookmark tags around it. The snapshot is renewed by [record_place], by script loads outside a
 * restore, and by [load] unless do_rec is off. [save] writes that snapshot to the shelf, while
 * [load] and the reloads pass a bookmark to the restorer, which is asked to check it first.
 */
#include "engine/tags/BookmarkTags.h"

#include "assets/Gateway.h"
#include "core/Error.h"
#include "engine/Interpreter.h"
#include "engine/Names.h"
#include "engine/ScriptCache.h"
#include "engine/TextOutput.h"
#include "layers/Trans.h"
#include "script/Attributes.h"
#include "script/MessageLog.h"

namespace kv {

BookmarkTags::BookmarkTags(Uses uses)
    : uses_(uses), recorded_({}, {}, IfStack().recordMainLevel()),
      scriptLoads_(uses.interpreter.listen(events::scriptLoaded, [this](Event&) {
          // A restore may load scripts itself. Recording then would replace the snapshot with a
          // state that is only partly restored.
          if (!uses_.restorer.isRestoring())
              uses_.hTag.call(u"record_place");
      })) {
    uses.hTag.set(this, {{u"record_place", &BookmarkTags::record_place},
                         {u"save", &BookmarkTags::save},
                         {u"load", &BookmarkTags::load},
                         {u"copybookmark", &BookmarkTags::copybookmark},
                         {u"erasebookmark", &BookmarkTags::erasebookmark},
                         {u"reload_script", &BookmarkTags::reload_script}});
}

bool BookmarkTags::record_place(Table& hArg) {
    const Place place = uses_.state.mainPlace();
    // Merged before the copy below is taken, so that the bookmark carries its own script name and
    // index; reload reads the name back from there.
    uses_.save.merge({{names::scriptFn, place.fn}, {names::scriptIdx, place.idx}});
    Table pages;
    uses_.trans.recordAMF(hArg, pages);
    recorded_ = Bookmark(uses_.save, std::move(pages), uses_.state.vctIfStk.recordMainLevel());
    return false;
}

bool BookmarkTags::save(Table& hArg) {
    const QString place = requiredText(hArg, u"save", u"place");
    const QString folder = hArg.text(u"path");
    // An empty path is passed on as it is; only a given one goes through cnv_path.
    uses_.shelf.write(place, recorded_, folder.isEmpty() ? folder : uses_.facts.cnv_path(folder),
                      hArg, true);
    return false;
}

bool BookmarkTags::load(Table& hArg) {
    const QString place = requiredText(hArg, u"load", u"place");
    if (!uses_.shelf.has(place))
        throw Raised(u"[load] place【%1】が異常です"_s.arg(place));
    // Raises when just one of the two is given; both or neither pass.
    if (hArg.text(u"fn").isEmpty() != hArg.text(u"label").isEmpty())
        throw Raised(u"[load] fnとlabelはセットで指定して下さい"_s);
    const auto bookmark = uses_.shelf.read(place);
    // Nothing has been touched yet, so the running script and the snapshot stay as they were.
    if (!bookmark)
        return false;
    uses_.restorer.check(*bookmark);
    uses_.restorer.loadFromSaveObj(hArg, *bookmark);

    if (argChk_Boolean(hArg, u"do_rec", true)) {
        // From the bookmark, not from the scope, which has no music in it until that has restarted.
        Table save = bookmark->hSaveVal();
        // The message log is the exception: it comes from the live scope, as it stands after the
        // restore.
        save.set(kLogVariable, uses_.save.get(kLogVariable));
        // A bookmark may have no if stack; a fresh main level then stands in for it.
        const ListPtr ifStack = bookmark->vctIfStk();
        recorded_ =
            Bookmark(save, bookmark->hPages(), ifStack ? *ifStack : IfStack().recordMainLevel());
    }
    return true;
}

bool BookmarkTags::copybookmark(Table& hArg) {
    const QString from = requiredText(hArg, u"copybookmark", u"from");
    const QString to = requiredText(hArg, u"copybookmark", u"to");
    // A source that is absent or cannot be read makes the copy do nothing, where [load] raises for
    // an absent place.
    if (const auto bookmark = uses_.shelf.has(from) ? uses_.shelf.read(from) : std::nullopt)
        uses_.shelf.write(to, *bookmark, hArg.text(u"path"), hArg, false);
    return false;
}

bool BookmarkTags::erasebookmark(Table& hArg) {
    const QString place = requiredText(hArg, u"erasebookmark", u"place");
    if (uses_.shelf.has(place))
        uses_.shelf.erase(place);
    return false;
}

bool BookmarkTags::reload_script(Table& hArg) {
    reload(hArg, recorded_);
    return true;
}

void BookmarkTags::reload(Table& hArg, const Bookmark& bookmark) {
    uses_.text.hideBreakmark(hArg);
    // Dropped from the cache before the restore, which would otherwise find the old text there.
    uses_.scripts.forget(bookmark.hSaveVal().text(names::scriptFn));
    if (uses_.facts.isAIR)
        uses_.gateway.setSearchPath();
    hArg.set(u"reload_sound", true);
    uses_.restorer.check(bookmark);
    uses_.restorer.loadFromSaveObj(hArg, bookmark);
}

} // namespace kv
