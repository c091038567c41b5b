// The file does not list outlines. It lists edges, each with the fill on its left, the fill on its
// right and its stroke, in any order; the outline of a fill has to be put together from them.

#include "runtime/movie/ShapeReader.h"

#include <algorithm>

namespace kv {
namespace {

// In twips, so that ends can be matched exactly.
using Point = std::pair<std::int64_t, std::int64_t>;

struct Edge {
    Point from;
    std::optional<Point> control;
    Point to;
};

// `part` holds the brush or pen from the start; its path stays empty until finishStyles joins the
// edges gathered here.
struct Style {
    ShapeData::Part part;
    std::vector<Edge> edges;
};

QPointF inPixels(Point point) {
    return QPointF(double(point.first), double(point.second)) / kTwipsPerPixel;
}

void addEdge(QPainterPath& path, const Edge& edge) {
    if (edge.control)
        path.quadTo(inPixels(*edge.control), inPixels(edge.to));
    else
        path.lineTo(inPixels(edge.to));
}

// Goes on from the end of each edge to an unused one that starts there; when there is none, a new
// loop opens with what is left. Edges A to B, C to A and B to C come out as one loop whatever
// their order. Each edge is drawn once, so this ends even where a loop does not close.
QPainterPath joinIntoLoops(const std::vector<Edge>& edges) {
    std::multimap<Point, const Edge*> unused;
    for (const Edge& edge : edges)
        unused.emplace(edge.from, &edge);

    QPainterPath path;
    while (!unused.empty()) {
        path.moveTo(inPixels(unused.begin()->first));
        for (auto next = unused.begin(); next != unused.end();) {
            // Refers into `edges`, not into the map, so it outlives the erase.
            const Edge& edge = *next->second;
            unused.erase(next);
            addEdge(path, edge);
            next = unused.find(edge.to);
        }
    }
    return path;
}

// Strokes keep the order of the file, with a move only where an edge does not start at the end of
// the one before. The empty pen differs from every point, so the first edge moves too.
QPainterPath joinInOrder(const std::vector<Edge>& edges) {
    QPainterPath path;
    std::optional<Point> pen;
    for (const Edge& edge : edges) {
        if (std::exchange(pen, edge.to) != edge.from)
            path.moveTo(inPixels(edge.from));
        addEdge(path, edge);
    }
    return path;
}

// Reads one shape and is then spent, since read() moves the result out. readStyles fills the
// lists, readEdge adds each edge to the styles selected at the time, and finishStyles turns the
// lists into parts before new styles replace them.
class ShapeReader {
public:
    ShapeReader(BitReader& in, int version) : in_(in), version_(version) {}

    ShapeData read() {
        shape_.bounds = in_.rect();
        if (version_ >= 4) {
            constexpr int kUsesWindingRule = 4;
            in_.rect();
            if (in_.u8() & kUsesWindingRule)
                fillRule_ = Qt::WindingFill;
        }
        readStyles();
        while (readRecord()) {
        }
        finishStyles();
        return std::move(shape_);
    }

private:
    QColor readColor() { return in_.color(version_ >= 3); }

    int readCount() {
        // From version 2 on, 255 means that the real count follows in 16 bits; in version 1 it is
        // simply 255.
        const int count = in_.u8();
        return count == 0xFF && version_ >= 2 ? in_.u16() : count;
    }

    void readStyles() {
        for (int count = readCount(); count > 0; --count)
            fills_.push_back({readFill()});
        for (int count = readCount(); count > 0; --count)
            strokes_.push_back({{.stroke = readStroke()}});
        in_.align();
        fillBits_ = int(in_.bits(4));
        strokeBits_ = int(in_.bits(4));
    }

    ShapeData::Part readFill() {
        enum { kSolid = 0, kLinear = 0x10, kRadial = 0x12, kFocal, kPicture = 0x40, kSharp = 2 };
        const int type = in_.u8();
        if (type == kSolid)
            return {.fill = readColor()};
        if (type == kLinear || type == kRadial || type == kFocal)
            return {.fill = readGradient(type != kLinear, type == kFocal)};
        // 0x40 to 0x43 are all pictures; of the two low bits only kSharp matters here.
        if ((type & ~3) != kPicture)
            failMovie(u"未知の塗りがあります"_s);

        ShapeData::Part part{.pictureId = in_.u16(), .smooth = (type & kSharp) == 0};
        part.fill.setTransform(in_.matrix().scale(1 / kTwipsPerPixel, 1 / kTwipsPerPixel));
        return part;
    }

    QBrush readGradient(bool radial, bool focal) {
        constexpr double kRadius = 16384 / kTwipsPerPixel;
        constexpr QGradient::Spread kSpreads[] = {QGradient::PadSpread, QGradient::ReflectSpread,
                                                  QGradient::RepeatSpread, QGradient::PadSpread};
        // Qt keeps one stop at a place, but a sharp step is two.
        constexpr double kLeastGap = 1e-6;

        const QTransform matrix = in_.matrix();
        // The low four bits count the stops and the top two choose the spread: 0x42 has two stops
        // and reflects.
        const int header = in_.u8();
        QGradientStops stops;
        for (int count = header & 15; count > 0; --count) {
            // Two stops at 128 land at about 0.501961 and a millionth further on, so both survive
            // setStops.
            const double earliest = stops.isEmpty() ? 0 : stops.last().first + kLeastGap;
            const double place = std::min(1.0, std::max(earliest, in_.u8() / 255.0));
            stops.append({place, readColor()});
        }
        const double focus = focal ? std::clamp(std::int16_t(in_.u16()) / 256.0, -1.0, 1.0) : 0;

        QGradient gradient = QLinearGradient(-kRadius, 0, kRadius, 0);
        if (radial)
            gradient = QRadialGradient({0, 0}, kRadius, {focus * kRadius, 0});
        gradient.setStops(stops);
        gradient.setSpread(kSpreads[header >> 6]);
        QBrush brush(gradient);
        brush.setTransform(matrix);
        return brush;
    }

