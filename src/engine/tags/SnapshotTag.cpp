#include "engine/tags/SnapshotTag.h"

#include "assets/Gateway.h"
#include "core/ByteStream.h"
#include "core/Compression.h"
#include "engine/Dates.h"
#include "engine/Store.h"
#include "layers/Trans.h"
#include "runtime/loop/Host.h"
#include "script/Attributes.h"

#include <QBuffer>
#include <QtEndian>

namespace kv {

namespace {

constexpr QStringView kStoreScheme = u"ss:/";
constexpr int kLargestSide = 8192;
constexpr double kDefaultJpegQuality = 90;
// To the PNG encoder, quality is how little it tries.
constexpr int kFastPng = 85;
constexpr int kSmallPng = 0;

int side(Table& hArg, Key name, int def) {
    const double length = argChk_Num(hArg, name, def);
    if (length < 1 || length > std::max(kLargestSide, def))
        throw Raised(u"[snapshot] %1【%2】が異常です"_s.arg(name.view(), numberToText(length)));
    return int(length);
}

QByteArray rawForm(const QImage& picture) {
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    QByteArray pixels(straight.sizeInBytes(), Qt::Uninitialized);
    qToBigEndian<quint32>(straight.constBits(), pixels.size() / 4, pixels.data());
    ByteWriter out;
    out.writeU32(picture.width());
    out.writeU32(picture.height());
    out.writeBytes(compress(pixels));
    return out.bytes();
}

QByteArray encode(const QImage& picture, const QString& format, Table& hArg) {
    if (format == u"ba_")
        return rawForm(picture);
    if (format != u"png" && format != u"jpg")
        throw Raised(
            u"[snapshot] format【%1】は未対応です。png、jpg、ba_ のいずれかを指定して下さい"_s.arg(
                format));
    const int quality =
        format == u"jpg"
            ? int(std::clamp(argChk_Num(hArg, u"quality", kDefaultJpegQuality), 1.0, 100.0))
        : argChk_Boolean(hArg, u"fast", true) ? kFastPng
                                              : kSmallPng;
    QBuffer encoded;
    if (!picture.save(&encoded, format.toLatin1().constData(), quality))
        throw Error(u"%1 に変換できません"_s.arg(format));
    return encoded.data();
}

} // namespace

SnapshotTag::SnapshotTag(Uses uses) : uses_(uses) {
    uses.hTag.set(this, {{u"snapshot", &SnapshotTag::snapshot}});
}

bool SnapshotTag::snapshot(Table& hArg) {
    const RunFacts& facts = uses_.facts;
    QImage picture(facts.stageW, facts.stageH, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qPremultiply(toUint32(argChk_Num(hArg, u"b_color", facts.uiBgColor))));
    uses_.trans.snapshotWithPlugin(picture, hArg);

    const QSize size(side(hArg, u"width", facts.stageW), side(hArg, u"height", facts.stageH));
    const bool smooths = argChk_Boolean(hArg, u"smoothing", false);
    picture = picture.scaled(size, Qt::IgnoreAspectRatio,
                             smooths ? Qt::SmoothTransformation : Qt::FastTransformation);
    const QString format = hArg.text(u"format", u"jpg"_s);
    const QByteArray bytes = encode(picture, format, hArg);

    const QString name = hArg.text(u"fn", u"snapshot"_s + snapshotDate(uses_.host.localTime()));
    if (name.startsWith(kStoreScheme)) {
        const Table fields{{u"img", bytes},
                           {u"size", bytes.size()},
                           {u"width", size.width()},
                           {u"height", size.height()}};
        for (const auto& [field, value] : fields)
            uses_.sys.set(u"const.kv.ss.%1.%2"_s.arg(name.sliced(kStoreScheme.size()), field),
                          value);
        uses_.store.flush();
    } else if (facts.isAIR) {
        uses_.gateway.saveBA(hArg, bytes, facts.cnv_path(name + u'.' + format));
    }
    return false;
}

} // namespace kv
