/*
 * Wraps MP3 frames in a small uncompressed movie, reads that movie back and decodes the sound
 * found in it. MP3Parser supplies the frames, the sample count and the format byte. The sound's id
 * and class name tie the two halves together: DefineSound stores the data under kSoundId,
 * SymbolClass gives that id the name kClassName, and loadBytes looks the sound up by that name.
 */
#include "assets/MP3ByteArray2Sound.h"

#include "assets/MP3Parser.h"
#include "core/Text.h"
#include "runtime/audio/Mp3.h"
#include "runtime/movie/Movie.h"

#include <QtEndian>

namespace kv::MP3ByteArray2Sound {

namespace {

constexpr char kClassName[] = "SoundClass";
constexpr std::uint16_t kSoundId = 1;
constexpr int kLongTag = 63;

template <typename Integer>
QByteArray littleEndian(Integer value) {
    QByteArray bytes(sizeof value, 0);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray hex(const char* digits) {
    return QByteArray::fromHex(digits);
}

QByteArray tag(MovieRecord code, const QByteArray& body = {}) {
    // The low six bits of the code word hold the length. A body of 62 bytes gets a two-byte
    // header; one of 63 or more has 63 there and its real size in four further bytes.
    const int length = int(std::min<qsizetype>(body.size(), kLongTag));
    return littleEndian(std::uint16_t(int(code) << 6 | length)) +
           (length == kLongTag ? littleEndian(std::uint32_t(body.size())) : QByteArray()) + body;
}

// Declares the class as a kind of sound. Our reader skips it and goes by the symbol table.
QByteArray SoundClassSwfByteCode() {
    // The length is a variable-length number that takes a single byte below 128, which is enough
    // for the four short names used here.
    const auto text = [](const QByteArray& name) { return char(name.size()) + name; };
    return hex("00000000 00") + // flags, no name
           hex("1000 2e00") +   // version 46.16
           hex("00 00 00 05") + // no numbers, four texts
           text("") + text(kClassName) + text("flash.media") + text("Sound") +
           hex("03 1601 1603 00") +                  // the two packages
           hex("03 070102 070204") +                 // the class's name and its base's
           hex("03 00000000 00000000 00000000 00") + // three methods without arguments
           hex("01 01 02 01 00 00 00 01 00") +       // the class: constructor 0, initialiser 1
           hex("01 02 01 01 04 01 00") +             // the script: method 2, holding the class
           hex("03") +
           hex("00 01 01 00 01 06 d030 d04900 47 00 00") + // calls the base's constructor
           hex("01 00 01 00 00 01 47 00 00") +
           hex("02 02 01 00 02 0f d030 6500 6002 30 6002 5800 1d 6801 47 00 00");
}

} // namespace

QByteArray buildMovie(const QByteArray& mp3) {
    MP3Parser parser(mp3);
    QByteArray frames;
    std::uint32_t samples = 0;
    // The count goes up after each frame is appended, so three frames of 1152 samples give 3456.
    for (; const std::optional<QByteArrayView> frame = parser.getNextFrame();
         samples += parser.samplesPerFrame())
        frames += *frame;
    if (frames.isEmpty())
        return {};

    const QByteArray id = littleEndian(kSoundId);
    const QByteArray body =
        hex("78 00 05 5f 00 00 0f a0 00") + // 550 x 400 pixels
        hex("000c 0100") +                  // 12 frames a second, one frame
        tag(MovieRecord::FileAttributes, hex("08000000")) +
        tag(MovieRecord::SetBackgroundColor, hex("ffffff")) +
        tag(MovieRecord::DefineSceneAndFrameLabelData, hex("01 00") + "Scene 1" + hex("00 00")) +
        tag(MovieRecord::DoABC, SoundClassSwfByteCode()) +
        tag(MovieRecord::DefineSound,
            id + char(parser.swfFormatByte()) + littleEndian(samples) + hex("0000") + frames) +
        tag(MovieRecord::SymbolClass, hex("0100") + id + kClassName + '\0') +
        tag(MovieRecord::SoundStreamHead2, hex("0f000000")) + tag(MovieRecord::ShowFrame) +
        tag(MovieRecord::End);
    const QByteArray signature = "FWS\x09";
    // The size covers the whole file: four bytes of signature, four for the size itself, and the
    // body. A body of 100 bytes gives 108.
    return signature + littleEndian(std::uint32_t(signature.size() + 4 + body.size())) + body;
}

SoundPtr loadBytes(const QByteArray& mp3) {
    const QByteArray bytes = buildMovie(mp3);
    if (bytes.isEmpty())
        return nullptr;
    const MoviePtr movie = readMovie(bytes);
    // A bare pointer, so movie stays in its local until decodeMp3 has finished with the data.
    const MovieSound* sound = movie->soundBySymbol(QString::fromLatin1(kClassName));
    return sound ? decodeMp3(sound->data) : nullptr;
}

} // namespace kv::MP3ByteArray2Sound
