// The real player in a real window, at 1280 x 720 and 60 frames a second, watched from outside.

#include "Bench.h"
#include "core/Error.h"
#include "core/Files.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <ctime>

namespace kv {
namespace {

// The server's arguments and the window in the config repeat these numbers, and the place of a
// pixel in the screen file is worked out from them.
constexpr QSize kScreen(1280, 720);
constexpr int kPatience = 60'000; // ms
const QString kPlayer = QString::fromUtf8(KESTOVAR_BINARY_DIR "/bin/kestovar");

struct Program : QProcess {
    // Asks the process to end and waits for it, so that a program started for one measurement is
    // not left running into the next.
    ~Program() override {
        terminate();
        waitForFinished();
    }

    // Reads and drops lines up to the first that contains `text`, so successive calls find
    // successive lines. The patience applies to each wait for output, not to the whole; a process
    // that ends also stops the wait, and so throws.
    void awaitLine(const QByteArray& text) {
        for (QByteArray line; !line.contains(text);) {
            if (!canReadLine() && !waitForReadyRead(kPatience))
                throw Error(u"%1 never said \"%2\""_s.arg(program(), QString::fromUtf8(text)));
            // Output can arrive in the middle of a line; the empty line then sends the loop round
            // to wait for the rest.
            line = canReadLine() ? readLine() : QByteArray();
        }
    }

    // Of all its threads, in milliseconds.
    double processorTime() const {
        // The processor clock of another process covers its threads together, and can be read
        // without its help.
        clockid_t clock{};
        timespec time{};
        clock_getcpuclockid(pid_t(processId()), &clock);
        clock_gettime(clock, &time);
        return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
    }

    double residentMiB() const {
        // The number sits between "VmRSS:" and the next "kB": 51200 kB gives 50 MiB.
        const QString status = QString::fromUtf8(readFile(u"/proc/%1/status"_s.arg(processId())));
        return status.section(u"VmRSS:"_s, 1).section(u"kB"_s, 0, 0).toDouble() / 1024;
    }
};

// An X server whose screen is a file that we can look into, and a game to play on it.
class Desk {
public:
    Desk() {
        // With -displayfd the server picks a free display and writes its number to standard output
        // once it is ready. With -noreset it outlives the last client to leave, as programs come
        // and go here. The folder is added after the split, so that a space in its path does no
        // harm.
        server_.start(u"Xvfb"_s, u"-displayfd 1 -noreset -screen 0 1280x720x24 -fbdir"_s.split(u' ')
                                     << folder_.path());
        server_.waitForReadyRead(kPatience);
        // An answer of "5\n" becomes ":5".
        environment_.insert(u"DISPLAY"_s, u':' + QString::fromUtf8(server_.readAll().trimmed()));
        // The environment copied from this process has the "offscreen" that main put there; the
        // player needs a real window.
        environment_.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        environment_.insert(u"XDG_DATA_HOME"_s, folder_.path());
        environment_.insert(u"XDG_RUNTIME_DIR"_s, folder_.path());
        screen_.open(QIODevice::ReadOnly);
        const uchar* const file = screen_.map(0, screen_.size());
        if (!file)
            throw Error(u"Xvfb did not start"_s);
        // The file begins with a header and a colour map, and the pixels fill its end, so they are
        // found by counting back: 1280 x 720 x 4 = 3,686,400 bytes.
        pixels_ = reinterpret_cast<const QRgb*>(file + screen_.size()) -
                  kScreen.width() * kScreen.height();

        replaceFile(config(), R"(<config><save_ns name="bench"/><init tagch_msecwait="0"/>
            <window width="1280" height="720" framerate="60"/>
            <search><path dir="files"/></search><first_script fn="main"/></config>)");
        // addPicture saves into this folder, and QImage::save makes no folders.
        QDir(folder_.path()).mkdir(u"files"_s);
        addPicture(u"day.jpg"_s, kScreen, Qt::darkCyan, Qt::darkBlue);
        addPicture(u"night.jpg"_s, kScreen, Qt::darkRed, Qt::darkGray);
        addPicture(u"rule.png"_s, kScreen, Qt::black, Qt::white);
        addPicture(u"sprite.png"_s, {400, 700}, Qt::transparent, Qt::magenta);
    }

    QString file(const QString& name) const { return folder_.filePath(u"files/"_s + name); }
    QString config() const { return folder_.filePath(u"config.kvprj"_s); }

    // A background and a line of text, and then `script`.
    void writeScript(const QString& script) const {
        replaceFile(file(u"main.kv"_s),
                    uR"([add_lay layer=base class=grp][add_lay layer=face class=grp]
[add_lay layer=mes class=txt][lay layer=base fn=day visible=true]
[lay layer=mes visible=true max_col=30 layout='fontSize="32"']■吾輩は猫である。名前はまだ無い。%1)"_s
                        .arg(script)
                        .toUtf8());
    }

    void start(Program& program, const QString& executable, const QString& argument) const {
        program.setProcessEnvironment(environment_);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(executable, {argument});
    }

