#pragma once

#include "core/Table.h"

#include <QStringList>

#include <unordered_map>

namespace kv {

// Gets the tag's attributes, and may write into them. False lets the interpreter go straight on.
// True ends its step: it resumes by whatever the handler armed on its pseudo-thread, or on the next
// frame when the handler armed nothing. A script error is thrown.
using TagHandler = std::function<bool(Table& hArg)>;

// Every tag by name: the engine's, its components', macros and those of modules. Entries are never
// removed and never move, so a parsed tag keeps a pointer to its handler.
class TagTable {
public:
    // Where a macro or a module's tag came from.
    struct Origin {
        enum class By { Engine, Macro, Plugin };

        By by = By::Engine;
        QString fn; // the macro's script, or the token that was running when the module added it
    };

    // For the engine and its components: replaces a handler of the same name.
    void set(Key name, TagHandler handler);
    // The same for several tags whose handlers are members of `owner`.
    template <typename Owner>
    void set(Owner* owner,
             std::initializer_list<std::pair<Key, bool (std::type_identity_t<Owner>::*)(Table&)>>
                 handlers) {
        for (const auto& [name, handler] : handlers)
            set(name, std::bind_front(handler, owner));
    }
    // For macros and modules: a name that is taken fails with errDuplicateDef.
    void define(const QString& name, TagHandler handler, Origin origin);
    [[noreturn]] void errDuplicateDef(const QString& name) const;

    bool has(const QString& name) const { return hTag.contains(name); }
    // Fails for a name that is no tag.
    const TagHandler& handler(const QString& name) const;
    // Runs a handler directly: the table is handed over as it is.
    bool call(Key name, Table& hArg) const { return handler(name.toString())(hArg); }
    bool call(Key name, Table&& hArg = {}) const { return call(name, hArg); }

    QStringList names() const;

private:
    std::unordered_map<QString, TagHandler> hTag;
    std::unordered_map<QString, Origin> hTagInf;
};

} // namespace kv
