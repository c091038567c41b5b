#include "assets/Config.h"

#include "core/Error.h"
#include "core/Number.h"

#include <QDomDocument>

#include <cmath>

namespace kv {

namespace {

QString attribute(const QDomElement& parent, const QString& element, const QString& name,
                  const QString& fallback = {}) {
    return parent.firstChildElement(element).attribute(name, fallback);
}

bool flag(const QDomElement& parent, const QString& element, const QString& name) {
    return attribute(parent, element, name) == u"true";
}

// Leaves `number` at its default when the attribute is absent.
void readNumber(double& number, const QDomElement& root, const QString& element,
                const QString& name, double least) {
    const QString text = attribute(root, element, name);
    if (text.isEmpty())
        return;
    number = textToNumber(text);
    if (!std::isfinite(number) || number < least)
        throw Error(u"%1 の %2【%3】は%4以上の数値にして下さい"_s.arg(element, name, text,
                                                                      numberToText(least)));
}

Config read(const QString& xml) {
    QDomDocument document;
    QString problem;
    int line = 0;
    if (!document.setContent(xml, &problem, &line))
        throw Error(u"%1行目のXMLが不正です（%2）"_s.arg(line).arg(problem));
    const QDomElement root = document.documentElement();

    Config config{.xml = xml};
    config.storeName = attribute(root, u"save_ns"_s, u"name"_s);
    config.storeLocalPath = attribute(root, u"save_ns"_s, u"localpath"_s);

    readNumber(config.width, root, u"window"_s, u"width"_s, 1);
    readNumber(config.height, root, u"window"_s, u"height"_s, 1);
    readNumber(config.frameRate, root, u"window"_s, u"framerate"_s, 0);
    readNumber(config.tagChMsecWait, root, u"init"_s, u"tagch_msecwait"_s, 0);
    readNumber(config.autoMsecPageWait, root, u"init"_s, u"auto_msecpagewait"_s, 0);
    if (const QString colour = attribute(root, u"init"_s, u"bg_color"_s); !colour.isEmpty())
        config.bgColor = toUint32(parseInt(colour));
    if (const double length = parseInt(attribute(root, u"log"_s, u"max_len"_s));
        !std::isnan(length))
        config.maxLogLen = toInt32(length);

    config.debugMonitor = flag(root, u"debug"_s, u"monitor"_s);
    config.debugInitTime = flag(root, u"debug"_s, u"init_time"_s);
    config.debugRenderDt = flag(root, u"debug"_s, u"render_dt"_s);

    const QDomElement search = root.firstChildElement(u"search"_s);
    config.usePathFile = flag(root, u"search"_s, u"use_pathfile"_s);
    config.pathFile = attribute(search, u"pathfile"_s, u"fn"_s, config.pathFile);
    config.pack = attribute(search, u"pack"_s, u"fn"_s);
    for (QDomElement path = search.firstChildElement(u"path"_s); !path.isNull();
         path = path.nextSiblingElement(u"path"_s))
        config.searchDirs += path.attribute(u"dir"_s);

    config.firstScript = attribute(root, u"first_script"_s, u"fn"_s);
    config.coderLen = toUint32(textToNumber(attribute(root, u"coder"_s, u"len"_s)));
    return config;
}

} // namespace

Config Config::parse(const QByteArray& bytes, const QString& path) {
    try {
        return read(decodeUtf8(bytes));
    } catch (const Error& error) {
        throw Raised(
            u"設定ファイル【%1】を読み込めません。%2"_s.arg(decodePercent(path), error.message()));
    }
}

} // namespace kv
