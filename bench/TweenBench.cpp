/*
 * Times one frame in which ten large sprites turn and fade at once over a full-screen ground, in a
 * scene that a script sets up before the timing starts.
 */
#include "Bench.h"
#include "support/Game.h"

namespace kv {
namespace {

// Like a character: opaque within a soft outline, and clear in the corners.
QImage figure() {
    QImage image(400, 700, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds whatever was in memory, so the corners outside the ellipse are clear only
    // because of this.
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 200, 180));
    painter.drawEllipse(image.rect());
    return image;
}

KV_BENCH(tweens) {
    Game game;
    game.host.system.screen = {1920, 1080};
    game.config = u"<window width='1920' height='1080'/>"_s;
    game.addModule(u"plgDoduziz"_s);
    game.addPicture(u"ground"_s, {1920, 1080}, Qt::darkCyan);
    game.addPicture(u"figure"_s, figure());
    QString script = u"[loadplugin fn=plgDoduziz][add_lay layer=base class=grp]"
                     "[lay layer=base fn=ground visible=true]"_s;
    // Sprites stand 140 apart and are 400 wide, so neighbours overlap; the last starts at 1460
    // and, before it turns, ends at 1860 of 1920.
    for (int i = 0; i < 10; ++i) {
        script += u"[add_lay layer=%1 class=grp]"
                  "[lay layer=%1 fn=figure left=%2 top=150 rotation=5 alpha=0.9 visible=true]"
                  "[tsy layer=%1 rotation=20 alpha=0.5 time=600000 ease=Linear.easeNone]"_s.arg(i)
                      .arg(200 + 140 * i);
    }
    game.play(script + u"[s]"_s);
    report.absolute("Ten turning, fading 400 x 700 sprites at 1080p: one frame",
                    timeOf([&] { game.host.frames(); }), 8, "ms");
}

} // namespace
} // namespace kv
