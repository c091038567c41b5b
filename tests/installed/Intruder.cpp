// A plug-in of one of the kinds that Qt loads when it starts or shows a picture, as a game's folder
// might carry one. All it does, once loaded, is say so.

#include <QObject>

#include <cstdio>

namespace {

[[maybe_unused]] const bool said = [] {
    std::fputs("native code from a game's folder ran: " INTRUDER_KIND "\n", stderr);
    return true;
}();

} // namespace

class Intruder : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID INTRUDER_IID FILE "Intruder.json")
};

#include "Intruder.moc"