    // Milliseconds from the launch until the pixel at `where` is at least this bright.
    double timeUntilLit(const QString& executable, const QString& argument, QPoint where,
                        int brightness) const {
        // Waits for the pixel to become lit or unlit, looking every 250 microseconds, which is
        // also how fine the result can be.
        const auto waitUntil = [&](bool lit) {
            // The server process changes this memory, so volatile has each look read it afresh.
            // The centre, (640, 360), is at 360 x 1280 + 640 = 461,440.
            const volatile QRgb& pixel = pixels_[where.y() * kScreen.width() + where.x()];
            for (const QDeadlineTimer deadline(kPatience); (qGray(pixel) >= brightness) != lit;
                 QThread::usleep(250))
                if (deadline.hasExpired())
                    throw Error(executable + u" showed nothing"_s);
        };
        // The window of the program before may still be on the screen; its light would end the
        // timing at once.
        waitUntil(false);
        Program program;
        QElapsedTimer timer;
        // Started before the launch, so that creating the process is part of the time.
        timer.start();
        start(program, executable, argument);
        waitUntil(true);
        return double(timer.nsecsElapsed()) / 1e6;
    }

private:
    void addPicture(const QString& name, QSize size, QColor from, QColor to) const {
        // The sprite fades from transparent and needs an alpha channel; the backgrounds do without
        // one.
        QImage picture(size, from.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        QLinearGradient gradient(0, 0, size.width(), size.height());
        gradient.setStops({{0, from}, {1, to}});
        // The painter is a temporary that ends with this statement, so the picture is finished
        // before it is saved.
        QPainter(&picture).fillRect(picture.rect(), gradient);
        picture.save(file(name));
    }

    // The order of these members matters: the path of screen_ comes from folder_, and on the way
    // out the file closes first, then the server stops, and the folder goes last.
    QTemporaryDir folder_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
    Program server_;
    QFile screen_{folder_.filePath(u"Xvfb_screen0"_s)};
    const QRgb* pixels_ = nullptr;
};

// Of the player, between the script's traces "from" and "to".
double processorTimeOf(Program& player) {
    player.awaitLine("from");
    const double before = player.processorTime();
    player.awaitLine("to");
    return player.processorTime() - before;
}

const QString kSprite = u"[lay layer=face fn=sprite visible=true]"_s;

KV_BENCH(playerLaunch) {
    // The first point lies in the ■ that opens the text at a size of 32. The background there has
    // a grey of about 84, far below 250, so it takes the text to light the pixel.
    constexpr QPoint kInTheSquare(16, 20), kCentre(640, 360);
    constexpr int kWhite = 250, kNotBlack = 8;
    const Desk desk;
    desk.writeScript(u"[s]"_s);
    const QString bareWindow = QString::fromUtf8(KESTOVAR_BINARY_DIR "/bin/bare_window");
    const QString demoGame = QString::fromUtf8(KESTOVAR_SOURCE_DIR "/demo/config.kvprj");
    double bare = kPatience, line = kPatience, demo = kPatience;
    // Each round launches all of them, so that they meet the same noise, and the best of each
    // counts.
    for (int round = 0; round < 15; ++round) {
        bare = std::min(
            bare, desk.timeUntilLit(bareWindow, desk.file(u"day.jpg"_s), kInTheSquare, kWhite));
        line = std::min(line, desk.timeUntilLit(kPlayer, desk.config(), kInTheSquare, kWhite));
        if (QFile::exists(demoGame))
            demo = std::min(demo, desk.timeUntilLit(kPlayer, demoGame, kCentre, kNotBlack));
    }
    report.ratio("Launch to a background and text, against a bare Qt window", line, bare, 1.5);
    report.ratio("Launch to the demo's title screen", demo, bare, 2);
}

KV_BENCH(playerAtRest) {
    constexpr int kWatched = 5000; // ms
    const Desk desk;
    desk.writeScript(kSprite + u"[trace text=waiting][p]"_s);
    Program player;
    desk.start(player, kPlayer, desk.config());
    player.awaitLine("waiting");
    // Lets the work that follows the trace die down before the clock is read.
    QThread::msleep(500);
    const double before = player.processorTime();
    QThread::msleep(kWatched);
    // 10 ms of processor time in 5000 ms is 0.2 %, just the limit.
    report.absolute("Waiting for a click: share of one core",
                    (player.processorTime() - before) / kWatched * 100, 0.2, "%");
    report.absolute("Waiting for a click: resident memory", player.residentMiB(), 65, "MiB");
}

KV_BENCH(playerInMotion) {
    // A transition of 3000 ms at 60 frames a second has 180 frames.
    constexpr int kFrames = 180, kPages = 200;
    const Desk desk;
    // The wait at the end gives processorTimeOf time to read the clock before the next stretch
    // begins its work.
    const QString transition =
        u"[lay layer=base page=back fn=%1 visible=true][trans layer=base time=3000 %2]"
        "[trace text=from][wt][trace text=to][wait time=200]"_s;
    const QString page =
        u"どこで生れたかとんと見当《けんとう》がつかぬ。[r]何でも薄暗いじめじめした所で泣いていた事だけは記憶している。[r]"
        "吾輩はここで始めて人間というものを見た。[p er=true]\n"_s;
    // Three stretches, in the order of the reports below: to night without a rule, which is the
    // crossfade; back to day by the rule picture, which is the wipe; and then the pages with
    // skipping on.
    desk.writeScript(
        kSprite + transition.arg(u"night", u"") + transition.arg(u"day", u"rule=rule") +
        u"[er][let name=kv.skip.all text=true][let name=kv.skip.enabled text=true][trace text=from]"_s +
        page.repeated(kPages) + u"[trace text=to][s]"_s);
    Program player;
    desk.start(player, kPlayer, desk.config());
    report.absolute("A frame of a crossfade, presented: processor time",
                    processorTimeOf(player) / kFrames, 0.8, "ms");
    report.absolute("A frame of a wipe, presented: processor time",
                    processorTimeOf(player) / kFrames, 1.2, "ms");
    report.absolute("A skipped page of three lines: processor time",
                    processorTimeOf(player) / kPages, 1, "ms");
}

} // namespace
} // namespace kv
