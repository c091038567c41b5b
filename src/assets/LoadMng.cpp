/*
 * Turns names into loads that report to one LoadGroup. A name is resolved through the gateway's
 * search table, unless it is a snapshot, and its scheme or suffix picks the route and the decoder.
 * The receiver made by the group's expect then takes the result. Pictures are handed out before
 * they are filled, so the callbacks hold them weakly and look again whether they are still wanted.
 */
#include "assets/LoadMng.h"

#include "assets/Gateway.h"
#include "assets/Locations.h"
#include "assets/MP3ByteArray2Sound.h"
#include "assets/OggLib.h"
#include "core/Error.h"
#include "runtime/audio/Mp3.h"

namespace kv {

namespace {

constexpr QStringView kSnapshotScheme = u"ss:/";
constexpr unsigned kFirstVersionDecodingBytes = 13;

// Serves as the decode step where the receiver wants the bytes as they are.
QByteArray asBytes(QByteArray bytes) {
    return bytes;
}

// The sound, or else the line to trace: the converter's own errors do not halt the script.
std::variant<SoundPtr, QString> convertMp3(const QByteArray& bytes, const QString& path) {
    try {
        if (SoundPtr sound = MP3ByteArray2Sound::loadBytes(bytes))
            return sound;
    } catch (const Error& error) {
        return describe(error, u"getSndLoader中例外 mes="_s) + u" path="_s + decodePercent(path);
    }
    // Stands outside the try, so a null sound makes the load fail, while an Error caught above
    // becomes a line to trace.
    throw Raised(u"ba2snd.fromMP3 fail."_s);
}

// Whether nobody is left to see the picture.
template <typename Picture>
bool isAbandoned(const std::weak_ptr<Picture>& picture) {
    // A picture that is still held but has been unloaded counts as abandoned too.
    return picture.expired() || picture.lock()->isUnloaded();
}

} // namespace

// The group has to be owned by a shared_ptr, because expect calls shared_from_this to keep it
// alive in the receivers.
LoadMng::LoadMng(Gateway& gateway)
    : gateway_(gateway), group_(std::make_shared<LoadGroup>(gateway.loop_, gateway.myTrace_)) {}

DisplayObjectPtr LoadMng::getDoc(const QString& name, std::function<void(DisplayObject&)> onDone) {
    // The routes below call onDone without testing it, so an empty one is replaced here.
    if (!onDone)
        onDone = [](DisplayObject&) {};
    // Has to come before the search, since a snapshot's name is a key and not a file.
    if (name.startsWith(kSnapshotScheme))
        return getDoc4SharedObject(name, onDone);
    const QString path = gateway_.searchTable().searchPath(name, gateway_.strExtLoader());
    // The suffix is taken from the path found, not from the name asked for, which may lack one.
    if (gateway_.hExt2FncPicFmt.contains(suffixOf(path)))
        return getDoc4Format(name, path, onDone);
    return getDoc4File(name, path, onDone);
}

std::shared_ptr<Loader> LoadMng::getLoader(const QString& name,
                                           std::function<void(Loader&)> onDone) {
    // A module's picture fails the cast and gives null, but its load has been requested and
    // counted by then.
    return std::dynamic_pointer_cast<Loader>(
        getDoc(name, [onDone = std::move(onDone)](DisplayObject& picture) {
            if (auto* loader = dynamic_cast<Loader*>(&picture); loader && onDone)
                onDone(*loader);
        }));
}

std::function<void(Outcome<Document>)>
LoadMng::expectDocument(const std::shared_ptr<Loader>& loader, LoadGroup::Complaint complaint,
                        OnPicture onDone) {
    const std::weak_ptr weak = loader;
    // Silences the failure of a picture nobody wants any more: it is traced but not raised. Any
    // claim the complaint came with is replaced.
    complaint.claim = [weak](const QString&) { return isAbandoned(weak); };
    return group_->expect<Document>(std::move(complaint),
                                    [weak, onDone = std::move(onDone)](const Document& document) {
                                        if (isAbandoned(weak))
                                            return;
                                        // The strong reference keeps the Loader alive through
                                        // onDone, even if the callback drops the script's last
                                        // one.
                                        const std::shared_ptr<Loader> loader = weak.lock();
                                        loader->setContent(document.instantiate());
                                        onDone(*loader);
                                    });
}

DisplayObjectPtr LoadMng::getDoc4SharedObject(const QString& name, const OnPicture& onDone) {
    // The key is built from what follows the scheme: "ss:/abc" looks up "const.kv.ss.abc.img".
    const QByteArray* bytes =
        gateway_.sys_.get(u"const.kv.ss.%1.img"_s.arg(name.sliced(kSnapshotScheme.size())))
            .asBytes();
    // Thrown from the request itself, before the group has counted a load, so nothing is left
    // pending.
    if (!bytes)
        throw Raised(u"getDoc4SharedObject fn=%1が存在しません。"_s.arg(name));
    auto loader = std::make_shared<Loader>(name);
    // The job holds its own QByteArray, as the pointer into sys_ may not stay good until it runs.
    gateway_.loop_.runInBackground(
        [bytes = *bytes] { return Document::decode(bytes); },
        gateway_.lifetime_.guard(
            expectDocument(loader, {u"getDoc4SharedObject ファイル【%1】"_s.arg(name)}, onDone)));
    return loader;
}

DisplayObjectPtr LoadMng::getDoc4File(const QString& name, const QString& path,
                                      const OnPicture& onDone) {
    auto loader = std::make_shared<Loader>(path);
    // A trailing underscore, as in "bg.png_", adds a second line to the trace of a failure and
    // makes empty bytes an error.
    const bool enciphered = path.endsWith(u'_');
    const auto receiver = expectDocument(
        loader,
        enciphered ? fetchComplaint(name, u"getDoc4Code ファイル【%1】"_s.arg(path))
                   : LoadGroup::Complaint{u"getDoc4Normal ファイル【%1】"_s.arg(path)},
        onDone);
    // Captures by value, since it is run after this method has returned.
    const auto decode = [=](const QByteArray& bytes) {
        if (enciphered && bytes.isEmpty())
            throw Error(u"getDoc4Code NULL=%1"_s.arg(path));
        return Document::decode(bytes);
    };
    // Borrows path and decode from this call, so it may be called only until getDoc4File returns.
    const auto load = [&](PictureCache::Receiver to) {
        gateway_.load(path, decode, std::move(to));
    };
    // The game's own files stay as they are while it runs; those in its storage need not.
    if (name.startsWith(u"app-storage:"))
        load(receiver);
    else
        gateway_.pictures_.request(path, load, receiver);
    return loader;
}

DisplayObjectPtr LoadMng::getDoc4Format(const QString& name, const QString& path,
                                        const OnPicture& onDone) {
    const PicFormat format = gateway_.hExt2FncPicFmt.value(suffixOf(path));
    std::shared_ptr<FormatPicture> picture = format.getDo();
    const std::weak_ptr weak = picture;
    // Looks again at the time of the call, since ba2pic decides when that is.
    const OnPicture onFilled = [weak, onDone](DisplayObject& filled) {
        if (!isAbandoned(weak))
            onDone(filled);
    };
    // Holds a copy of the LoadMng, which shares the group and the gateway, because the original
    // may be a local that is gone when the bytes arrive.
    const auto fill = [=, self = *this](const QByteArray& bytes) {
        if (isAbandoned(weak))
            return;
        // Empty bytes are only traced: there is no second attempt, onDone does not run, and the
        // load counts as over.
        if (bytes.isEmpty())
            return self.gateway_.myTrace_(u"a2pic NULL=%1"_s.arg(name));
        const std::shared_ptr<FormatPicture> target = weak.lock();
        try {
            // True means that the module has taken the bytes and will call onFilled itself. False
            // leads to the ordinary load below, and a Raised is traced without trying that.
            if (format.ba2pic(*target, bytes, onFilled))
                return;
        } catch (const Raised& raised) {
            return self.gateway_.myTrace_(raised.message());
        }
        // The file is loaded as an ordinary picture inside the module's, and onDone is still given
        // the outer one. The new load is counted while finish is delivering this one, so pending_
        // goes from 1 to 2 and back to 1, and the group cannot end in between.
        target->addChild(LoadMng(self).getDoc4File(
            name, path, [weak, onFilled](DisplayObject&) { onFilled(*weak.lock()); }));
    };
    gateway_.load(path, asBytes,
                  group_->expect<QByteArray>(
                      fetchComplaint(name, u"拡張画像ファイル【%1】"_s.arg(name)), fill));
    return picture;
}

void LoadMng::goURLLoader(const QString& name, std::function<void(const QByteArray&)> onDone,
                          std::function<bool(const QString&)> onFail, ExtList exts) {
    const QString path = gateway_.searchTable().searchPath(name, exts);
    // With no second text, a failure is traced as a single line.
    LoadGroup::Complaint complaint = fetchComplaint(name, {});
    complaint.claim = std::move(onFail);
    gateway_.load(path, asBytes,
                  group_->expect<QByteArray>(std::move(complaint), std::move(onDone)));
}

void LoadMng::getSndLoader(const QString& name,
                           std::function<void(const SoundPtr&, const QString&)> onSound) {
    // Checked before anything is requested, because the receivers call onSound untested.
    if (!onSound)
        throw Raised(u"[getSndLoader] fncSnd = null"_s);
    const QString path = gateway_.searchTable().searchPath(name, EXT_SNDLOADER);
    const auto fetched = [&](QStringView operation) {
        return fetchComplaint(name, u"%1 ファイル【%2】"_s.arg(operation, path));
    };
    // The inner callback copies onSound and path, since it outlives this call.
    const auto load = [&](LoadGroup::Complaint complaint, SoundPtr (*decode)(const QByteArray&)) {
        gateway_.load(path, decode,
                      group_->expect<SoundPtr>(std::move(complaint), [=](const SoundPtr& sound) {
                          onSound(sound, path);
                      }));
    };
    // getSound has further parameters, so a lambda fits it to the one-argument pointer that load
    // takes.
    if (isInList(suffixOf(path), u"ogg_|ogg"))
        return load(fetched(u"getSndLoader_ogg"),
                    [](const QByteArray& bytes) { return OggLib::getSound(bytes); });
    if (isInList(suffixOf(path), u"oggo_|oggo"))
        return load(fetched(u"getSndLoader_oggo"), OggLib::getOggoSound);
    // For MP3, "a.mp3" is decoded directly in every version; "a.mp3_" is so from version 13 on,
    // and goes through convertMp3 in version 12.
    if (!path.endsWith(u'_'))
        return load({u"getSndLoader ファイル【%1】"_s.arg(name)}, decodeMp3);
    if (gateway_.facts_.swfVersion >= kFirstVersionDecodingBytes)
        return load(fetched(u"getSndLoader"), decodeMp3);

    using Converted = std::variant<SoundPtr, QString>;
    // When the converter gave a line instead of a sound, onSound does not run, yet the load is
    // over and does not hold up the group.
    const auto deliver = [=, myTrace = gateway_.myTrace_](const Converted& converted) {
        if (const auto* sound = std::get_if<SoundPtr>(&converted))
            onSound(*sound, path);
        else
            myTrace(std::get<QString>(converted));
    };
    gateway_.load(
        path, [path](const QByteArray& bytes) { return convertMp3(bytes, path); },
        group_->expect<Converted>(fetched(u"getSndLoader"), deliver));
}

LoadGroup::Complaint LoadMng::fetchComplaint(const QString& name, QString alsoTraced) {
    // The first text also becomes the message raised; the second is only traced.
    return {u"goURLLoader ファイル【%1】"_s.arg(name), std::move(alsoTraced)};
}

bool LoadMng::join() {
    return group_->join();
}

void LoadMng::start() {
    group_->start();
}

} // namespace kv
