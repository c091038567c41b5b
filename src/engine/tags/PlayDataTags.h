#pragma once

#include "runtime/loop/Lifetime.h"
#include "runtime/loop/PseudoThread.h"
#include "script/TagTable.h"

namespace kv {

class Diagnostics;
class PlayDataPlaces;
class Gateway;
class ReadMarks;
class Store;
struct PlayData;

// [export] and [import].
class PlayDataTags {
public:
    struct Uses {
        TagTable& hTag;
        Table& tmp;
        FrameLoop& loop;
        PseudoThread& thread;
        Store& store;
        ReadMarks& marks;
        Gateway& gateway;
        Diagnostics& diagnostics;
        QString applicationName;
    };

    explicit PlayDataTags(Uses uses);

private:
    bool export_(Table& hArg);
    void addFiles(PlayData& data, const QString& item) const;

    bool import_(Table& hArg);
    void read(const QString& path, const std::shared_ptr<Ending>& done);
    void apply(const PlayData& data);
    std::optional<QString> placeOf(const QString& entryName, PlayDataPlaces& places) const;

    Uses uses_;
    Lifetime lifetime_;
};

} // namespace kv
