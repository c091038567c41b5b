/*
 * Keeps tables in memory in step with rows on disk. open() reads the rows into written_ and copies
 * them to the live members; a write then compares the members with written_, sends just the rows
 * that differ and, once they are stored, brings written_ up to date. flush() reports a failure and
 * goes on, while commit() puts the members back and throws. Files to be replaced travel as rows of
 * the staged table and are moved into place after their commit. Until file_ is set by opening, a
 * write does nothing.
 */
#include "engine/Store.h"

#include "assets/Config.h"
#include "core/Amf3.h"
#include "core/Files.h"
#include "engine/StoreAside.h"
#include "runtime/loop/Host.h"

#include <QFileInfo>

#include <cmath>

namespace kv {

namespace {

// Quick for the large values: pictures that are unchanged share their bytes.
bool unchanged(const Value& now, const Value& before) {
    if (const QByteArray* a = now.asBytes(), *b = before.asBytes(); a && b)
        return a->isSharedWith(*b);
    // NaN is unequal to itself in floating point, so two of them are matched here, lest such a
    // value be written again at every wait.
    if (now.isNumber() && before.isNumber() && std::isnan(now.toNumber()))
        return std::isnan(before.toNumber());
    return now == before;
}

void addDifferences(const QString& member, const Table& now, const Table& before,
                    std::vector<StoreFile::Row>& rows) {
    // The keys are nearly always in the same order, which saves looking each one up.
    auto expected = before.begin();
    std::size_t kept = 0;
    for (const auto& [key, value] : now) {
        // In step means the very same key buffer, so no characters are compared. Going from a, b,
        // c to a, c: a is in step, c meets b and is looked up, and since expected then stays at b,
        // later keys are looked up too.
        const bool inStep = expected != before.end() && expected->key.size() == key.size() &&
                            expected->key.constData() == key.constData();
        const Value* old = inStep ? &(expected++)->value : before.find(key);
        kept += old != nullptr;
        if (!old || !unchanged(value, *old))
            rows.push_back({member, StoreFile::keyOf(key), toAmf3(value)});
    }
    // Every earlier key was found again, so none was removed. With a, b, c before and a, c now,
    // kept is 2 of 3, and b gets a deletion row.
    if (kept == before.size())
        return;
    for (const auto& entry : before)
        if (!now.has(entry.key))
            rows.push_back({member, StoreFile::keyOf(entry.key), std::nullopt});
}

QString storePath(const Host& host, const Config& config) {
    if (config.storeName.isEmpty())
        throw Raised(u"[xmlCfg.save_ns] nameは必須です"_s);
    const QString name = u"./%1/%2.db"_s.arg(config.storeLocalPath, config.storeName);
    if (const auto path = pathInside(host.folders().stores, name))
        return *path;
    throw Raised(
        u"[xmlCfg.save_ns] name【%1】またはlocalpath【%2】が保存フォルダの外を指しています"_s.arg(
            config.storeName, config.storeLocalPath));
}

bool isLive(const Table& member, const QByteArray& key) {
    const std::optional<QString> name = StoreFile::nameOf(key);
    return name && member.has(*name);
}

// What a row of a member must hold, beyond decoding.
std::optional<QString> misfit(std::size_t member, const Value& value) {
    if (member == std::size_t(Store::Member::kidoku) && !value.asTable())
        return u"既読の記録ではありません"_s;
    return std::nullopt;
}

} // namespace

bool Store::open(const Host& host, const Config& config) {
    path_ = storePath(host, config);
    try {
        read();
    } catch (const StoreFile::Damaged& damage) {
        file_.reset();
        myTrace(u"セーブデータを読み込めません（%1）。%2 に退避し、初回起動として始めます"_s.arg(
            damage.message(), moveStoreAside(path_)));
        read();
    }
    for (std::size_t i = 0; i < kMembers.size(); ++i)
        *members()[i] = written_[i];
    // Damaged rows count too: a store in which nothing decoded is no first boot. This is worked
    // out before moveStagedFiles() empties the staged table.
    const bool isFirstBoot = std::ranges::all_of(written_, &Table::empty) &&
                             std::ranges::all_of(damaged_, &LeftOut::empty);
    moveStagedFiles();
    return isFirstBoot;
}

void Store::read() {
    decltype(written_) found;
    // Where the disk takes nothing, as when it is full, the game still plays what is stored, which
    // is written once there is room.
    std::optional<StoreFile> file;
    std::optional<Error> refused;
    try {
        file.emplace(path_);
    } catch (const StoreFile::Damaged&) {
        throw;
    } catch (const Error& failure) {
        refused = failure;
        file.emplace(path_, StoreFile::Access::Read);
    }
    decltype(damaged_) damaged;
    QStringList reports;
    file->read([&](const StoreFile::Row& row) {
        // Rows of an unknown member enter neither written_ nor damaged_, so no later write of
        // differences touches them.
        const auto member = std::ranges::find(kMembers, row.member);
        if (member == kMembers.end())
            return;
        const std::size_t i = member - kMembers.begin();
        const std::optional<QString> name = StoreFile::nameOf(row.key);
        try {
            // A key cut short would read as another, whose row it would hide.
            if (!name)
                throw Error(u"名前が途中で切れています"_s);
            const Value value = fromAmf3(*row.value);
            if (const auto why = misfit(i, value))
                throw Error(*why);
            found[i].set(*name, value);
        } catch (const Error& failure) {
            // False keeps the row on the disk until it is dropped or its key is written. A key of
            // 3 bytes ends here, since 3 is odd and nameOf() gives nothing.
            damaged[i].emplace(row.key, false);
            reports +=
                u"セーブデータ %1 の %2【%3】を読み込めません（%4）。この項目を除いて続けます"_s
                    .arg(path_, row.member, name.value_or(QString::fromUtf8(row.key.toHex(' '))),
                         failure.message());
        }
    });
    // Set only after the whole file was read, so that an exception above leaves the earlier state
    // in place.
    written_ = std::move(found);
    damaged_ = std::move(damaged);
    file_ = std::move(file);
    for (const QString& report : reports)
        myTrace(report);
    if (!file_->movedAside().isEmpty())
        reportRebuilt(u"作り直しの途中で終わっていました"_s, file_->movedAside());
    if (refused)
        reportFailure(*refused);
    else if (const auto damage = file_->findDamage())
        try {
            rebuild(*damage);
        } catch (const Error& failure) {
            // The first write tries again.
            reportFailure(failure);
        }
}

void Store::rebuild(const QString& damage) {
    const QString aside = file_->rebuild();
    mayRebuild_ = false;
    reportRebuilt(damage, aside);
    try {
        file_.emplace(path_);
    } catch (const Error&) {
        // As at opening on a full disk: the new file is played from, and written once there is
        // room.
        file_.emplace(path_, StoreFile::Access::Read);
        // Passed on so that write() does not go on to use a file opened for reading; its rows
        // remain differences for the next write.
        throw;
    }
}

void Store::reportRebuilt(const QString& damage, const QString& aside) {
    myTrace(
        u"セーブデータ %1 が壊れています（%2）。読み込めた項目で作り直し、元のファイルを %3 に退避しました"_s
            .arg(path_, damage, aside));
}

bool Store::isDamaged(Member member, const QString& key) const {
    return damaged_[std::size_t(member)].contains(StoreFile::keyOf(key));
}

void Store::dropDamaged(Member member, const QString& key) {
    if (const auto row = damaged_[std::size_t(member)].find(StoreFile::keyOf(key));
        row != damaged_[std::size_t(member)].end())
        row->second = true;
}

void Store::dropDamaged(Member member) {
    for (auto& [key, drops] : damaged_[std::size_t(member)])
        drops = true;
}

void Store::flush() {
    try {
        write(false);
    } catch (const Error& failure) {
        reportFailure(failure);
    }
}

void Store::reportFailure(const Error& failure) {
    // Only the first of a run of failures is traced; write() ends the run once rows are stored.
    if (!std::exchange(failing_, true))
        myTrace(u"セーブデータを書き込めません（%1）。次の機会に再び書き込みます"_s.arg(
            failure.message()));
}

void Store::commit(const std::function<void()>& change) {
    // A tuple of references, so that assigning the copy back restores the members themselves.
    // written_ is not among them, because write() changes it only after success.
    auto state =
        std::tie(scopes_.sys, scopes_.save, save_, sharesSaveScope_, mark, kidoku, damaged_);
    const std::tuple<Table, Table, Table, bool, Table, Table, decltype(damaged_)> before = state;
    try {
        change();
        write(true);
    } catch (const std::exception&) {
        state = before;
        for (const auto& entry : std::exchange(staged_, {}))
            QFile::remove(entry.value.toString());
        throw;
    }
    moveStagedFiles();
}

void Store::writeFileWithCommit(Host& host, const QString& path, const QByteArray& bytes) {
    const QFileInfo file(path);
    // Refused here, while the commit can still fail; after it, a failed move would only be traced.
    if (file.isDir())
        throw Error(u"%1 はフォルダです"_s.arg(path), Error::Kind::Io);
    const QString beside = u"%1/.%2.new"_s.arg(file.path(), file.fileName());
    // Made anew: a link left in its place would have the bytes written wherever it leads.
    QFile::remove(beside);
    host.writeFile(beside, bytes, false);
    staged_.set(path, beside);
}

void Store::moveStagedFiles() {
    if (staged_.empty())
        return;
    for (const auto& [path, beside] : std::exchange(staged_, {})) {
        try {
            // The file is gone when an earlier run moved it but ended before the flush below had
            // removed its row.
            if (QFileInfo::exists(beside.toString()))
                moveFile(beside.toString(), path);
        } catch (const Error& failure) {
            myTrace(
                u"%1 をファイルに反映できません（%2）"_s.arg(beside.toString(), failure.message()));
        }
    }
    flush();
}

void Store::write(bool durably) {
    if (!file_)
        return;
    const auto live = members();
    std::vector<StoreFile::Row> rows;
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
        const std::size_t earlier = rows.size();
        addDifferences(kMembers[i].toString(), *live[i], written_[i], rows);
        // A live key was already put by addDifferences(), since written_ lacks it; a deletion
        // coming after that would remove the new row.
        for (const auto& [key, drops] : damaged_[i])
            if (drops && !isLive(*live[i], key))
                rows.push_back({kMembers[i].toString(), key, std::nullopt});
        if (rows.size() > earlier)
            changed.push_back(i);
    }
    if (rows.empty())
        return;
    if (!file_->isWritable()) {
        // Opened apart first, so that a failure leaves the readable file_ in place.
        StoreFile writable(path_);
        file_ = std::move(writable);
    }
    try {
        file_->write(rows, durably);
    } catch (const StoreFile::Damaged& damage) {
        // Once more only after the new file has taken a write, lest each wait make another.
        if (!mayRebuild_)
            throw;
        rebuild(damage.message());
        file_->write(rows, durably);
    }
    // Updated only now: after a failed write, the same differences are found again next time.
    for (const std::size_t i : changed) {
        written_[i] = *live[i];
        // A key that the game wrote has replaced its damaged row.
        std::erase_if(damaged_[i],
                      [&](const auto& row) { return row.second || isLive(*live[i], row.first); });
    }
    failing_ = false;
    mayRebuild_ = true;
}

Table Store::data() {
    Table data;
    for (std::size_t i = 0; i < kPublicMembers; ++i)
        data.set(kMembers[i].toString(), *members()[i]);
    return data;
}

void Store::setData(const Table& data) {
    // Set first, because members() then yields the scope itself in place of save_.
    sharesSaveScope_ = true;
    for (std::size_t i = 0; i < kPublicMembers; ++i) {
        *members()[i] = *data.get(kMembers[i].toString()).asTable();
        // The given data replaces the whole member, so rows left out at opening must not outlive
        // it.
        dropDamaged(Member(i));
    }
}

void Store::releaseSaveScope() {
    // Takes a copy, so that the member keeps its contents when the scope is replaced; a second
    // call changes nothing.
    if (std::exchange(sharesSaveScope_, false))
        save_ = scopes_.save;
}

std::array<Table*, Store::kMembers.size()> Store::members() {
    // In the order of kMembers, by which written_ and damaged_ are indexed too. The first pointer
    // depends on sharesSaveScope_, so ask anew after that changes.
    return {sharesSaveScope_ ? &scopes_.save : &save_, &scopes_.sys, &mark, &kidoku, &staged_};
}

} // namespace kv
