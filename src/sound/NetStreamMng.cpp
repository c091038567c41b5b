/*
 * Opens one media file in the background and plays its sound, and its pictures if wanted. play()
 * sets up a Play and requests the file, and playSub() builds the channel and picture queue when it
 * arrives, and again after each seek. becomeReady() lets the sound go, and showPicture() then
 * follows it frame by frame. Both fail() and the natural end lead to onTerminal(), which announces
 * completion and clears the player.
 */
#include "sound/NetStreamMng.h"

#include "assets/Gateway.h"
#include "core/Error.h"
#include "runtime/loop/Host.h"

namespace kv {

namespace {

Host::MediaOpener mediaOpenerFor(const QString& fn, Host& host) {
    try {
        return host.mediaOpener();
    } catch (const Error& error) {
        throw Raised(
            u"動画・ストリーム再生用のライブラリを読み込めないため、【%1】を再生できません（%2）"_s
                .arg(fn, error.message()));
    }
}

// On a worker. Fails with the line to be traced.
MediaFile openFile(Host::MediaOpener openMedia, const Gateway::StreamOpener& openBytes,
                   const QString& fn, const QString& path) {
    // Declared outside the try block so that the handler below can tell a failure to open the
    // bytes, when this is still empty, from a failure to decode them.
    std::optional<ByteSource> bytes;
    try {
        MediaFile file;
        openMedia(bytes.emplace(openBytes()), file);
        return file;
    } catch (const Raised& refusal) {
        throw Raised(u"fn:%1 SECURITY_ERROR %2"_s.arg(fn, refusal.message()));
    } catch (const Error& error) {
        if (!bytes && path.endsWith(u'_'))
            throw Raised(u"us %1 err:%2"_s.arg(path, error.message()));
        throw Raised(u"異常なファイルです:%1（%2）"_s.arg(path, error.message()));
    }
}

} // namespace

void NetStreamMng::play(Request request) {
    if (!request.fn.isEmpty())
        clear();
    FrameLoop& loop = needs_.mixer.loop();
    // A copy, because request is moved away below while the name is still needed for messages.
    const QString fn = request.fn;
    // The path, the media back end and the mixer are settled before play_ is created, so a failure
    // in them leaves no new play behind.
    path_ = needs_.gateway.searchTable().searchPath(fn, request.ext);
    const Host::MediaOpener openMedia = mediaOpenerFor(fn, loop.host());
    needs_.mixer.prepare();
    volume_ = request.volume;
    play_ = std::make_unique<Play>();
    play_->request = std::move(request);

    const auto onOpened = play_->lifetime.guard([this](Outcome<MediaFile> outcome) {
        try {
            play_->file = outcome.take();
        } catch (const std::exception& failure) {
            return fail(messageOf(failure));
        }
        playSub();
    });
    needs_.gateway.getURLStream(path_, [=, &loop, path = decodePercent(path_)](
                                           const Gateway::StreamOpener& openBytes) {
        // The worker gets copies of everything it uses and does not touch the player; the outcome
        // goes to onOpened.
        loop.runInBackground([=] { return openFile(openMedia, openBytes, fn, path); }, onOpened);
    });
}

Passage NetStreamMng::passage() const {
    const Request& request = play_->request;
    Passage passage{.start = play_->start};
    if (request.end_ms != 0) {
        // An end point comes early by as many milliseconds as there are frames in a second, and
        // scripts are timed to that.
        const double end = request.end_ms + (request.end_ms < 0 ? play_->file->sound->length() : 0);
        // At 60 frames a second an end_ms of 5000 ends at 4940 ms. With a sound of 10000 ms, -1000
        // gives 9000 and then 8940. The file must be open by now, as its length is read for a
        // negative end.
        passage.end = framesIn(end - needs_.mixer.loop().frameRate());
    }
    if (request.loop)
        passage.loopStart = framesIn(request.ret_ms);
    return passage;
}

void NetStreamMng::playSub() {
    Play& play = *play_;
    // While this is false, setPaused() only records the wish, and becomeReady() applies it later.
    play.ready = false;
    play.frames.reset();
    const auto onEnd = [this](const std::optional<QString>& failure) {
        if (failure)
            fail(u"[lay fn=%1]NET_STATUS err %2"_s.arg(decodePercent(path_), *failure));
        else
            onTerminal();
    };
    // A seek starts the sound anew, but what stopped all sound has stopped this play's.
    const bool silenced = play.channel && play.channel->isSilenced();
    play.channel.emplace(needs_.mixer, play.file->sound, passage(), volume_,
                         SoundChannel::Notices{.onEnd = onEnd}, true);
    if (silenced)
        play.channel->silence();
    // Without pictures there is nothing to wait for. Otherwise the queue reports when it is ready.
    if (!play.file->openVideo || !play.request.onPicture)
        return becomeReady();
    const auto onFailure = [this](const QString& reason) {
        fail(u"[lay fn=%1]ASYNC_ERROR %2"_s.arg(play_->request.fn, reason));
    };
    play.pictures.emplace(needs_.mixer.loop(), *play.file, play.channel->passage(),
                          PictureQueue::Notices{[this] { becomeReady(); }, onFailure});
}

void NetStreamMng::becomeReady() {
    play_->ready = true;
    setPaused(play_->paused);
    // Shown even while paused, so a seek during a pause still changes the picture.
    if (play_->pictures)
        showPicture();
}

void NetStreamMng::showPicture() {
    // The sound's progress picks the picture. A null image means there is nothing to hand over,
    // and onPicture is not called.
    if (QImage picture = play_->pictures->take(play_->channel->played()); !picture.isNull())
        play_->request.onPicture(std::move(picture));
}

void NetStreamMng::setVolume(double volume) {
    volume_ = volume;
    if (play_ && play_->channel)
        play_->channel->setVolume(volume);
}

void NetStreamMng::setPaused(bool paused) {
    if (!play_)
        return;
    play_->paused = paused;
    if (!play_->ready)
        return;
    play_->channel->setPaused(paused);
    // Dropping the old subscription first means that a paused play has no frame listener, and a
    // repeated resume does not leave two.
    play_->frames.reset();
    if (play_->pictures && !paused)
        play_->frames =
            needs_.mixer.loop().listen(events::enterFrame, [this](Event&) { showPicture(); });
}

void NetStreamMng::seek(double seconds) {
    if (!play_)
        return;
    // Kept even before the file is open; the first playSub() then starts from here.
    play_->start = framesIn(seconds * 1000);
    if (play_->file)
        playSub();
}

void NetStreamMng::fail(const QString& message) {
    // Made before tracing, while play_ is certain to be the play that failed.
    const auto end = play_->lifetime.guard([this] { onTerminal(); });
    needs_.myTrace(message);
    end();
}

void NetStreamMng::onTerminal() {
    // A listener may clear the player, or play something else.
    const auto finish = play_->lifetime.guard([this] { clear(); });
    if (EventDispatcher* const ed = play_->request.ed)
        ed->dispatch(events::complete);
    finish();
}

void NetStreamMng::clear() {
    // Moved out first, so that onStop already finds the player idle and may start another play
    // without this one being in the way. The old play lives until the function returns.
    const std::unique_ptr<Play> ended = std::move(play_);
    if (ended && ended->request.onStop)
        ended->request.onStop();
}

} // namespace kv
