/*
 * Runs event dispatch, pseudo-threads, timers, tweens and easing curves against a simulated host,
 * whose clock the tests move by frames or milliseconds. Most tests let each callback append a
 * character to one string, so a single comparison shows both which callbacks ran and in what
 * order. Others collect the times at which callbacks ran. Several end by checking that the host is
 * asleep, which fails if a finished thread or tween still asks for frames.
 */
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/PseudoThread.h"
#include "runtime/loop/Tween.h"
#include "support/Printers.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

struct Node : EventDispatcher {
    EventDispatcher* eventParent() const override { return parent; }
    Node* parent = nullptr;
};

struct Thread : PseudoThread {
    using PseudoThread::PseudoThread;
    void run() override { first(); }
    void finalize() override { finalized = true; }

    Step first;
    bool finalized = false;
};

struct Loop : testing::Test {
    // Takes whatever arguments it is called with, so one helper serves as event listener, thread
    // step and timeout handler. It holds the fixture by pointer and must not outlive it.
    auto note(char mark) {
        return [this, mark](auto&&...) { order += mark; };
    }

    TestHost host;
    // Built from the host, so it has to stay declared after it; members are destroyed in reverse
    // order.
    FrameLoop loop{host};
    std::string order;
};

TEST_F(Loop, EventsAreCapturedThenDeliveredByPriorityThenBubble) {
    Node outer, inner;
    inner.parent = &outer;
    EventListenerMng keeper;
    // Added in the order d, c, b, a, the reverse of the expected one, so order of adding cannot
    // pass for the right result.
    keeper.add(outer, events::change, note('d'));
    keeper.add(inner, events::change, note('c'));
    keeper.add(inner, events::change, note('b'), false, 1);
    keeper.add(outer, events::change, note('a'), true);
    inner.dispatch(Event(events::change, true));
    EXPECT_EQ(order, "abcd");

    // Shares priority 1 with 'b' but was added later. The second dispatch therefore runs 'a' and
    // 'b' and stops here, before 'c' and 'd', which makes "abcd" into "abcdab".
    keeper.add(
        inner, events::change,
        [](Event& e) {
            e.stopImmediatePropagation();
            e.preventDefault();
        },
        false, 1);
    EXPECT_FALSE(inner.dispatch(Event(events::change, true, true)));
    keeper.clear();
    inner.dispatch(events::change);
    EXPECT_EQ(order, "abcdab");
}

TEST_F(Loop, AListenerMayChangeListenersAndDestroyItsTarget) {
    Node outer;
    auto inner = std::make_unique<Node>();
    inner->parent = &outer;
    EventListenerMng keeper;
    Subscription removed;
    // Changes the list that is being walked: the listener it removes must not run any more, and
    // the one it adds must not run yet. A 'y' or an 'x' in the result would show either.
    keeper.add(*inner, events::change, [&](Event&) {
        removed.reset();
        keeper.add(*inner, events::change, note('x'));
    });
    removed = inner->listen(events::change, note('y'));
    // Destroys the dispatcher in the middle of its own dispatch. The listener for 'z' is then
    // skipped, yet the event still bubbles to the outer node, where its target reads as null.
    keeper.add(*inner, events::change, [&](Event&) { inner.reset(); });
    keeper.add(*inner, events::change, note('z'));
    keeper.add(outer, events::change, [&](Event& e) { order += e.target() ? '?' : 'o'; });
    inner->dispatch(Event(events::change, true));
    EXPECT_EQ(order, "o");
}

TEST_F(Loop, ChildrenStepFirstAndAJoinWaitsForTheCleanUp) {
    Thread parent(loop), child(loop);
    child.first = note('c');
    parent.first = [&] {
        child.start();
        parent.next([&] {
            order += 'p';
            // Gives '?' if the join ends before the child's finalize() has run.
            parent.join(child.ending());
            parent.next([&] { order += child.finalized ? 'j' : '?'; });
        });
    };
    parent.start();
    host.frames(10);
    EXPECT_EQ(order, "cpj");
    EXPECT_EQ(parent.state(), PseudoThread::State::Terminated);
    EXPECT_TRUE(host.isAsleep());
}

TEST_F(Loop, StartUpHurriesUntilATimelineOutlivesItsStep) {
    // Each step notes the time and asks for the next frame; the second listens to the timeline
    // only for the step's length, the third for good.
    std::vector<double> times;
    Subscription passing, lasting;
    Thread thread(loop);
    // A std::function because the step names itself when it asks for the next one.
    std::function<void()> step = [&] {
        times.push_back(host.now());
        if (times.size() == 2) {
            passing = loop.listen(events::advanceTimelines, [](Event&) {});
            passing = {};
        }
        if (times.size() == 3)
            lasting = loop.listen(events::advanceTimelines, [](Event&) {});
        if (times.size() < 5)
            thread.next(step);
    };
    thread.first = step;
    loop.setHurried(true);
    thread.start();
    host.advance(1000);
    // Hurried steps follow each other with no time between them, hence three zeros. The listener
    // kept by the third step ends that, and the last two steps come at frames of a thirtieth of a
    // second.
    EXPECT_EQ(times, (std::vector<double>{0, 0, 0, 1000 / 30.0, 2000 / 30.0}));
}