    QPen readStroke() {
        constexpr Qt::PenCapStyle kCaps[] = {Qt::RoundCap, Qt::FlatCap, Qt::SquareCap,
                                             Qt::RoundCap};
        constexpr Qt::PenJoinStyle kJoins[] = {Qt::RoundJoin, Qt::BevelJoin, Qt::SvgMiterJoin,
                                               Qt::RoundJoin};
        // A width of 0 is Qt's hairline.
        const int twips = in_.u16();
        QPen pen(Qt::black, twips > 1 ? twips / kTwipsPerPixel : 0, Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        bool hasFill = false;
        // The flags take 16 bits, 2 + 2 + 1 + 11, and a miter limit follows only for a miter join.
        // Older versions go straight to the colour.
        if (version_ >= 4) {
            pen.setCapStyle(kCaps[in_.bits(2)]);
            pen.setJoinStyle(kJoins[in_.bits(2)]);
            hasFill = in_.flag();
            in_.bits(11); // scaling, hinting and the other end's cap
            if (pen.joinStyle() == Qt::SvgMiterJoin)
                pen.setMiterLimit(in_.u16() / 256.0);
        }
        pen.setBrush(hasFill ? readFill().fill : QBrush(readColor()));
        return pen;
    }

    // False at the end of the shape.
    bool readRecord() {
        if (in_.flag()) {
            readEdge();
            return true;
        }
        enum { kMove = 1, kLeftFill = 2, kRightFill = 4, kStroke = 8, kNewStyles = 16 };
        const std::uint32_t changes = in_.bits(5);
        if (changes & kMove) {
            const int width = int(in_.bits(5));
            pen_ = {in_.signedBits(width), in_.signedBits(width)};
        }
        // Style numbers belong to the lists in force, so new styles first drop the old selection.
        // Numbers in this same record already mean the new lists, but are read with the old
        // widths, as readStyles replaces those only afterwards.
        if (changes & kNewStyles)
            leftFill_ = rightFill_ = stroke_ = 0;
        if (changes & kLeftFill)
            leftFill_ = in_.bits(fillBits_);
        if (changes & kRightFill)
            rightFill_ = in_.bits(fillBits_);
        if (changes & kStroke)
            stroke_ = in_.bits(strokeBits_);
        if (changes & kNewStyles) {
            finishStyles();
            readStyles();
        }
        return changes != 0;
    }

    void readEdge() {
        const bool straight = in_.flag();
        const int width = int(in_.bits(4)) + 2;
        // Moves the pen and returns where it came to. A curve takes two steps, so its end is
        // relative to its control point, not to its start.
        const auto step = [&](bool alongX, bool alongY) {
            pen_.first += alongX ? in_.signedBits(width) : 0;
            pen_.second += alongY ? in_.signedBits(width) : 0;
            return pen_;
        };

        Edge edge{pen_};
        if (!straight)
            edge.control = step(true, true);
        // Flags are read only where they exist: a curve has none, a slanted line has one, and a
        // level or upright line has a second that tells which it is.
        const bool slanted = !straight || in_.flag();
        const bool vertical = !slanted && in_.flag();
        edge.to = step(!vertical, slanted || vertical);

        // Styles are numbered from 1.
        const auto add = [](std::vector<Style>& styles, std::size_t number, const Edge& added) {
            if (number >= 1 && number <= styles.size())
                styles[number - 1].edges.push_back(added);
        };
        // For the fill on its left the edge is turned round, so that the edges of one fill all run
        // the same way and joinIntoLoops can link end to start. Number 0, or one past the list,
        // adds nothing.
        add(fills_, leftFill_, {edge.to, edge.control, edge.from});
        add(fills_, rightFill_, edge);
        add(strokes_, stroke_, edge);
    }

    void finishStyles() {
        // The exchange below leaves the lists empty, so the next readStyles numbers from 1 again.
        // Styles without edges are dropped, and the fills of a group come before its strokes.
        const auto finish = [this](std::vector<Style> styles, auto join) {
            for (Style& style : styles) {
                if (style.edges.empty())
                    continue;
                style.part.path = join(style.edges);
                style.part.path.setFillRule(fillRule_);
                shape_.parts.push_back(std::move(style.part));
            }
        };
        finish(std::exchange(fills_, {}), joinIntoLoops);
        finish(std::exchange(strokes_, {}), joinInOrder);
    }

    BitReader& in_;
    int version_;
    ShapeData shape_;
    Qt::FillRule fillRule_ = Qt::OddEvenFill;
    std::vector<Style> fills_, strokes_;
    int fillBits_ = 0, strokeBits_ = 0;
    std::size_t leftFill_ = 0, rightFill_ = 0, stroke_ = 0;
    Point pen_;
};

} // namespace

ShapeData readShape(BitReader& in, int version) {
    return ShapeReader(in, version).read();
}

} // namespace kv
