#pragma once

// Finds the frames of an MPEG audio file. Every layer is measured as Layer III.

#include <QByteArray>

#include <optional>

namespace kv {

class MP3Parser {
public:
    // Fails with an Error unless two frames follow each other somewhere. The bytes are not copied.
    explicit MP3Parser(QByteArrayView bytes);

    // Nothing at the end.
    std::optional<QByteArrayView> getNextFrame();
    int samplesPerFrame() const;
    // How a movie file describes this sound.
    std::uint8_t swfFormatByte() const;

private:
    struct Header;

    std::optional<Header> headerAt(qsizetype position) const;

    QByteArrayView bytes_;
    qsizetype position_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
};

} // namespace kv
