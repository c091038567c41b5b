/*
 * Turns the bytes of a movie file into one Movie that is not changed afterwards. The body is
 * unpacked first, then read as a run of records: definitions go into a table by id, and placements
 * take their characters from that table as it stands at that moment, so a definition has to come
 * before its use. A sprite's records run through the same loop as the root's and become one more
 * definition. Counts of objects, nesting, frames and copied parts stop a file that would grow too
 * large.
 */
#include "runtime/movie/Movie.h"

#include "core/Compression.h"
#include "runtime/movie/PictureReader.h"
#include "runtime/movie/PlacementReader.h"
#include "runtime/movie/ShapeReader.h"

#include <QtEndian>

namespace kv {
namespace {

constexpr qsizetype kLargestMovie = qsizetype(1) << 29;
// A few sprites that each hold the one before twice would otherwise fill any memory.
constexpr qint64 kMostObjects = 100'000;
constexpr int kDeepestNesting = 64;
constexpr std::size_t kMostFrames = 65'535;

// The most that one instance of a character can come to.
struct Weight {
    // Counts the instance itself, so a sprite with plain shapes at two depths comes to three.
    qint64 objects = 1;
    int nesting = 0;
};

struct Definition {
    Character character;
    Weight weight;
    // Null unless the id belongs to a picture, which is how bindPictures tells that there is
    // nothing to fill with.
    QImage picture;
};

// Everything after the eight bytes that are never compressed.
QByteArray unpackBody(const QByteArray& file) {
    BitReader in(file);
    const char kind = in.bytes(4)[0];
    const std::uint32_t length = in.u32();
    if (kind == 'F')
        return in.rest().toByteArray();
    if (kind == 'C')
        return uncompress(in.rest(), Compression::Zlib, kLargestMovie);

    in.u32(); // the compressed length
    QByteArray stream = in.bytes(5).toByteArray();
    // The file's length counts the eight header bytes, but the size in an LZMA header does not:
    // 1,008 becomes 1,000. The decoder wants the five property bytes, this size in little endian,
    // then the data, and the file leaves the size out.
    const quint64_le size(length - 8);
    stream.append(reinterpret_cast<const char*>(&size), sizeof size).append(in.rest());
    return uncompress(stream, Compression::Lzma, kLargestMovie);
}

// A picture placed on its own, as the shape that shows it.
Character shapeShowing(const QImage& picture) {
    QPainterPath outline;
    outline.addRect(picture.rect());
    return std::make_shared<const ShapeData>(ShapeData{picture.rect(), {{outline, picture}}});
}

class MovieReader {
public:
    MoviePtr read(const QByteArray& file) {
        const QByteArray body = unpackBody(file);
        movie_.version = std::uint8_t(file[3]);
        BitReader in(body);
        in.rect();
        in.bytes(4); // the frame rate is the stage's, and the count cannot be trusted
        // readTimeline returns a Timeline in each case, so this get cannot throw. The same call
        // fills the sounds, symbols and fonts, so it has to be done before movie_ is moved out.
        movie_.timeline =
            std::get<std::shared_ptr<const Timeline>>(readTimeline(in, true).character);
        return std::make_shared<const Movie>(std::move(movie_));
    }

private:
    struct Draft {
        Timeline timeline;
        std::vector<Placement> frame;
        std::map<int, qint64> objectsAtDepth;
        Weight weight;
    };

    Definition readTimeline(BitReader& in, bool isRoot) {
        constexpr int kLongLength = 0x3F;
        Draft draft;
        // The closing record is often left out after a frame.
        while (!in.atEnd() || draft.timeline.frames.empty() || !draft.frame.empty()) {
            // The upper ten bits are the code and the lower six the length: 0x0243 is code 9 with
            // 3 bytes. A length of 63 says that the real one follows in 32 bits.
            const int header = in.u16();
            const auto record = MovieRecord(header >> 6);
            if (record == MovieRecord::End)
                break;
            const int length = header & kLongLength;
            // The record gets a reader of its own, so one that is read in part, or not at all,
            // cannot shift the start of the next.
            BitReader body(in.bytes(length == kLongLength ? in.u32() : length));
            // Definitions count at the root only. Inside a sprite they are passed over, which also
            // keeps readTimeline from recursing deeper than one sprite.
            if (!readTimelineRecord(record, body, draft) && isRoot)
                readDefinition(record, body);
        }
        // Without a ShowFrame, the changes gathered so far become the only frame, as a timeline
        // needs at least one. If there are frames already, changes after the last ShowFrame are
        // dropped.
        if (draft.timeline.frames.empty())
            draft.timeline.frames.push_back(std::move(draft.frame));
        return {std::make_shared<const Timeline>(std::move(draft.timeline)), draft.weight};
    }

