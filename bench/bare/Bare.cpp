// The least that a Qt program can do to show a picture and a line of Japanese: what the player's
// start-up is measured against.

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

namespace {

class Window : public QRasterWindow {
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, picture_);
        QFont font(QStringLiteral("Noto Sans CJK JP"));
        font.setPixelSize(32);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(0, 32, QStringLiteral("■吾輩は猫である。名前はまだ無い。"));
    }

    QImage picture_{QGuiApplication::arguments().value(1)};
};

} // namespace

int main(int argc, char** argv) {
    const QGuiApplication application(argc, argv);
    Window window;
    window.setGeometry(0, 0, 1280, 720);
    window.show();
    return QGuiApplication::exec();
}
