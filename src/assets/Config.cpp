/*
 * Turns the XML configuration into a Config in two steps. Elements gathers attributes in one pass
 * over the document, and read then looks up the known names and converts their values. Malformed
 * XML, or a number that readNumber refuses, ends as an Error, which Config::parse turns into a
 * message naming the file.
 */
#include "assets/Config.h"

#include "core/Error.h"
#include "core/Number.h"

#include <QXmlStreamReader>

#include <cmath>
#include <unordered_map>

namespace kv {

namespace {

// The attributes that the configuration is made of, taken in one pass over the document: those of
// the first element of each name below the root, and of the first of each name below the first
// `search`, under "search/<name>". Nothing deeper is kept, so that nesting of any depth costs time
// in proportion to its length.
class Elements {
public:
    explicit Elements(const QString& xml) {
        QXmlStreamReader reader(xml);
        // Names are then compared as written, and a prefix that was never declared is no error.
        reader.setNamespaceProcessing(false);
        int depth = 0;
        bool inSearch = false; // the first one
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            // Compares the depth before stepping down. The root is at depth 1, so this is the end
            // of an element directly below it, which also ends any `search` section.
            if (token == QXmlStreamReader::EndElement && depth-- == 2)
                inSearch = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QString name = reader.qualifiedName().toString();
            if (++depth == 2) {
                // Must come before try_emplace, after which the name is always present. Because of
                // this test a second `search` adds neither attributes nor folders.
                inSearch = name == u"search" && !first_.contains(name);
                first_.try_emplace(name, reader.attributes());
            } else if (depth == 3 && inSearch) {
                // `path` may repeat, so its folders go to a list in document order, while
                // try_emplace keeps just the first of any other name.
                if (name == u"path")
                    searchDirs += reader.attributes().value(u"dir"_s).toString();
                else
                    first_.try_emplace(u"search/"_s + name, reader.attributes());
            }
        }
        // The loop also ends on an error, because atEnd is true then as well, so the two cases are
        // told apart here.
        if (reader.hasError())
            throw Error(u"%1行目のXMLが不正です（%2）"_s.arg(reader.lineNumber())
                            .arg(reader.errorString()));
    }

    QString attribute(const QString& element, const QString& name,
                      const QString& fallback = {}) const {
        const auto found = first_.find(element);
        // The fallback is for a missing element or attribute. One that is present but empty gives
        // an empty string.
        if (found == first_.end() || !found->second.hasAttribute(name))
            return fallback;
        return found->second.value(name).toString();
    }

    bool flag(const QString& element, const QString& name) const {
        // Exactly "true" counts; "TRUE" and "1" read as false.
        return attribute(element, name) == u"true";
    }

    QStringList searchDirs; // of every `path`

private:
    std::unordered_map<QString, QXmlStreamAttributes> first_;
};

enum class Bound { AtLeast, Above };

// Leaves `number` at its default when the attribute is absent.
void readNumber(double& number, const Elements& elements, const QString& element,
                const QString& name, double least, Bound bound = Bound::AtLeast) {
    const QString text = elements.attribute(element, name);
    // An attribute that is present but empty keeps the default too.
    if (text.isEmpty())
        return;
    number = textToNumber(text);
    // The finite test is needed because NaN passes the comparisons: NaN < 1 is false. With a least
    // value of 0, a framerate of 0 is refused as it must lie above, while a tagch_msecwait of 0 is
    // accepted.
    if (!std::isfinite(number) || number < least || (bound == Bound::Above && number == least))
        throw Error(u"%1 の %2【%3】は%4%5数値にして下さい"_s.arg(
            element, name, text, numberToText(least),
            bound == Bound::Above ? u"より大きい"_s : u"以上の"_s));
}

Config read(const QString& xml) {
    const Elements elements(xml);
    Config config{.xml = xml};
    config.storeName = elements.attribute(u"save_ns"_s, u"name"_s);
    config.storeLocalPath = elements.attribute(u"save_ns"_s, u"localpath"_s);

    readNumber(config.width, elements, u"window"_s, u"width"_s, 1);
    readNumber(config.height, elements, u"window"_s, u"height"_s, 1);
    // A rate of nothing would be a stage that never moves.
    readNumber(config.frameRate, elements, u"window"_s, u"framerate"_s, 0, Bound::Above);
    readNumber(config.tagChMsecWait, elements, u"init"_s, u"tagch_msecwait"_s, 0);
    readNumber(config.autoMsecPageWait, elements, u"init"_s, u"auto_msecpagewait"_s, 0);
    // Without a colour bgColor stays unset, which differs from being set to 0.
    if (const QString colour = elements.attribute(u"init"_s, u"bg_color"_s); !colour.isEmpty())
        config.bgColor = toUint32(parseInt(colour));
    // Unlike the numbers above, a length that cannot be parsed is no error: NaN leaves the default
    // of 1024.
    if (const double length = parseInt(elements.attribute(u"log"_s, u"max_len"_s));
        !std::isnan(length))
        config.maxLogLen = toInt32(length);

    config.debugMonitor = elements.flag(u"debug"_s, u"monitor"_s);
    config.debugInitTime = elements.flag(u"debug"_s, u"init_time"_s);
    config.debugRenderDt = elements.flag(u"debug"_s, u"render_dt"_s);

    config.usePathFile = elements.flag(u"search"_s, u"use_pathfile"_s);
    // Only a missing `fn` keeps path.txt; an empty one replaces it.
    config.pathFile = elements.attribute(u"search/pathfile"_s, u"fn"_s, config.pathFile);
    config.pack = elements.attribute(u"search/pack"_s, u"fn"_s);
    config.searchDirs = elements.searchDirs;

    config.firstScript = elements.attribute(u"first_script"_s, u"fn"_s);
    config.coderLen = toUint32(textToNumber(elements.attribute(u"coder"_s, u"len"_s)));
    return config;
}

} // namespace

Config Config::parse(const QByteArray& bytes, const QString& path) {
    try {
        return read(decodeUtf8(bytes));
    } catch (const Error& error) {
        // The path is decoded for the message alone, so that escaped characters are readable.
        throw Raised(
            u"設定ファイル【%1】を読み込めません。%2"_s.arg(decodePercent(path), error.message()));
    }
}

} // namespace kv
