/*
 * Drives a test window with mouse and keys and checks which objects hear which events, and in what
 * order. Listeners append "name:type" to one shared string, and each check takes that string and
 * empties it, so it sees only what happened since the last one. Clicks and keys are checked
 * straight after they are sent, but hover changes caused by moving or hiding an object are checked
 * only after frames have run.
 */
#include "core/Error.h"
#include "display/StageFixture.h"
#include "runtime/loop/EventListenerMng.h"
#include "runtime/loop/Keys.h"

namespace kv {
namespace {

struct Input : StageFixture {
    void watch(DisplayObject& object, const std::string& name,
               std::initializer_list<EventType> types) {
        for (const EventType type : types)
            listeners.add(object, type, [=, this](Event&) {
                heard += (heard.empty() ? "" : " ") + name + ':' + std::string(type);
            });
    }

    std::string take() { return std::exchange(heard, {}); }

    EventListenerMng listeners;
    std::string heard;
};

TEST_F(Input, AClickIsAPressAndAReleaseOnOneObject) {
    const auto a = box({0, 0, 50, 50}), b = box({50, 0, 50, 50});
    watch(*a, "a", {events::mouseDown, events::click, events::releaseOutside, events::rightClick});
    watch(*b, "b", {events::mouseUp, events::click});
    watch(*stage, "stage", {events::click});
    // Column 49 is the last one of a; b starts at 50.
    window.click({49, 10});
    EXPECT_EQ(take(), "a:mouseDown a:click stage:click");
    window.press({10, 10});
    window.release({50, 10});
    // With press and release on different objects nobody gets a click, not even the stage that
    // holds both.
    EXPECT_EQ(take(), "a:mouseDown b:mouseUp a:releaseOutside");
    window.click({10, 10}, MouseButton::Right);
    window.click({150, 100});
    EXPECT_EQ(take(), "a:rightClick stage:click");
}

TEST_F(Input, WhatTakesNoInputLetsItThrough) {
    const auto below = box({0, 0, 50, 50}), page = box({0, 0, 50, 50});
    // The button is a child of page and filled with a transparent colour, yet it still takes the
    // click, which then bubbles up to page.
    const auto button = box({0, 0, 50, 50}, Qt::transparent, page.get());
    for (const auto& [object, name] :
         {std::pair{below, "below"}, {page, "page"}, {button, "button"}})
        watch(*object, name, {events::click});
    window.click();
    EXPECT_EQ(take(), "button:click page:click");
    // With its children shut out, page becomes the target itself. Once page is disabled too, the
    // click reaches the box beneath.
    page->setMouseChildren(false);
    window.click();
    EXPECT_EQ(take(), "page:click");
    page->setMouseEnabled(false);
    window.click();
    EXPECT_EQ(take(), "below:click");
}

TEST_F(Input, HoverFollowsWhatMovesUnderAStillPointer) {
    const auto outer = box({0, 0, 50, 50}), inner = box({60, 0, 20, 20}, Qt::red, outer.get());
    watch(*outer, "outer", {events::rollOver, events::rollOut});
    watch(*inner, "inner", {events::rollOver, events::rollOut});
    window.moveTo({10, 10});
    EXPECT_EQ(take(), "outer:rollOver");
    // The pointer stays at (10, 10) while the child slides under it. The outer box hears no
    // rollOut, because its own child still counts as inside it.
    inner->setX(0);
    host.frames(2);
    EXPECT_EQ(take(), "inner:rollOver");
    outer->setVisible(false);
    host.frames(2);
    EXPECT_EQ(take(), "inner:rollOut outer:rollOut");
}

TEST_F(Input, TabCyclesAndKeysGoToTheFocus) {
    // Only a has any area; an object without one can still take the focus by Tab.
    const auto a = box({0, 0, 9, 9}), hidden = box({}), b = box({});
    for (const auto& object : {a, hidden, b})
        object->setTabEnabled(true);
    hidden->setVisible(false);
    watch(*a, "a", {events::focusIn, events::focusOut});
    watch(*b, "b", {events::focusIn, events::keyUp});
    // The focus goes to a, then to b past the hidden object, then wraps round to a, and Shift+Tab
    // wraps back to b. The release of the second Tab is heard by b, since the focus had already
    // moved at the press.
    window.keyDown(keys::tab);
    window.key(keys::tab);
    window.keyDown(keys::tab);
    window.keyDown(keys::tab, {.shift = true});
    EXPECT_EQ(take(), "a:focusIn a:focusOut b:focusIn b:keyUp a:focusIn a:focusOut b:focusIn");
    b->setVisible(false);
    // Although b had the focus, it hears no keyUp once hidden, and by the end of the click the
    // focus is on a.
    window.key(keys::enter);
    window.click();
    EXPECT_EQ(take(), "a:focusIn");
}

TEST_F(Input, AnObjectMayBeDestroyedByItsOwnPress) {
    auto button = box({0, 0, 50, 50});
    button->setTabEnabled(true);
    // The variable is captured by reference so that the exchange empties the test's own pointer; a
    // copy in the listener would keep the button alive. The exception comes last, when the button
    // has already left the stage in the middle of its drag.
    listeners.add(*button, events::mouseDown, [&](Event&) {
        button->startDrag();
        std::exchange(button, nullptr)->removeFromParent();
        throw Raised(u"oops"_s);
    });
    watch(*stage, "stage", {events::mouseUp, events::click, events::keyDown});
    window.click();
    window.key('A');
    // The release goes to the stage, but makes no click there, as the press was on another object.
    // With the focus gone, the key goes to the stage as well.
    EXPECT_EQ(take(), "stage:mouseUp stage:keyDown");
    EXPECT_EQ(stage->focus(), nullptr);
    EXPECT_EQ(host.logged, QStringList{u"oops"_s});
}

TEST_F(Input, ADragKeepsItsOffsetAndItsBounds) {
    const auto knob = box({10, 10, 20, 20});
    // The press is 5 pixels into the knob both ways. Moving to (65, 90) would put it at (60, 85),
    // and the bounds hold y at 20: they limit the position, not the far edge.
    window.press({15, 15});
    knob->startDrag(QRectF(0, 0, 100, 20));
    window.moveTo({65, 90});
    knob->stopDrag();
    window.moveTo({0, 0});
    EXPECT_EQ(QPointF(knob->x(), knob->y()), QPointF(60, 20));
}

TEST_F(Input, TheClosingNoticeCanBeCancelled) {
    listeners.add(*stage, events::closing, [](Event& event) { event.preventDefault(); });
    stage->close();
    EXPECT_FALSE(host.hasQuit);
    // A cancelled close leaves the stage usable, so a second attempt succeeds once the listener is
    // gone.
    listeners.clear();
    stage->close();
    EXPECT_TRUE(host.hasQuit);
}

} // namespace
} // namespace kv
