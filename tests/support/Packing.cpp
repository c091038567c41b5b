#include "support/Packing.h"

#include "assets/CriptRC4.h"
#include "assets/SearchTable.h"
#include "core/Amf3.h"
#include "core/Zip.h"

#include <QBuffer>

namespace kv {

QByteArray enciphered(const Host& host, const QByteArray& bytes, std::uint32_t length) {
    return CriptRC4(host.facts().assetKey).cript(bytes, length);
}

QByteArray makePack(const Host& host, const QByteArray& config,
                    const std::vector<PackedFile>& files) {
    ZipWriter zip;
    zip.add(u"config.kvprj"_s, config);
    List catalogue;
    for (const PackedFile& file : files) {
        const std::size_t idx = catalogue.items.size();
        if (file.present)
            zip.add(QString::number(idx), enciphered(host, file.bytes, file.clen));
        catalogue.items.emplace_back(Table{{u"fn", getFn(file.name)},
                                           {u"ext", getExt(file.name)},
                                           {u"idx", idx},
                                           {u"clen", file.clen}});
    }
    zip.add(u"cf.dat"_s, enciphered(host, toAmf3(catalogue), 512));
    return zip.finish();
}

QByteArray plainPicture(QSize size, QColor colour, const char* format) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QBuffer buffer;
    image.save(&buffer, format);
    return buffer.data();
}

} // namespace kv