    bool readTimelineRecord(MovieRecord record, BitReader& in, Draft& draft) {
        Timeline& timeline = draft.timeline;
        const auto characters = [&](int id, int depth) { return use(id, depth, draft); };
        switch (record) {
        case MovieRecord::ShowFrame:
            if (timeline.frames.size() == kMostFrames)
                failMovie(u"フレームが多すぎます"_s);
            timeline.frames.push_back(std::exchange(draft.frame, {}));
            return true;
        case MovieRecord::FrameLabel:
            // The label belongs to the frame still being gathered: after four closed frames it
            // names frame 5. Of two equal labels the first stays.
            timeline.labels.emplace(in.text(), int(timeline.frames.size()) + 1);
            return true;
        case MovieRecord::DefineSceneAndFrameLabelData:
            readLabels(in); // of scenes
            timeline.labels.merge(readLabels(in));
            return true;
        case MovieRecord::PlaceObject:
            draft.frame.push_back(readPlainPlacement(in, characters));
            return true;
        case MovieRecord::PlaceObject2:
        case MovieRecord::PlaceObject3:
            draft.frame.push_back(
                readPlacement(in, characters, record == MovieRecord::PlaceObject3));
            return true;
        case MovieRecord::RemoveObject:
            in.u16();
            [[fallthrough]];
        case MovieRecord::RemoveObject2:
            draft.frame.push_back({Placement::Action::Remove, in.u16()});
            return true;
        default:
            return false;
        }
    }

    static std::map<QString, int> readLabels(BitReader& in) {
        std::map<QString, int> labels;
        for (std::uint32_t count = in.variableU32(); count > 0; --count) {
            // The file counts from 0, frames here from 1. The cap comes before the cast, as a huge
            // number could turn negative as an int.
            const int frame = int(std::min<std::size_t>(in.variableU32(), kMostFrames)) + 1;
            labels.emplace(in.text(), frame);
        }
        return labels;
    }

    // The character as it is defined at this point of the file.
    Character use(int id, int depth, Draft& draft) {
        Definition& definition = definitions_[id];
        qint64& objects = draft.objectsAtDepth[depth];
        // A depth shows one character at a time, so only growth is charged. Weights of 1, 5 and 3
        // in turn at one depth add 1, 4 and 0.
        draft.weight.objects += std::max<qint64>(0, definition.weight.objects - objects);
        objects = std::max(objects, definition.weight.objects);
        draft.weight.nesting = std::max(draft.weight.nesting, definition.weight.nesting + 1);
        if (draft.weight.objects > kMostObjects || draft.weight.nesting > kDeepestNesting)
            failMovie(u"オブジェクトが多すぎます"_s);

        if (auto* shape = std::get_if<std::shared_ptr<const ShapeData>>(&definition.character))
            bindPictures(*shape);
        return definition.character;
    }

    // Done at each placing, since a video turned into a movie defines one shape and then, frame
    // after frame, a new picture under the same id.
    void bindPictures(std::shared_ptr<const ShapeData>& shape) {
        // Made only once a part really changes. Placements read earlier may share the old shape
        // and have to keep their picture.
        std::shared_ptr<ShapeData> bound;
        for (std::size_t i = 0; i < shape->parts.size(); ++i) {
            const ShapeData::Part& part = shape->parts[i];
            if (!part.pictureId)
                continue;
            // This can insert an entry while `shape` refers into the same map; std::map keeps such
            // references valid.
            const QImage& picture = definitions_[*part.pictureId].picture;
            if (picture.isNull() || part.fill.textureImage().cacheKey() == picture.cacheKey())
                continue;
            if (!bound)
                bound = copyOf(*shape);
            bound->parts[i].fill = QBrush(picture);
            // A new brush starts without a transform, so the old one is carried over.
            bound->parts[i].fill.setTransform(part.fill.transform());
        }
        if (bound)
            shape = bound;
    }

    std::shared_ptr<ShapeData> copyOf(const ShapeData& shape) {
        // Counted over the whole file, and before the copy: a shape of 1,000 parts can be copied
        // 1,000 times, and the next time fails.
        copiedParts_ += std::ssize(shape.parts);
        if (copiedParts_ > 10 * kMostObjects)
            failMovie(u"シェイプが多すぎます"_s);
        return std::make_shared<ShapeData>(shape);
    }

