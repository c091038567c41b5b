#pragma once

// A video or streamed sound file, as the host's media back end opens it. Its sound and its pictures
// are read apart, each at its own pace, so it does not matter how the file interleaves them.
// Everything here is work for a worker, and fails with an Error.

#include "runtime/audio/Sound.h"

#include <QImage>

#include <optional>

namespace kv {

// All that the back end ever sees of a file. Several threads may read at once.
struct ByteSource {
    qint64 size = 0;
    // Returns how many bytes it wrote, or -1. `offset` lies within the size.
    std::function<qint64(qint64 offset, std::span<char> out)> read;
};

struct VideoPicture {
    double time; // ms
    QImage image;
};

class VideoReader {
public:
    virtual ~VideoReader() = default;

    // The next picture that is still to be seen at `time`; nothing at the end.
    virtual std::optional<VideoPicture> next(double time) = 0;
    // To somewhere at or before `time`.
    virtual void seek(double time) = 0;
};

struct MediaFile {
    // As long as the whole file, and silent where that has no sound: it is the pictures' clock.
    SoundPtr sound;
    // Empty for a file without pictures.
    std::function<std::unique_ptr<VideoReader>()> openVideo;
};

// The back end's entry point.
extern "C" void kestovarOpenMedia(const ByteSource& source, MediaFile& file);

} // namespace kv
