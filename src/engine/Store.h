#pragma once

// What a player's installation keeps between runs: the settings, the bookmarks that are not files,
// and the already-read marks. The members are ordinary tables; a write compares them with what was
// last written and commits the difference. Lists and tables among the values are compared by
// identity, so to change one, store a new one.
//
// A row whose key or value does not decode is reported and left out of its member, and stays on the
// disk as it is: one bad bookmark must not cost the player the rest. Since a write touches only the
// keys that differ from what it knows to be on the disk, such a row changes only when the game
// writes that key, or drops it on purpose. A file damaged beneath its rows, which SQLite would no
// longer write, is rebuilt from the rows that read, once, and the game saves on.

#include "core/Trace.h"
#include "engine/StoreFile.h"
#include "script/Scopes.h"

#include <array>
#include <map>

namespace kv {

class Host;
struct Config;

class Store {
public:
    // In the order of kMembers.
    enum class Member : std::size_t { save, sys, mark, kidoku, staged };

    Store(Scopes& scopes, Trace myTrace) : scopes_(scopes), myTrace(std::move(myTrace)) {}

    // Fills the members, the sys scope among them. True on the first boot.
    bool open(const Host& host, const Config& config);

    // For the routine writes at every wait. A failure is reported, once, and the data stays for the
    // next write. So it is when the store could only be opened for reading.
    void flush();
    // For what the player must not lose. `change` edits the members; when this returns, they are on
    // the disk. When it throws, they are as they were before.
    void commit(const std::function<void()>& change);

    // Within the `change` of a commit: replaces a file if and only if that commit succeeds. The
    // bytes wait beside the file, and the commit notes them, so that even after a crash they get
    // there.
    void writeFileWithCommit(Host& host, const QString& path, const QByteArray& bytes);

    // The four members as one table, as play data holds them, and the reverse. All four must be
    // there.
    Table data();
    void setData(const Table& data);
    // To be called before the save scope is replaced. From setData() until then, the member `save`
    // is that scope itself.
    void releaseSaveScope();

    // Whether the row of `key` was left out at opening, and nothing has written that key since.
    bool isDamaged(Member member, const QString& key) const;
    // The next write deletes the row, if it is one left out, as it deletes a key that is removed.
    void dropDamaged(Member member, const QString& key);
    void dropDamaged(Member member);

    Table mark;   // bookmark records, by place
    Table kidoku; // the stretches read, by script

private:
    // The last is the store's own, and no part of play data.
    static constexpr std::array<QStringView, 5> kMembers{u"save", u"sys", u"mark", u"kidoku",
                                                         u"staged"};
    static constexpr std::size_t kPublicMembers = 4;
    // For each key of a member whose row was left out, whether the next write deletes that row.
    using LeftOut = std::map<QByteArray, bool>; // by the key as stored

    std::array<Table*, kMembers.size()> members();
    void read();
    void write(bool durably);
    void reportFailure(const Error& failure);
    void rebuild(const QString& damage);
    void reportRebuilt(const QString& damage, const QString& aside);
    void moveStagedFiles();

    Scopes& scopes_;
    Trace myTrace;
    Table save_;
    Table staged_; // for each file that a commit replaces, where its new bytes wait
    QString path_;
    bool sharesSaveScope_ = false;
    std::optional<StoreFile> file_;
    std::array<Table, kMembers.size()> written_;
    std::array<LeftOut, kMembers.size()> damaged_;
    bool failing_ = false;
    bool mayRebuild_ = true;
};

} // namespace kv
