/*
 * Runs a DesktopHost against real timers, threads, loopback connections and folders, and a
 * Keyboard against made-up Qt key events. Answers come back through callbacks while runUntil turns
 * the event loop, so the tests store them in locals and wait for those to be filled.
 */
#include "desktop/DesktopHost.h"

#include "core/Error.h"
#include "core/Files.h"
#include "desktop/RunUntil.h"
#include "desktop/WebServer.h"
#include "runtime/loop/Keys.h"
#include "support/Printers.h"

#include <QKeyEvent>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace kv {
namespace {

TEST(DesktopHost, WakesOnceAndNotEarlyAndBringsWorkBack) {
    DesktopHost host({});
    std::optional<double> woken;
    // The half millisecond matters: a timer that cut the delay to 20 would wake too early and fail
    // the check below.
    const double due = host.now() + 20.5;
    // Time 0 is already past, so this would fire at the first chance if the next call did not take
    // its place.
    host.wakeAt(0, [] { FAIL() << "was replaced"; });
    host.wakeAt(due, [&] { woken = host.now(); });
    QThread *worker = nullptr, *receiver = nullptr;
    // The first function runs on a worker thread, the second back on the thread that runs the
    // event loop. Waiting for receiver is enough, since worker is written before it.
    host.startWork([&] { worker = QThread::currentThread(); },
                   [&] { receiver = QThread::currentThread(); });
    ASSERT_TRUE(runUntil([&] { return woken && receiver; }));
    EXPECT_GE(*woken, due);
    EXPECT_NE(worker, QThread::currentThread());
    EXPECT_EQ(receiver, QThread::currentThread());
}

TEST(DesktopHost, FetchesFromTheWebAndNowhereElse) {
    WebServer server;
    server.files["/a"] = "hello";
    DesktopHost host({});
    const auto fetch = [&](const QString& url) {
        std::optional<FetchResult> result;
        host.fetch(QUrl(url), {}, [&](FetchResult answer) { result = std::move(answer); });
        EXPECT_TRUE(runUntil([&] { return result.has_value(); }));
        return !result || result->failure ? QByteArray("failed") : result->bytes;
    };
    EXPECT_EQ(fetch(server.address() + u"/a"_s), "hello");
    EXPECT_EQ(fetch(server.address() + u"/b"_s), "failed");
    // A file address must fail by its scheme, whatever the disk holds.
    EXPECT_EQ(fetch(u"file://" KESTOVAR_SOURCE_DIR "/README.md"_s), "failed");
}

TEST(DesktopHost, ReportsNoTotalOfADownloadWhoseServerGivesNoLength) {
    WebServer server;
    server.files["/a"] = QByteArray(5000, 'x');
    DesktopHost host({});
    using Report = std::pair<qint64, qint64>; // loaded, total
    const auto lastReport = [&](bool sendsLength) {
        server.sendsLength = sendsLength;
        Report last;
        bool done = false;
        host.fetch(
            QUrl(server.address() + u"/a"_s),
            [&](qint64 loaded, qint64 total) {
                last = {loaded, total};
            },
            [&](const FetchResult&) { done = true; });
        EXPECT_TRUE(runUntil([&] { return done; }));
        return last;
    };
    EXPECT_EQ(lastReport(true), Report(5000, 5000));
    // The same 5000 bytes arrive, but a total of 0 stands for a length that is not known.
    EXPECT_EQ(lastReport(false), Report(5000, 0));
}

TEST(DesktopHost, KeepsEachGamesDataInAFolderOfItsOwn) {
    const QTemporaryDir folder;
    const auto storageFor = [&](const QByteArray& descriptor) {
        // The descriptor is rewritten before each new host is made, so every call sees its own
        // identifier.
        replaceFile(folder.filePath(u"application.xml"_s), descriptor);
        return DesktopHost({.applicationFolder = folder.path()}).folders().storage.toStdString();
    };
    // The nested id comes first and must be passed over: the one that counts is a direct child of
    // the root, with or without a namespace.
    EXPECT_THAT(
        storageFor("<application xmlns='x/3.0'><a><id>no</id></a><id>jp.b</id></application>"),
        testing::EndsWith("/kestovar/games/jp.b/storage"));
    // The identifier becomes one folder name, so "../x" cannot climb out of the games folder,
    // while the dot inside jp.b stays as it is.
    EXPECT_THAT(storageFor("<application><id>../x</id></application>"),
                testing::EndsWith("/games/%2E%2E%2Fx/storage"));
    EXPECT_THROW(storageFor("<application><id>"), Error);
}

TEST(Keyboard, RepeatsWithoutReleasesAndLeavesNothingHeld) {
    QStringList heard;
    Keyboard keyboard(
        [&](const KeyStroke& key) {
            heard += (key.modifiers.ctrl ? u"ctrl+"_s : u""_s) + keyName(key);
        },
        [&](const KeyStroke& key) { heard += u'/' + keyName(key); });
    const auto event = [](int key, Qt::KeyboardModifiers modifiers, quint32 place, bool repeat) {
        return QKeyEvent(QEvent::KeyPress, key, modifiers, place, 0, 0, {}, repeat);
    };
    // Pressed with Shift as "!" and released without it as "1", at the same place 10: the release
    // is matched by place and reported under the name that was pressed.
    keyboard.press(event(Qt::Key_Exclam, Qt::ShiftModifier, 10, false));
    keyboard.release(event(Qt::Key_1, {}, 10, false));
    keyboard.press(event(Qt::Key_X, Qt::ControlModifier, 53, false));
    // A release marked as a repeat is not heard, though the repeated press is. The key so remains
    // held, and releaseAll reports it once, as "/x".
    keyboard.release(event(Qt::Key_X, Qt::ControlModifier, 53, true));
    keyboard.press(event(Qt::Key_X, Qt::ControlModifier, 53, true));
    keyboard.releaseAll();
    EXPECT_EQ(std::exchange(heard, {}).join(u' '), u"! /! ctrl+x ctrl+x /x"_s);

    // One press event is sent and no more, so the second stroke comes from the keyboard's own
    // repeating while the event loop runs. By then Control counts as held, hence "ctrl+control".
    keyboard.press(event(Qt::Key_Control, {}, 37, false));
    ASSERT_TRUE(runUntil([&] { return heard.size() > 1; }));
    EXPECT_EQ(heard[1], u"ctrl+control"_s);
}

} // namespace
} // namespace kv
