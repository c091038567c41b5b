#pragma once

// One batch of loads. Make a group, issue the requests, join() it if the script must wait, and
// start() it. Files are read, deciphered and decoded on workers, and callbacks run between frames,
// in the order the loads finish. The loads go on when the LoadMng is gone, so it can be a local;
// a callback that captures an object must therefore be guarded by that object's Lifetime.
//
// A name that does not resolve throws from the request. A load that fails later is traced and then
// reported as an uncaught error, as is anything that a callback throws.

#include "assets/LoadGroup.h"
#include "assets/SearchTable.h"
#include "runtime/audio/Sound.h"
#include "runtime/display/Loader.h"

namespace kv {

struct Document;
class Gateway;

class LoadMng {
public:
    explicit LoadMng(Gateway& gateway);

    // A picture or movie file. The object is returned at once, empty: a Loader, unless the format
    // is a module's. `onDone` does not run if the object was released or destroyed meanwhile.
    DisplayObjectPtr getDoc(const QString& name, std::function<void(DisplayObject&)> onDone = {});
    // The same, for callers that need a Loader; null when the format is a module's.
    std::shared_ptr<Loader> getLoader(const QString& name,
                                      std::function<void(Loader&)> onDone = {});

    // The deciphered bytes of a file. `onFail` may claim a failure by returning true.
    void goURLLoader(const QString& name, std::function<void(const QByteArray&)> onDone,
                     std::function<bool(const QString& reason)> onFail = {},
                     ExtList exts = EXT_URLLOADER);

    // Any sound but a streamed one. `path` is what the name resolved to.
    void getSndLoader(const QString& name,
                      std::function<void(const SoundPtr& sound, const QString& path)> onSound);

    // Makes the pseudo-thread whose step is running wait for the group. False outside a step.
    bool join();
    void start();

private:
    using OnPicture = std::function<void(DisplayObject&)>;

    static LoadGroup::Complaint fetchComplaint(const QString& name, QString alsoTraced);
    std::function<void(Outcome<Document>)> expectDocument(const std::shared_ptr<Loader>& loader,
                                                          LoadGroup::Complaint complaint,
                                                          OnPicture onDone);
    DisplayObjectPtr getDoc4SharedObject(const QString& name, const OnPicture& onDone);
    DisplayObjectPtr getDoc4File(const QString& name, const QString& path, const OnPicture& onDone);
    DisplayObjectPtr getDoc4Format(const QString& name, const QString& path,
                                   const OnPicture& onDone);

    Gateway& gateway_;
    std::shared_ptr<LoadGroup> group_;
};

} // namespace kv
