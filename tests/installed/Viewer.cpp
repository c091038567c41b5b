// The smallest program that embeds the engine: it plays the game in the folder that it is given, up
// to the first wait.

#include <QApplication>

#include <desktop/BackEnds.h>
#include <desktop/DesktopHost.h>
#include <kestovar.h>

#include <cstdio>

int main(int argc, char** argv) {
    using namespace kv;

    keepPlugInsFromGameFolders();
    const QApplication application(argc, argv);
    DesktopHost host({.applicationFolder = QApplication::arguments().value(1)});
    FrameLoop loop(host);
    const auto stage = std::make_shared<Stage>(loop);
    const auto root = std::make_shared<Sprite>();
    stage->addChild(root);

    MainThread engine(loop);
    engine.init(*root, u"app:/"_s, u"app:/config.kvprj"_s,
                {.waiting = [&host](const Memento& memento, MainThread&) {
                    std::printf("waiting at line %u\n", memento.lineNum);
                    host.quit();
                }});
    return QApplication::exec();
}
