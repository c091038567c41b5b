/*
 * Decodes the pictures of a film and converts them to QImage. A request pulls frames from a Track,
 * drops those already over at the time asked for, and converts the first one left. The scaler and
 * the pool of pixel buffers are kept from frame to frame and renewed when the format or size
 * changes. Each picture holds its own pixels, so it stays intact while later frames are decoded.
 */
#include "desktop/video/Track.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace kv {

namespace {

// The converter's vector code writes whole groups of pixels, past the end of an uneven row.
constexpr int kRowAlignment = 64;
constexpr int kLeastHighDefinition = 720;
constexpr double kUsualPictureMsecs = 1000.0 / 30;

class VideoTrack final : public VideoReader {
public:
    explicit VideoTrack(const ByteSource& source) : track_(source, AVMEDIA_TYPE_VIDEO) {}

    std::optional<VideoPicture> next(double time) override {
        const AVRational rate = track_.stream().avg_frame_rate;
        // A rate of 25/1 gives 40 ms; an unknown rate has a numerator of 0 and must not be divided
        // by.
        const double lasts = rate.num > 0 ? 1000.0 * rate.den / rate.num : kUsualPictureMsecs;
        while (const AVFrame* const frame = track_.next()) {
            // Updated for dropped frames as well, since a frame without a timestamp is placed one
            // duration after the frame before it.
            shownAt_ = track_.timeOf(*frame).value_or(shownAt_ + lasts);
            // At 40 ms a frame and time 100, the frame at 40 ends at 80 and is dropped, while the
            // one at 80 ends at 120 and is returned. The 1 ms of slack treats a frame that is just
            // ending as over.
            if (shownAt_ + lasts > time + 1)
                return VideoPicture{shownAt_, convert(*frame)};
        }
        return std::nullopt;
    }

    void seek(double time) override { track_.seek(time); }

private:
    QImage convert(const AVFrame& frame) {
        // A width of 854 needs 3416 bytes, rounded up to 3456. The extra 64 bytes in the next line
        // give the last row room to overrun too.
        const int stride = FFALIGN(frame.width * 4, kRowAlignment);
        prepareConverter(frame, std::size_t(stride) * frame.height + kRowAlignment);
        AVBufferRef* const pixels = checked(av_buffer_pool_get(pool_.get()));
        const bool hasAlpha =
            av_pix_fmt_desc_get(AVPixelFormat(frame.format))->flags & AV_PIX_FMT_FLAG_ALPHA;
        // The image borrows the buffer, and Qt calls the cleanup function when the last copy is
        // gone, which gives the buffer back to its pool.
        QImage image(
            pixels->data, frame.width, frame.height, stride,
            hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32,
            [](void* held) { Releaser<av_buffer_unref>()(static_cast<AVBufferRef*>(held)); },
            pixels);
        std::uint8_t* const planes[4] = {pixels->data};
        const int strides[4] = {stride};
        checked(sws_scale(converter_.get(), frame.data, frame.linesize, 0, frame.height, planes,
                          strides));
        // The scaler writes straight alpha, while Qt paints fastest with premultiplied.
        return hasAlpha ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : image;
    }

    void prepareConverter(const AVFrame& frame, std::size_t bytes) {
        const std::array shape{frame.format, frame.width, frame.height};
        // shape_ starts as zeros, which match no decoded frame, so the first frame makes the
        // converter.
        if (std::exchange(shape_, shape) == shape)
            return;
        // Pictures still in use survive this: FFmpeg frees the old pool once its last buffer has
        // come back.
        pool_.reset(checked(av_buffer_pool_init(bytes, nullptr)));
        converter_.reset(checked(sws_getContext(
            frame.width, frame.height, AVPixelFormat(frame.format), frame.width, frame.height,
            AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr)));
        // Where a file does not name its colours, players go by its size.
        const int usual = frame.height >= kLeastHighDefinition ? SWS_CS_ITU709 : SWS_CS_ITU601;
        const int* const colours = sws_getCoefficients(
            frame.colorspace == AVCOL_SPC_UNSPECIFIED ? usual : frame.colorspace);
        // The scaler takes contrast and saturation in 16.16 fixed point, where 65536 is 1.0.
        constexpr int kUnchanged = 1 << 16;
        sws_setColorspaceDetails(converter_.get(), colours, frame.color_range == AVCOL_RANGE_JPEG,
                                 colours, true, 0, kUnchanged, kUnchanged);
    }

    Track track_;
    double shownAt_ = 0;
    std::array<int, 3> shape_{};
    Owned<AVBufferPool, av_buffer_pool_uninit> pool_;
    std::unique_ptr<SwsContext, void (*)(SwsContext*)> converter_{nullptr, sws_freeContext};
};

} // namespace

std::unique_ptr<VideoReader> openVideoTrack(const ByteSource& source) {
    return std::make_unique<VideoTrack>(source);
}

} // namespace kv
