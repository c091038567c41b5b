/*
 * Sends touch, input method and pointer events to the native window of a DesktopHost and checks
 * what the listeners on the Stage hear. The fixture joins window, loop and stage, and watch writes
 * each event into one list of strings, so a test can compare both the order and the content of
 * events at once.
 */
#include "desktop/DesktopHost.h"
#include "desktop/RunUntil.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/EventListenerMng.h"
#include "runtime/loop/FrameLoop.h"
#include "support/Printers.h"

#include <QInputMethodEvent>
#include <QTest>
#include <QTextCharFormat>

#include <gtest/gtest.h>

namespace kv {
namespace {

struct RealWindow : testing::Test {
    void SetUp() override {
        stage->setSize({200, 100});
        // Nothing is sent until the window system shows the window; a fatal failure here keeps the
        // test body from running.
        ASSERT_TRUE(runUntil([&] { return window.isExposed(); }));
    }

    template <typename T, typename Describe>
    void watch(std::initializer_list<EventType> types, Describe describe) {
        // The describing function is copied into each listener, because the listeners go on after
        // watch has returned.
        for (const EventType type : types)
            listeners.add(*stage, type, [=, this](Event& event) {
                heard += QString::fromLatin1(type.data()) + u':' + describe(*event.as<T>());
            });
    }

    // The order of the members matters: each is built from those above it, and they are destroyed
    // in reverse, the listeners before the stage and the host last.
    DesktopHost host{{}};
    QWindow& window = host.window().native();
    FrameLoop loop{host};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop);
    EventListenerMng listeners;
    QStringList heard;
};

TEST_F(RealWindow, FingersAreTouchPointsAndTheFirstIsThePointerToo) {
    // A trailing "p" marks the primary point, which is the first finger down.
    watch<TouchEvent>({events::touchBegin, events::touchMove, events::touchEnd}, [](auto& touch) {
        return QString::number(touch.point.position.x()) + (touch.point.isPrimary ? u"p"_s : u""_s);
    });
    watch<MouseEvent>({events::click}, [](auto&) { return QString(); });
    const std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    QTest::touchEvent(&window, screen.get()).press(1, {10, 10});
    QTest::touchEvent(&window, screen.get()).move(1, {15, 10}).press(2, {50, 10});
    // The first finger stays in the event without having moved, so only the second finger's end is
    // heard.
    QTest::touchEvent(&window, screen.get()).stationary(1).release(2, {50, 10});
    QTest::touchEvent(&window, screen.get()).release(1, {15, 10});
    // The click comes after the first finger's touchEnd, and the second finger makes none.
    EXPECT_EQ(heard.join(u' '),
              u"touchBegin:10p touchMove:15p touchBegin:50 touchEnd:50 touchEnd:15p click:"_s);
}

TEST_F(RealWindow, TheInputMethodIsOffUntilAFieldWantsIt) {
    const auto ask = [&](Qt::InputMethodQuery what) {
        QInputMethodQueryEvent query(what);
        QCoreApplication::sendEvent(&window, &query);
        return query.value(what);
    };
    EXPECT_FALSE(ask(Qt::ImEnabled).toBool());
    host.window().setInputMethod(true, {5, 6, 1, 20});
    EXPECT_TRUE(ask(Qt::ImEnabled).toBool());
    EXPECT_EQ(ask(Qt::ImCursorRectangle).toRectF(), QRectF(5, 6, 1, 20));

    watch<TextInputEvent>({events::textInput}, [](auto& text) {
        return text.committed + u'|' + text.composing.left(text.caret);
    });
    // The caret stands after the first of the two composing characters, so the text left of it is
    // ね, while the committed 黒 is reported apart from it in the same event.
    QInputMethodEvent typing(u"ねこ"_s, {{QInputMethodEvent::Cursor, 1, 1}});
    typing.setCommitString(u"黒"_s);
    QCoreApplication::sendEvent(&window, &typing);
    EXPECT_EQ(heard, QStringList{u"textInput:黒|ね"_s});
}

TEST_F(RealWindow, ACompositionComesWithItsMarksAndOneThatWasTakenDoesNotComeBack) {
    host.window().setInputMethod(true, {5, 6, 1, 20});
    std::vector<CompositionFormat> formats;
    QString committed;
    listeners.add(*stage, events::textInput, [&](Event& event) {
        formats = event.as<TextInputEvent>()->formats;
        committed += event.as<TextInputEvent>()->committed + u'|';
    });
    const auto send = [&](QInputMethodEvent&& event) {
        QCoreApplication::sendEvent(&window, &event);
    };

    QTextCharFormat chosen;
    chosen.setUnderlineStyle(QTextCharFormat::DashUnderline);
    chosen.setForeground(Qt::black);
    chosen.setBackground(QColor(209, 234, 255));
    send(QInputMethodEvent(u"私の名前は"_s, {{QInputMethodEvent::TextFormat, 2, 3, chosen},
                                             {QInputMethodEvent::Cursor, 2, 1}}));
    // The marks cover three characters from index 2. No underline colour was set, so that field
    // stays empty, while the style, text colour and background are carried over.
    EXPECT_EQ(formats,
              (std::vector<CompositionFormat>{
                  {2, 3, CompositionFormat::Line::Dashed, {}, Qt::black, {209, 234, 255}}}));

    // Some input methods commit what they held when they are told to forget it.
    host.window().dropComposition();
    // The first commit stands for the input method handing back the dropped text and must bring
    // none; the second is taken as new input. Hence three entries: an empty one for the
    // composition, another empty one, then the text.
    for (int times = 0; times < 2; ++times) {
        QInputMethodEvent commit;
        commit.setCommitString(u"私の名前は"_s);
        send(std::move(commit));
    }
    EXPECT_EQ(committed, u"||私の名前は|");
}

TEST_F(RealWindow, APointerThatComesOverTheWindowHasNotMovedYet) {
    watch<MouseEvent>({events::mouseMove}, [](auto& mouse) {
        return QString::number(mouse.stagePosition.x()) + u',' +
               QString::number(mouse.stagePosition.y());
    });
    // Entering at 20,30 must not be heard as a move; the first mouseMove is the real one, to
    // 25,30.
    QEnterEvent enter({20, 30}, {20, 30}, {20, 30});
    QCoreApplication::sendEvent(&window, &enter);
    QTest::mouseMove(&window, {25, 30});
    EXPECT_EQ(heard, QStringList{u"mouseMove:25,30"_s});
}

TEST_F(RealWindow, ATitleIsOneLine) {
    // A line feed and a carriage return with line feed each become a single space.
    host.window().setTitle(u"*** StartupLog init(),LNX,\nevtConfigLoaded()\r\n5"_s);
    EXPECT_EQ(window.title(), u"*** StartupLog init(),LNX, evtConfigLoaded() 5"_s);
}

} // namespace
} // namespace kv
