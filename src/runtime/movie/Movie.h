#pragma once

// A movie file (SWF) as plain data: timelines, shapes, pictures, sounds and fonts. Byte code in the
// file is never run, nor even kept. Reading is pure work, fit for a worker; the result never
// changes, and any number of MovieClips can play it. docs/movies.md says what is left out.
//
// Lengths here are pixels, not the file's twentieths of one.

#include "runtime/display/Appearance.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <map>
#include <variant>

namespace kv {

struct ShapeData {
    // Filled or stroked, never both.
    struct Part {
        QPainterPath path;
        QBrush fill;
        QPen stroke = Qt::NoPen;
        std::optional<int> pictureId; // the fill's texture
        bool smooth = true;
    };

    QRectF bounds;
    std::vector<Part> parts;
};

// The codes of the records that a movie file is made of, for its reader and for what writes one.
// The reader passes over those that it has no use for.
enum class MovieRecord {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    PlaceObject = 4,
    RemoveObject = 5,
    DefineBits = 6,
    JpegTables = 8,
    SetBackgroundColor = 9,
    DefineSound = 14,
    DefineBitsLossless = 20,
    DefineBitsJpeg2 = 21,
    DefineShape2 = 22,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineShape3 = 32,
    DefineBitsJpeg3 = 35,
    DefineBitsLossless2 = 36,
    DefineSprite = 39,
    FrameLabel = 43,
    SoundStreamHead2 = 45,
    ExportAssets = 56,
    FileAttributes = 69,
    PlaceObject3 = 70,
    SymbolClass = 76,
    DoABC = 82,
    DefineShape4 = 83,
    DefineSceneAndFrameLabelData = 86,
    DefineBitsJpeg4 = 90,
    DefineFont4 = 91,
};

struct Timeline;

// What can be put on a timeline. The empty alternative is anything that we do not draw.
using Character =
    std::variant<std::monostate, std::shared_ptr<const ShapeData>, std::shared_ptr<const Timeline>>;

// One change to what a timeline shows at a depth. What it does not mention stays.
struct Placement {
    enum class Action { Put, Move, Remove };

    Action action = Action::Put;
    int depth = 0;
    std::optional<Character> character;
    std::optional<QTransform> matrix;
    std::optional<ColorTransform> colorTransform;
    std::optional<BlendMode> blendMode;
    std::optional<QString> name;
    std::optional<bool> visible;
    // Not drawn, but the outline to which everything above it is cut, up to this depth.
    std::optional<int> clipDepth;
};

struct Timeline {
    std::vector<std::vector<Placement>> frames; // at least one
    std::map<QString, int> labels;              // to frame numbers, which start at 1
};

struct MovieSound {
    static constexpr int kMp3 = 2;

    int format = 0; // the file's own code
    int sampleRate = 0;
    int bitsPerSample = 0;
    int channels = 0;
    std::uint32_t sampleCount = 0;
    QByteArray data; // of an MP3 sound: the frames alone
};

struct MovieFont {
    QString name;
    bool bold = false;
    bool italic = false;
    QByteArray data; // an OpenType file
};

struct Movie {
    // Null when the name leads to no sound.
    const MovieSound* soundBySymbol(const QString& name) const;

    int version = 0;
    // Made for the older of the format's two script languages.
    bool isOldGeneration = true;
    std::shared_ptr<const Timeline> timeline;
    std::map<QString, int> symbols; // class names, to character ids
    std::map<int, MovieSound> sounds;
    std::vector<MovieFont> fonts;
};

using MoviePtr = std::shared_ptr<const Movie>;

// By the first bytes alone.
bool isMovie(QByteArrayView bytes);
// Fails with an Error when the file is damaged, or would take absurd amounts of memory.
MoviePtr readMovie(const QByteArray& bytes);

} // namespace kv
