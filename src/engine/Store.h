#pragma once

// What a player's installation keeps between runs: the settings, the bookmarks that are not files,
// and the already-read marks. The members are ordinary tables; a write compares them with what was
// last written and commits the difference. Lists and tables among the values are compared by
// identity, so to change one, store a new one.

#include "core/Trace.h"
#include "engine/StoreFile.h"
#include "script/Scopes.h"

#include <array>

namespace kv {

class Host;
struct Config;

class Store {
public:
    Store(Scopes& scopes, Trace myTrace) : scopes_(scopes), myTrace(std::move(myTrace)) {}

    // Fills the members, the sys scope among them. True on the first boot.
    bool open(const Host& host, const Config& config);

    // For the routine writes at every wait. A failure is reported, once, and the data stays for the
    // next write.
    void flush();
    // For what the player must not lose. `change` edits the members; when this returns, they are on
    // the disk. When it throws, they are as they were before.
    void commit(const std::function<void()>& change);

    // The four members as one table, as play data holds them, and the reverse.
    Table data();
    void setData(const Table& data);
    // To be called before the save scope is replaced. From setData() until then, the member `save`
    // is that scope itself.
    void releaseSaveScope();

    Table mark;   // bookmark records, by place
    Table kidoku; // the stretches read, by script

private:
    static constexpr std::array<QStringView, 4> kMembers{u"save", u"sys", u"mark", u"kidoku"};

    std::array<Table*, 4> members();
    void read(const QString& path);
    void write(bool durably);

    Scopes& scopes_;
    Trace myTrace;
    Table save_;
    bool sharesSaveScope_ = false;
    std::optional<StoreFile> file_;
    std::array<Table, 4> written_;
    bool failing_ = false;
};

} // namespace kv
