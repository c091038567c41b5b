#include "engine/Descriptor.h"

#include "core/Error.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

namespace kv {

namespace {

constexpr QStringView kStandAloneId = u"com.qel.wendar.morvela.Kestovar.Stand-alone";
// Of the stand-alone player, and of a descriptor that names no namespace.
constexpr double kCurrentNamespace = 32;
// What is read, by its path below the root.
constexpr QStringView kTexts[] = {u"id",           u"filename",
                                  u"version",      u"versionNumber",
                                  u"versionLabel", u"iPhone/requestedDisplayResolution"};
constexpr qsizetype kDeepestText = 3; // counting the root

} // namespace

Descriptor Descriptor::parse(const QByteArray& xml) {
    const QString ours = QString::fromLatin1(KESTOVAR_VERSION);
    if (xml.isEmpty())
        return {kStandAloneId.toString(), kCurrentNamespace, u"Kestovar"_s, ours, ours, ours};

    // One pass that keeps only the texts wanted, each of the first element of its name, so that
    // nesting of any depth costs time in proportion to its length.
    QXmlStreamReader reader(xml);
    QString space;
    QHash<QString, QString> texts; // by path below the root, as "iPhone/requestedDisplayResolution"
    QSet<QString> seen;            // the names of the root's children
    QStringList path;
    QString* taking = nullptr; // the text of the element being read, until its end
    qsizetype takingDepth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Characters && taking) {
            *taking += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (path.size() == takingDepth)
                taking = nullptr;
            path.removeLast();
        } else if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.qualifiedName().toString();
            if (path.isEmpty())
                space = reader.namespaceUri().toString();
            if (path.size() == 1 && seen.contains(name)) {
                reader.skipCurrentElement();
                continue;
            }
            if (path.size() == 1)
                seen.insert(name);
            path += name;
            if (taking || path.size() > kDeepestText)
                continue;
            const QString below = path.mid(1).join(u'/');
            if (std::ranges::find(kTexts, below) != std::end(kTexts) && !texts.contains(below)) {
                taking = &texts[below];
                takingDepth = path.size();
            }
        }
    }
    if (reader.hasError())
        throw Raised(u"application.xml の%1行目が異常です（%2）"_s.arg(
            QString::number(reader.lineNumber()), reader.errorString()));
    const auto trimmed = [&](const QString& name) { return texts.value(name).trimmed(); };
    return {trimmed(u"id"_s),
            space.isEmpty() ? kCurrentNamespace : parseFloat(space.section(u'/', -1)),
            trimmed(u"filename"_s),
            trimmed(u"version"_s),
            trimmed(u"versionNumber"_s),
            trimmed(u"versionLabel"_s),
            trimmed(u"iPhone/requestedDisplayResolution"_s) == u"high"};
}

bool Descriptor::isStandAlone() const {
    return id == kStandAloneId;
}

void Descriptor::publish(Table& tmp) const {
    const auto set = [&](const QString& name, Value value) {
        tmp.set(
            u"const.flash.desktop.NativeApplication.nativeApplication.applicationDescriptor."_s +
                name,
            std::move(value));
    };
    set(u"namespace.ver_num"_s, namespaceVersion);
    set(u"filename"_s, filename);
    set(u"version"_s, version);
    if (isModern()) {
        set(u"versionNumber"_s, versionNumber);
        set(u"versionLabel"_s, versionLabel);
    }
}

} // namespace kv
