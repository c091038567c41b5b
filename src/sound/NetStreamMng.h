#pragma once

// Plays one video or streamed sound at a time. The sound goes through the mixer, and the pictures
// follow the sound's clock. Both are decoded ahead and on across a loop's return, so a loop has no
// gap. What goes wrong after play() has returned is traced, and ends the play.

#include "core/Trace.h"
#include "runtime/audio/PictureQueue.h"
#include "runtime/audio/SoundChannel.h"
#include "runtime/loop/EventDispatcher.h"

namespace kv {

class Gateway;

class NetStreamMng {
public:
    struct Needs {
        Gateway& gateway;
        Mixer& mixer;
        Trace myTrace;
    };

    struct Request {
        QString fn;
        QStringView ext;
        bool loop = false;
        double volume = 1;
        double ret_ms = 0;
        double end_ms = 0; // 0 is the file's end, and less counts back from there
        // Runs once, when the player is cleared.
        std::function<void()> onStop;
        // Gets "complete" when the play ends by itself, just before the player is cleared.
        EventDispatcher* ed = nullptr;
        // Empty to play the sound alone.
        std::function<void(QImage)> onPicture;
    };

    explicit NetStreamMng(Needs needs) : needs_(std::move(needs)) {}

    // Fails when the name does not resolve, or the player has no media back end.
    void play(Request request);
    void clear();
    bool isPlaying() const { return play_ != nullptr; }
    const QString& path() const { return path_; }

    double volume() const { return volume_; }
    void setVolume(double volume);

    // These do nothing unless it is playing.
    bool isLooping() const { return play_ && play_->request.loop; }
    bool isPaused() const { return play_ && play_->paused; }
    void setPaused(bool paused);
    void seek(double seconds);

private:
    struct Play {
        Request request;
        bool paused = false;
        qint64 start = 0;
        std::optional<MediaFile> file;
        std::optional<SoundChannel> channel;
        std::optional<PictureQueue> pictures;
        bool ready = false; // the sound waits for the first picture
        Subscription frames;
        Lifetime lifetime;
    };

    Passage passage() const;
    void playSub();
    void becomeReady();
    void showPicture();
    void fail(const QString& message);
    void onTerminal();

    Needs needs_;
    QString path_;
    double volume_ = 1;
    std::unique_ptr<Play> play_;
};

} // namespace kv
