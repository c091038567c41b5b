#include "engine/Descriptor.h"

#include "core/Error.h"

#include <QDomDocument>

namespace kv {

namespace {

constexpr QStringView kStandAloneId = u"com.qel.wendar.morvela.Kestovar.Stand-alone";
// Of the stand-alone player, and of a descriptor that names no namespace.
constexpr double kCurrentNamespace = 32;

} // namespace

Descriptor Descriptor::parse(const QByteArray& xml) {
    const QString ours = QString::fromLatin1(KESTOVAR_VERSION);
    if (xml.isEmpty())
        return {kStandAloneId.toString(), kCurrentNamespace, u"Kestovar"_s, ours, ours, ours};

    QDomDocument document;
    QString problem;
    int line = 0;
    if (!document.setContent(xml, true, &problem, &line))
        throw Raised(
            u"application.xml の%1行目が異常です（%2）"_s.arg(QString::number(line), problem));
    const QDomElement root = document.documentElement();
    const auto text = [&](const QString& name) {
        return root.firstChildElement(name).text().trimmed();
    };
    const QString space = root.namespaceURI();
    const QDomElement density =
        root.firstChildElement(u"iPhone"_s).firstChildElement(u"requestedDisplayResolution"_s);
    return {text(u"id"_s),
            space.isEmpty() ? kCurrentNamespace : parseFloat(space.section(u'/', -1)),
            text(u"filename"_s),
            text(u"version"_s),
            text(u"versionNumber"_s),
            text(u"versionLabel"_s),
            density.text().trimmed() == u"high"};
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
