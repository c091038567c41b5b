#pragma once

// One stream of a media file, through FFmpeg. The library reads only the bytes that it is handed,
// and only as one of our two container families, so a crafted file cannot lead it to other files or
// to the network. Times are milliseconds from the start of the file.

#include "runtime/audio/MediaFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace kv {

// Owns what FFmpeg frees through a pointer to the pointer.
template <auto release>
struct Releaser {
    void operator()(auto* object) const { release(&object); }
};
template <typename T, void (*release)(T**)>
using Owned = std::unique_ptr<T, Releaser<release>>;

// Fails with an Error on a negative status, or a null pointer.
int checked(int status);
template <typename T>
T* checked(T* allocated) {
    checked(allocated ? 0 : AVERROR(ENOMEM));
    return allocated;
}

class Container {
public:
    explicit Container(ByteSource source);
    Container(const Container&) = delete;

    double duration() const { return duration_; }
    // Null when there is none of that type.
    AVStream* stream(AVMediaType type) const;
    double timeOf(std::int64_t timestamp, const AVStream& stream) const;

    // The stream's next packet; false at the end.
    bool read(const AVStream& stream, AVPacket& packet);
    void seek(const AVStream& stream, double time);

private:
    static void freeIo(AVIOContext** io);
    double measure();

    ByteSource source_;
    qint64 position_ = 0;
    Owned<AVIOContext, freeIo> io_;
    Owned<AVFormatContext, avformat_close_input> format_;
    double origin_ = 0;
    double duration_ = 0;
    double latest_ = 0; // how far the packets of any stream have reached
};

class Track {
public:
    Track(const ByteSource& source, AVMediaType type);

    // Null at the end. The frame lasts until the next call.
    const AVFrame* next();
    void seek(double time);
    // Nothing for a frame that does not say.
    std::optional<double> timeOf(const AVFrame& frame) const;
    const AVStream& stream() const { return stream_; }

private:
    Container container_;
    const AVStream& stream_;
    Owned<AVCodecContext, avcodec_free_context> codec_;
    Owned<AVPacket, av_packet_free> packet_;
    Owned<AVFrame, av_frame_free> frame_;
};

std::unique_ptr<SoundReader> openSoundTrack(const ByteSource& source);
std::unique_ptr<VideoReader> openVideoTrack(const ByteSource& source);

} // namespace kv