TEST_F(Loop, TheFirstEventCancelsTheOtherWaitsAndRunsAtOnce) {
    Node a, b;
    Thread thread(loop);
    thread.first = [&] {
        thread.event(a, events::change, note('a'));
        thread.event(b, events::change, [&](Event&) {
            order += 'b';
            thread.wait(100);
            thread.timeout(note('t'));
        });
    };
    thread.start();
    host.frames(3);
    EXPECT_TRUE(host.isAsleep());
    // The handler runs inside this call and drops the wait for the other event, so the next
    // dispatch adds no 'a'. Its wait of 100 ms counts from here: nothing after 99, 't' after one
    // more.
    b.dispatch(events::change);
    a.dispatch(events::change);
    host.advance(99);
    EXPECT_EQ(order, "b");
    host.advance(1);
    EXPECT_EQ(order, "bt");
}

TEST_F(Loop, InterruptsAndFailuresReachTheirHandlers) {
    const auto notice = loop.listen(events::uncaughtError, [&](Event& e) {
        order += e.as<UncaughtErrorEvent>()->failure.what();
        e.preventDefault();
    });
    Thread thread(loop);
    thread.first = [&] {
        thread.wait();
        thread.interrupted([&] {
            // Catches the "h" thrown by the step that set it. It does not carry over to the next
            // step, whose "u" goes to the loop's listener instead; otherwise this handler would go
            // on catching its own failures and adding more.
            thread.error([&](const std::exception& failure) {
                order += failure.what();
                thread.next([] { throw Raised(u"u"_s); });
            });
            throw Raised(u"h"_s);
        });
    };
    thread.start();
    thread.interrupt();
    host.frames(10);
    EXPECT_EQ(order, "hu");
    EXPECT_TRUE(thread.finalized);
    EXPECT_TRUE(host.logged.isEmpty());
}

TEST_F(Loop, TimersFireToTheMillisecondWithoutFrames) {
    const auto frames = loop.listen(events::render, note('f'));
    std::vector<double> times;
    Timer timer(loop, [&] {
        times.push_back(host.now());
        if (times.size() == 1)
            timer.start(0);
    });
    timer.start(50);
    // Replaces the first start, so the timer fires at 7 and not again at 50. The start with 0 from
    // inside the callback fires one millisecond later, at 8.
    timer.start(7);
    host.advance(100);
    EXPECT_EQ(times, (std::vector{7.0, 8.0}));
    EXPECT_EQ(order, "");
}

TEST_F(Loop, ATweenFollowsTheClockAndMayBeDestroyedByItsCallbacks) {
    double value = -1;
    auto tween = std::make_unique<Tween>(loop);
    tween->start({.time = 1000,
                  .delay = 100,
                  .onUpdate = [&](double eased) { value = eased; },
                  .onComplete = [&] { tween.reset(); }});
    host.advance(90);
    EXPECT_EQ(value, -1);
    // 600 ms in all, less the delay of 100, is half of the tween's 1000. The earlier 90 ms lay
    // within the delay, so no update had come.
    host.advance(510);
    EXPECT_NEAR(value, 0.5, 1e-6);
    // Goes past the end at 1100. The last update must give exactly 1 before the completion
    // callback destroys the tween that is calling it.
    host.advance(600);
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(tween);
    EXPECT_TRUE(host.isAsleep());
}

TEST(Easing, NamesChooseTheStandardCurves) {
    const std::pair<QStringView, double> atAQuarter[] = {
        {u"Linear.easeOut", 0.25},      {u"Sine.easeIn", 0.07612},
        {u"Cubic.easeInOut", 0.0625},   {u"Back.easeIn", -0.06414},
        {u"Bounce.easeOut", 0.47266},   {u"Elastic.easeInOut", 0.01197},
        {u"Circular.easeOut", 0.66144}, {u"no such curve", 0.76270},
    };
    // An unknown name gives a curve and not a failure: 0.76270 is 1 - 0.75^5, a quintic ease-out
    // at a quarter.
    for (const auto& [name, eased] : atAQuarter)
        EXPECT_NEAR(easingByName(name).valueForProgress(0.25), eased, 1e-4) << name.toUtf8().data();
}

} // namespace
} // namespace kv
