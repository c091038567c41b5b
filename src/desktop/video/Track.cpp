/*
 * Reads one stream of a media file and decodes it into frames, with the bytes supplied by
 * callbacks instead of a file name. A Container answers FFmpeg's reads and seeks from its
 * ByteSource and sorts out the packets of one stream. A Track has a Container of its own and feeds
 * those packets to a decoder until a frame comes out, so sound and picture never share a read
 * position. Opening a film makes a short-lived Container to learn its length and streams, and
 * leaves closures behind that open the real readers later.
 */
#include "desktop/video/Track.h"

#include "core/Error.h"

#include <algorithm>

namespace kv {

namespace {

constexpr int kIoBufferSize = 64 << 10;
constexpr int kDecoderThreads = 3;
// Limits the product of width and height, not either side: 8192 by 2048 is exactly 16777216 pixels
// and still fits.
constexpr std::int64_t kMostPixels = 4096 * 4096;
// A file whose packets end this long before its stated length has been cut off.
constexpr double kMissingMsecs = 1500;

// With a time base of 1/90000, 180000 ticks are 2 seconds, so 2000.
double msecsIn(std::int64_t ticks, const AVStream& stream) {
    return double(ticks) * av_q2d(stream.time_base) * 1000;
}

// Takes the place of a sound track in a file that has pictures alone. It yields zero frames at
// once.
class Silence final : public SoundReader {
public:
    std::size_t read(std::span<AudioFrame>) override { return 0; }
    void seek(qint64) override {}
};

} // namespace

int checked(int status) {
    if (status >= 0)
        return status;
    char text[AV_ERROR_MAX_STRING_SIZE];
    throw Error(QString::fromUtf8(av_make_error_string(text, sizeof text, status)),
                Error::Kind::Io);
}

// The callbacks get `this` as their opaque pointer, so a Container must stay at one address; the
// deleted copy constructor rules out moving it as well.
Container::Container(ByteSource source) : source_(std::move(source)) {
    const auto read = [](void* opaque, std::uint8_t* out, int wanted) {
        Container& self = *static_cast<Container*>(opaque);
        if (self.position_ >= self.source_.size)
            return AVERROR_EOF;
        const qint64 count =
            self.source_.read(self.position_, {reinterpret_cast<char*>(out), std::size_t(wanted)});
        // A failed read must not move the position backwards. Getting nothing before the end
        // counts as an I/O error, not as the end.
        self.position_ += std::max<qint64>(count, 0);
        return count > 0 ? int(count) : AVERROR(EIO);
    };
    const auto seek = [](void* opaque, std::int64_t offset, int whence) -> std::int64_t {
        Container& self = *static_cast<Container*>(opaque);
        // AVSEEK_SIZE asks for the size and moves nothing. Otherwise just absolute offsets are
        // taken; one past the end is accepted, and the next read then reports the end.
        if (whence & AVSEEK_SIZE)
            return self.source_.size;
        return whence == SEEK_SET && offset >= 0 ? self.position_ = offset : AVERROR(EINVAL);
    };
    auto* const buffer = checked(static_cast<std::uint8_t*>(av_malloc(kIoBufferSize)));
    io_.reset(checked(avio_alloc_context(buffer, kIoBufferSize, false, this, read, nullptr, seek)));

    // Read straight from the source, so position_ is still 0 when the demuxer starts. An empty
    // source leaves the zeros in place and is tried as mov.
    char signature[3] = {};
    if (source_.size > 0)
        source_.read(0, signature);
    const bool isFlv = std::string_view(signature, sizeof signature) == "FLV";
    AVFormatContext* format = checked(avformat_alloc_context());
    // format_ is declared after io_ and so is closed first, while the I/O context it points to
    // still exists.
    format->pb = io_.get();
    format->io_open = [](AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
        return AVERROR(EPERM);
    };
    // On failure avformat_open_input frees the context itself, so format_ takes ownership only
    // after it has succeeded.
    checked(avformat_open_input(&format, "", checked(av_find_input_format(isFlv ? "flv" : "mov")),
                                nullptr));
    format_.reset(format);
    checked(avformat_find_stream_info(format, nullptr));
    // Has to be set before measure(), which subtracts it through timeOf. A start_time of 1400000
    // microseconds makes an origin of 1400.
    if (format->start_time != AV_NOPTS_VALUE)
        origin_ = double(format->start_time) * 1000 / AV_TIME_BASE;
    duration_ = measure();
}

void Container::freeIo(AVIOContext** io) {
    // avio_context_free leaves the buffer alone. The pointer is taken from the context because
    // FFmpeg may have replaced the buffer it was given.
    av_freep(&(*io)->buffer);
    avio_context_free(io);
}

// The streams' own lengths are exact; the file's includes the encoder's lead-in, or is missing.
double Container::measure() {
    // Takes the latest end, not the longest stream: sound from 0 to 9000 and video of 9000 that
    // starts at 500 give 9500.
    double longest = 0;
    for (const AVStream* found : {stream(AVMEDIA_TYPE_AUDIO), stream(AVMEDIA_TYPE_VIDEO)})
        if (found && found->duration > 0 && found->start_time != AV_NOPTS_VALUE)
            longest = std::max(longest, timeOf(found->start_time, *found) +
                                            msecsIn(found->duration, *found));
    if (longest > 0)
        return longest;
    if (format_->duration > 0)
        return double(format_->duration) * 1000 / AV_TIME_BASE;
    return 0;
}

// Cover art is stored as a video stream with the attached-picture flag. It counts as absent here,
// so a song with a cover has no video.
AVStream* Container::stream(AVMediaType type) const {
    const int index = av_find_best_stream(format_.get(), type, -1, -1, nullptr, 0);
    const bool found =
        index >= 0 && !(format_->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC);
    return found ? format_->streams[index] : nullptr;
}

double Container::timeOf(std::int64_t timestamp, const AVStream& stream) const {
    return msecsIn(timestamp, stream) - origin_;
}

bool Container::read(const AVStream& stream, AVPacket& packet) {
    for (;;) {
        av_packet_unref(&packet);
        const int status = av_read_frame(format_.get(), &packet);
        if (status == AVERROR_EOF)
            break;
        checked(status);
        // Packets of the other streams are dropped but still move latest_ on, so a stream that
        // ends early in a whole file does not look like a truncated one.
        if (const AVStream& owner = *format_->streams[packet.stream_index];
            packet.pts != AV_NOPTS_VALUE)
            latest_ =
                std::max(latest_, timeOf(packet.pts, owner) + msecsIn(packet.duration, owner));
        if (packet.stream_index == stream.index)
            return true;
    }
    // For a length of 60000 the limit is 58500: with all bytes used up, packets that reach 58000
    // mean an error, and 59000 an ordinary end. An unknown length of 0 never fails, as latest_
    // starts at 0.
    if (latest_ < duration_ - kMissingMsecs && position_ >= source_.size)
        throw Error(u"ファイルが途中で終わっています"_s, Error::Kind::EndOfFile);
    return false;
}

void Container::seek(const AVStream& stream, double time) {
    // Undoes timeOf: with an origin of 1400 and a time base of 1/1000, time 600 becomes timestamp
    // 2000.
    const auto timestamp = std::int64_t((time + origin_) / msecsIn(1, stream));
    // Before a stream's first key frame there is nothing to go back to.
    if (av_seek_frame(format_.get(), stream.index, timestamp, AVSEEK_FLAG_BACKWARD) < 0)
        checked(av_seek_frame(format_.get(), stream.index, timestamp, 0));
    // The target counts as reached, so a jump close to the end with few packets after it is not
    // taken for a cut-off file.
    latest_ = std::max(latest_, time);
}

Track::Track(const ByteSource& source, AVMediaType type)
    : container_(source), stream_(*checked(container_.stream(type))),
      packet_(checked(av_packet_alloc())), frame_(checked(av_frame_alloc())) {
    const AVCodec* const decoder = avcodec_find_decoder(stream_.codecpar->codec_id);
    // Gives a missing decoder its own error; the pointer form of checked would report it as lack
    // of memory.
    checked(decoder ? 0 : AVERROR_DECODER_NOT_FOUND);
    codec_.reset(checked(avcodec_alloc_context3(decoder)));
    checked(avcodec_parameters_to_context(codec_.get(), stream_.codecpar));
    codec_->pkt_timebase = stream_.time_base;
    codec_->max_pixels = kMostPixels;
    codec_->thread_count = type == AVMEDIA_TYPE_VIDEO ? kDecoderThreads : 1;
    checked(avcodec_open2(codec_.get(), decoder, nullptr));
}

// Asks the decoder for a frame first and sends a packet only on EAGAIN. At the end of the stream a
// null packet starts draining, so the frames the decoder still holds come out before the null
// result.
const AVFrame* Track::next() {
    for (;;) {
        int status = avcodec_receive_frame(codec_.get(), frame_.get());
        if (status == 0 || status == AVERROR_EOF)
            return status == 0 ? frame_.get() : nullptr;
        if (status == AVERROR(EAGAIN))
            status = avcodec_send_packet(
                codec_.get(), container_.read(stream_, *packet_) ? packet_.get() : nullptr);
        // One bad packet is a blemish, not the end of the film.
        if (status != AVERROR_INVALIDDATA)
            checked(status);
    }
}

void Track::seek(double time) {
    container_.seek(stream_, time);
    // Drops frames and reference pictures from before the jump, and lets a decoder that was
    // drained to its end take packets again.
    avcodec_flush_buffers(codec_.get());
}

std::optional<double> Track::timeOf(const AVFrame& frame) const {
    if (frame.best_effort_timestamp == AV_NOPTS_VALUE)
        return std::nullopt;
    return container_.timeOf(frame.best_effort_timestamp, stream_);
}

void kestovarOpenMedia(const ByteSource& source, MediaFile& file) {
    // Failures reach the author through the trace.
    [[maybe_unused]] static const bool silenced = (av_log_set_level(AV_LOG_QUIET), true);

    const Container container(source);
    const bool hasSound = container.stream(AVMEDIA_TYPE_AUDIO);
    const bool hasVideo = container.stream(AVMEDIA_TYPE_VIDEO);
    // measure() gives 0 when it finds no length, and such a file is refused too.
    if ((!hasSound && !hasVideo) || !(container.duration() > 0))
        throw Error(u"再生できる映像も音声もありません"_s);
    // Made even for a film without sound, with the length of the whole file. The closures hold
    // copies of the source because they outlive this call.
    file.sound = std::make_shared<Sound>(framesIn(container.duration()), [source, hasSound] {
        return hasSound ? openSoundTrack(source) : std::make_unique<Silence>();
    });
    if (hasVideo)
        file.openVideo = [source] { return openVideoTrack(source); };
}

} // namespace kv