    // A second definition under an id replaces the first; placements already read keep the
    // character they were given.
    void readDefinition(MovieRecord record, BitReader& in) {
        const auto shape = [&](int version) {
            const int id = in.u16();
            definitions_[id] = {std::make_shared<const ShapeData>(readShape(in, version))};
        };
        const auto picture = [&](auto read, auto variant) {
            const int id = in.u16();
            const QImage image = (pictures_.*read)(in, variant);
            definitions_[id] = {.character = shapeShowing(image), .picture = image};
        };
        switch (record) {
        case MovieRecord::DefineShape:
            return shape(1);
        case MovieRecord::DefineShape2:
            return shape(2);
        case MovieRecord::DefineShape3:
            return shape(3);
        case MovieRecord::DefineShape4:
            return shape(4);
        case MovieRecord::JpegTables:
            return pictures_.setJpegTables(in.rest());
        case MovieRecord::DefineBits:
            return picture(&PictureReader::readCompressed, 1);
        case MovieRecord::DefineBitsJpeg2:
            return picture(&PictureReader::readCompressed, 2);
        case MovieRecord::DefineBitsJpeg3:
            return picture(&PictureReader::readCompressed, 3);
        case MovieRecord::DefineBitsJpeg4:
            return picture(&PictureReader::readCompressed, 4);
        case MovieRecord::DefineBitsLossless:
            return picture(&PictureReader::readLossless, false);
        case MovieRecord::DefineBitsLossless2:
            return picture(&PictureReader::readLossless, true);
        case MovieRecord::DefineSprite:
            return readSprite(in);
        case MovieRecord::DefineSound:
            return readSound(in);
        case MovieRecord::DefineFont4:
            return readFont(in);
        case MovieRecord::ExportAssets:
        case MovieRecord::SymbolClass:
            return readSymbols(in);
        case MovieRecord::FileAttributes:
            return readAttributes(in);
        default:
            return;
        }
    }

    void readAttributes(BitReader& in) {
        constexpr int kCurrentGeneration = 8;
        movie_.isOldGeneration = (in.u8() & kCurrentGeneration) == 0;
    }

    void readSprite(BitReader& in) {
        const int id = in.u16();
        in.u16(); // the frame count
        Definition sprite = readTimeline(in, false);
        // Stored once its timeline is complete, so a sprite that places its own id gets whatever
        // stood there before and can never contain itself.
        definitions_[id] = std::move(sprite);
    }

    void readSound(BitReader& in) {
        constexpr int kRates[] = {5512, 11025, 22050, 44100};
        const int id = in.u16();
        // Braces evaluate from left to right, which these reads rely on. The four fields before
        // the count fill one byte, and two bits cannot index past the four rates.
        MovieSound sound{.format = int(in.bits(4)),
                         .sampleRate = kRates[in.bits(2)],
                         .bitsPerSample = in.flag() ? 16 : 8,
                         .channels = in.flag() ? 2 : 1,
                         .sampleCount = in.u32()};
        if (sound.format == MovieSound::kMp3)
            in.u16(); // samples to skip
        sound.data = in.rest().toByteArray();
        movie_.sounds[id] = std::move(sound);
    }

    void readFont(BitReader& in) {
        enum { kBold = 1, kItalic = 2, kHasData = 4 };
        in.u16();
        const int flags = in.u8();
        const QString name = in.text();
        if (flags & kHasData) {
            movie_.fonts.push_back(
                {name, (flags & kBold) != 0, (flags & kItalic) != 0, in.rest().toByteArray()});
        }
    }

    void readSymbols(BitReader& in) {
        for (int count = in.u16(); count > 0; --count) {
            const int id = in.u16();
            movie_.symbols[in.text()] = id;
        }
    }

    Movie movie_;
    std::map<int, Definition> definitions_;
    PictureReader pictures_;
    qint64 copiedParts_ = 0;
};

} // namespace

const MovieSound* Movie::soundBySymbol(const QString& name) const {
    const auto symbol = symbols.find(name);
    // Both a missing name and an id that is no sound end in sounds.end().
    const auto sound = symbol == symbols.end() ? sounds.end() : sounds.find(symbol->second);
    return sound == sounds.end() ? nullptr : &sound->second;
}

bool isMovie(QByteArrayView bytes) {
    return bytes.startsWith("FWS") || bytes.startsWith("CWS") || bytes.startsWith("ZWS");
}

MoviePtr readMovie(const QByteArray& bytes) {
    // unpackBody takes any kind but F and C for LZMA, so the signature has to be checked before.
    if (!isMovie(bytes))
        failMovie(u"ムービーファイルではありません"_s);
    return MovieReader().read(bytes);
}

} // namespace kv
