/*
 * Walks MPEG audio from header to header. The constructor settles on the first header that another
 * one follows, and takes the sample rate and channels from it. getNextFrame goes on from the same
 * position_ and hands out views into the caller's bytes, which must outlive the parser and those
 * views.
 */
#include "assets/MP3Parser.h"

#include "core/Error.h"

#include <QtEndian>

#include <algorithm>

namespace kv {

namespace {

constexpr qsizetype kWord = 4;
constexpr qsizetype kTagHeader = 10;
constexpr unsigned kMpeg1 = 3, kMpeg2 = 2;
constexpr int kSampleRates[] = {44100, 48000, 32000};
// In kbit/s, for MPEG-1 and for the later versions.
constexpr int kBitRates[2][14] = {{32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
                                  {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};

// No two versions share a rate, so the rate tells the version too.
int samplesPerFrameAt(int sampleRate) {
    return sampleRate >= 32000 ? 1152 : 576;
}

// The length of the ID3 tag that `bytes` begin with, if they do.
qsizetype tagLength(QByteArrayView bytes) {
    if (bytes.size() < kTagHeader || !bytes.startsWith("ID3"))
        return 0;
    qsizetype size = 0;
    // Each byte carries seven bits: 00 00 02 01 is 2 * 128 + 1 = 257, which makes the tag 267
    // bytes long.
    for (const char byte : bytes.sliced(kTagHeader - kWord, kWord))
        size = size << 7 | (byte & 0x7F);
    return kTagHeader + size;
}

} // namespace

struct MP3Parser::Header {
    int sampleRate;
    int channels;
    qsizetype frameSize;
};

MP3Parser::MP3Parser(QByteArrayView bytes) : bytes_(bytes) {
    for (; position_ < bytes_.size(); position_ += kWord) {
        // A tag's stated length may lead past the end; headerAt then finds nothing and the loop
        // stops.
        position_ += tagLength(bytes_.sliced(position_));
        const std::optional<Header> header = headerAt(position_);
        if (!header)
            continue;
        // Chance bytes can look like a header, so a second one must stand where the first frame
        // ends. position_ stays on the first, for getNextFrame to return it.
        if (headerAt(position_ + header->frameSize)) {
            sampleRate_ = header->sampleRate;
            channels_ = header->channels;
            return;
        }
        position_ += header->frameSize;
    }
    throw Error(u"Could not locate first header. This isn't an MP3 file"_s);
}

std::optional<MP3Parser::Header> MP3Parser::headerAt(qsizetype position) const {
    // With fewer than four bytes in all, the right side is negative and even position 0 is
    // refused.
    if (position > bytes_.size() - kWord)
        return std::nullopt;
    const auto word = qFromBigEndian<std::uint32_t>(bytes_.data() + position);
    const auto bits = [word](int lowest, int count) {
        return word >> lowest & ((1u << count) - 1);
    };
    const unsigned sync = bits(21, 11), version = bits(19, 2), layer = bits(17, 2),
                   bitRate = bits(12, 4), rate = bits(10, 2), padding = bits(9, 1),
                   mode = bits(6, 2), emphasis = bits(0, 2);
    // Besides telling noise from headers, this keeps the table lookups below in range: bit rates 0
    // and 15 and rate 3 have no entry.
    if (sync != 2047 || version == 1 || layer == 0 || bitRate == 0 || bitRate == 15 || rate == 3 ||
        emphasis == 2)
        return std::nullopt;
    const int sampleRate = kSampleRates[rate] / (version == kMpeg1 ? 1 : version == kMpeg2 ? 2 : 4);
    const int bytesPerSecond = kBitRates[version != kMpeg1][bitRate - 1] * 1000 / 8;
    // FF FB 90 00 is 44100 Hz at 128 kbit/s, so 1152 * 16000 / 44100 gives 417 bytes, and one more
    // when padded.
    return Header{sampleRate, mode == 3 ? 1 : 2,
                  samplesPerFrameAt(sampleRate) * bytesPerSecond / sampleRate + padding};
}

std::optional<QByteArrayView> MP3Parser::getNextFrame() {
    for (; position_ < bytes_.size(); position_ += kWord) {
        const std::optional<Header> header = headerAt(position_);
        if (!header || header->sampleRate != sampleRate_)
            continue;
        // A last frame that is cut off is dropped. position_ stays, so further calls give nothing
        // either.
        if (header->frameSize > bytes_.size() - position_)
            break;
        position_ += header->frameSize;
        return bytes_.sliced(position_ - header->frameSize, header->frameSize);
    }
    return std::nullopt;
}

int MP3Parser::samplesPerFrame() const {
    return samplesPerFrameAt(sampleRate_);
}

std::uint8_t MP3Parser::swfFormatByte() const {
    constexpr int kMp3 = 2 << 4, kSixteenBits = 2;
    // The four codes cannot tell every rate; the decoder takes it from the frames.
    const int rateCode = std::clamp(int(4 - 44100.0 / sampleRate_), 0, 3);
    // At 44100 Hz the rate code is 3, so stereo gives 32 + 12 + 2 + 1 = 47 and mono 46.
    return std::uint8_t(kMp3 | rateCode << 2 | kSixteenBits | (channels_ - 1));
}

} // namespace kv
