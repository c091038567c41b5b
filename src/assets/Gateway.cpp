/*
 * Finds, reads, deciphers and writes the game's files, whether loose, packed or on the web.
 * Reading goes mostly through open, which picks the source and hands over a Reader that gives the
 * deciphered bytes or throws. Callbacks that may come late pass through lifetime_, so they are
 * dropped once the gateway is gone. The configuration must be loaded before the search table is
 * filled or files with an enciphered head are read, since both depend on it.
 */
#include "assets/Gateway.h"

#include "assets/ByteSources.h"
#include "assets/LoadMng.h"
#include "assets/Locations.h"
#include "assets/UnPacker.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/Json.h"
#include "runtime/display/Bitmap.h"
#include "script/Attributes.h"

#include <QFileInfo>

namespace kv {

namespace {

// Scripts and pages are enciphered whole, whatever the configuration says.
constexpr QStringView EXT_FULL_CODE = u"kv_|html_|htm_";

bool isPacked(const QString& path) {
    return path.startsWith(u"pack:/");
}

} // namespace

Gateway::Gateway(FrameLoop& loop, const RunFacts& facts, const Table& sys, Trace myTrace)
    : loop_(loop), facts_(facts), sys_(sys), myTrace_(std::move(myTrace)),
      cipher_(loop.host().facts().assetKey), searchTable_(facts, loop.host().folders()),
      pictures_(loop) {}

// Defined here because destroying the unique_ptr needs the whole UnPacker type, which the header
// only declares.
Gateway::~Gateway() = default;

void Gateway::loadConfig(const QString& path, std::function<void()> onLoaded) {
    if (!facts_.isAIR) {
        // If the fetch fails, the failure is traced and onLoaded never runs.
        return fetch(path, [=, this, onLoaded = std::move(onLoaded)](const FetchResult& result) {
            if (result.failure)
                return myTrace_(
                    u"*.kvprjロード中 IOErrorEvent fn=%1\nerr:%2"_s.arg(path, *result.failure));
            config_ = Config::parse(result.bytes, path);
            onLoaded();
        });
    }
    if (path.endsWith(u".kvbc")) {
        // The archive carries its own configuration, and the unpacker is kept to serve "pack:/"
        // paths later.
        unPacker_ = std::make_unique<UnPacker>(path, nativePath(path), cipher_);
        config_ = unPacker_->loadConfig();
    } else {
        config_ = Config::parse(loadBA(path), path);
    }
    onLoaded();
}

void Gateway::setSearchPath() {
    pictures_.forget();
    searchTable_.setSearchPath(config_.searchDirs, workPath_);
    // Comes second, since it works on the table that the folders have just filled.
    if (unPacker_)
        unPacker_->setSearchPath(searchTable_);
}

void Gateway::loadPathFile(LoadMng& group) {
    // A work path of "./" adds nothing, so names stay relative.
    const QString prefix = workPath_ == u"./" ? QString() : workPath_;
    const QString path = prefix + config_.pathFile;
    // Until the load is done the table knows the path file alone, filed under its name and
    // extension. The install step then replaces that with the entries the file lists.
    searchTable_.replaceSearchPath({{getFn(path), Table{{getExt(path), path}}}});
    const auto install = [=, this](const QByteArray& bytes) {
        try {
            // Puts the prefix before each string value while the JSON is still text: with "app:/",
            // "png":"a/b.png" becomes "png":"app:/a/b.png". The match is exact, so the file must
            // have no spaces around its colons.
            const TablePtr table =
                parseJson(decodeUtf8(bytes).replace(u"\":\""_s, u"\":\""_s + prefix)).asTable();
            if (!table)
                throw Error(u"JSONのオブジェクトではありません"_s);
            searchTable_.replaceSearchPath(*table);
        } catch (const Error& error) {
            throw Raised(u"パスファイル【%1】を読み込めません。%2"_s.arg(decodePercent(path),
                                                                         error.message()));
        }
    };
    group.goURLLoader(path, install, {}, std::nullopt);
}

void Gateway::addPicFormat(const QString& ext, PicFormat::GetDo getDo, PicFormat::Ba2Pic ba2pic) {
    // Checked before anything changes, so a refused extension leaves the earlier module's
    // registration intact.
    if (isInList(ext, strExtLoader_))
        throw Raised(
            u"\t画像拡張プラグイン：初期化エラー\n\t%1は既に画像拡張された拡張子です\n\t登録済み拡張子 %2"_s
                .arg(ext, strExtLoader_));
    // The trailing underscore marks the enciphered form: "abc" adds "|abc_|abc". Both forms are
    // entered in the table below with the same functions.
    strExtLoader_ += u"|%1_|%1"_s.arg(ext);
    const PicFormat format{std::move(getDo), std::move(ba2pic)};
    hExt2FncPicFmt.insert(ext, format);
    hExt2FncPicFmt.insert(ext + u'_', format);
}

void Gateway::adjustRetinaSize(const QString& name, DisplayObject& picture) const {
    if (!facts_.isRetina || searchTable_.chkRetina(name))
        return;
    const auto* loader = dynamic_cast<const Loader*>(&picture);
    // A loaded bitmap gets a scaled image in place of its own and keeps its scale factors; any
    // other content is scaled as a display object.
    if (auto* bitmap = loader ? dynamic_cast<Bitmap*>(loader->content().get()) : nullptr)
        return bitmap->setImage(pictures_.scaled(bitmap->image(), facts_.retinaRate));
    picture.setScaleX(picture.scaleX() * facts_.retinaRate);
    picture.setScaleY(picture.scaleY() * facts_.retinaRate);
}

void Gateway::Unloader(DisplayObject& picture) {
    if (auto* loader = dynamic_cast<Loader*>(&picture))
        loader->unload();
    else if (auto* foreign = dynamic_cast<FormatPicture*>(&picture))
        foreign->unload();
}

void Gateway::getURLStream(const QString& path, const std::function<void(StreamOpener)>& onOpen) {
    const std::optional<std::uint32_t> length = encipheredLength(path);
    // A length of 0 means the whole file is enciphered, so it is deciphered in memory. A plain
    // file has no length at all, and an empty optional does not equal 0, so it goes on to be read
    // piece by piece.
    if (isRemote(path) || isPacked(path) || length == 0u) {
        return open(path, [onOpen](const Reader& read) {
            onOpen([read] { return sourceOverBytes(read()); });
        });
    }
    // Captures copies and no `this`, since a worker runs it. The path is resolved there too, so a
    // refused path fails in the opener and not in this call.
    onOpen([path, length, cipher = cipher_, folders = loop_.host().folders()] {
        return sourceOverFile(nativePathOf(path, folders), cipher, length.value_or(0));
    });
}

QString Gateway::nativePath(const QString& path) const {
    return nativePathOf(path, loop_.host().folders());
}

void Gateway::saveBA(Table& hArg, const QByteArray& bytes, const QString& path, bool encipher,
                     std::function<void(const QString&)> onSaved) {
    const QString target = nativePath(path);
    // The bytes are enciphered once, here, and kept by value because the dialog may answer long
    // after the caller has returned. If writeFile throws, onSaved does not run.
    const auto write = [this, onSaved = std::move(onSaved),
                        data = encipher ? cipher_.cript(bytes) : bytes](const QString& file,
                                                                        bool append) {
        loop_.host().writeFile(file, data, append);
        if (onSaved)
            onSaved(file);
    };
    if (!argChk_Boolean(hArg, u"pathdlg", false))
        return write(target, argChk_Boolean(hArg, u"append", false));
    // A file chosen in the dialog is overwritten even if `append` was given. When the player
    // cancels, nothing is written and onSaved is not called.
    loop_.host().chooseFile({FileDialog::Mode::Save, target},
                            loop_.callback(lifetime_.guard([write](std::optional<QString> chosen) {
                                if (chosen)
                                    write(*chosen, false);
                            })));
}

QByteArray Gateway::loadBA(const QString& path, bool decipher, std::uint32_t len) const {
    const QString file = nativePath(path);
    if (!QFileInfo::exists(file))
        throw Raised(u"loadBA中例外 ファイルがありません path=%1"_s.arg(decodePercent(path)));
    return decipher ? cipher_.cript(readFile(file), len) : readFile(file);
}

QString Gateway::loadUTFBytes(const QString& path, bool decipher, std::uint32_t len) const {
    return decodeUtf8(loadBA(path, decipher, len));
}

void Gateway::open(const QString& path, const std::function<void(Reader)>& onOpen) {
    // Takes the cipher and the length as they are now, so the Reader does not touch the gateway
    // from a worker.
    const auto decipher = [cipher = cipher_, length = encipheredLength(path)](QByteArray bytes) {
        return length ? cipher.cript(std::move(bytes), *length) : bytes;
    };
    if (isRemote(path)) {
        return fetch(path, [=](const FetchResult& result) {
            onOpen([=] {
                if (result.failure)
                    throw Error(*result.failure, Error::Kind::Io);
                return decipher(result.bytes);
            });
        });
    }
    Reader reader;
    try {
        if (isPacked(path) && unPacker_)
            reader = unPacker_->reader(path);
        else
            reader = [decipher, file = nativePath(path)] { return decipher(readFile(file)); };
    } catch (const Failure&) {
        // A path that is refused here is not thrown at the caller of open. The failure is kept and
        // comes out when the Reader runs, just like a failed read, so load has one route for both.
        reader = [failure = std::current_exception()]() -> QByteArray {
            std::rethrow_exception(failure);
        };
    }
    onOpen(std::move(reader));
}

void Gateway::fetch(const QString& path, std::function<void(FetchResult)> onDone) {
    Host& host = loop_.host();
    // A relative path is taken from the address of the page.
    host.fetch(host.facts().page.resolved(QUrl(path)), {},
               loop_.callback(lifetime_.guard(std::move(onDone))));
}

QByteArray Gateway::readNow(const QString& path) {
    // open would call back later for a remote file, after `bytes` below had gone out of scope, so
    // such a path must be stopped first.
    if (isRemote(path))
        throw Error(path + u" is not a local file"_s, Error::Kind::Io);
    QByteArray bytes;
    open(path, [&bytes](const Reader& read) { bytes = read(); });
    return bytes;
}

bool Gateway::isRemote(const QString& path) const {
    // Outside an installed application every path counts as remote, "app:/" names included.
    return !facts_.isAIR || path.startsWith(u"http://") || path.startsWith(u"https://");
}

std::optional<std::uint32_t> Gateway::encipheredLength(const QString& path) const {
    if (!path.endsWith(u'_'))
        return std::nullopt;
    // With coderLen at 100, "a.kv_" gives 0, the whole file, and "b.png_" gives 100.
    return isInList(suffixOf(path), EXT_FULL_CODE) ? 0 : config_.coderLen;
}

} // namespace kv
