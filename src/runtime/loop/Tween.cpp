/*
 * Follows a plan by comparing the loop's clock with a start time on each enterFrame. update()
 * passes on the eased fraction and, once the time is up, stops the tween and reports the end. The
 * callbacks may replace the plan, so update() works from its own shared copy.
 */
#include "runtime/loop/Tween.h"

#include "runtime/loop/FrameLoop.h"

#include <algorithm>

namespace kv {

QEasingCurve easingByName(QStringView name) {
    // Qt numbers each family's curves in, out, in-out.
    constexpr std::pair<QStringView, QEasingCurve::Type> families[] = {
        {u"Back", QEasingCurve::InBack},       {u"Bounce", QEasingCurve::InBounce},
        {u"Circular", QEasingCurve::InCirc},   {u"Cubic", QEasingCurve::InCubic},
        {u"Elastic", QEasingCurve::InElastic}, {u"Exponential", QEasingCurve::InExpo},
        {u"Quadratic", QEasingCurve::InQuad},  {u"Quartic", QEasingCurve::InQuart},
        {u"Quintic", QEasingCurve::InQuint},   {u"Sine", QEasingCurve::InSine},
    };
    constexpr QStringView directions[] = {u".easeIn", u".easeOut", u".easeInOut"};
    constexpr double kElasticInOutPeriod = 0.45;

    if (name == u"Linear.easeNone")
        return QEasingCurve::Linear;
    for (int direction = 0; direction < 3; ++direction) {
        if (!name.endsWith(directions[direction]))
            continue;
        const QStringView family = name.chopped(directions[direction].size());
        if (family == u"Linear")
            return QEasingCurve::Linear;
        for (const auto& [known, first] : families) {
            if (family != known)
                continue;
            // Adding the direction relies on that numbering: "Sine.easeInOut" has direction 2, and
            // InSine + 2 is InOutSine.
            QEasingCurve curve(QEasingCurve::Type(first + direction));
            if (curve.type() == QEasingCurve::InOutElastic)
                curve.setPeriod(kElasticInOutPeriod);
            return curve;
        }
    }
    return QEasingCurve::OutQuint;
}

void Tween::start(Plan plan, double elapsed) {
    plan_ = std::make_shared<const Plan>(std::move(plan));
    // Moves the start back: at clock 1000 with 300 elapsed it is 700, so the first update already
    // sees 300 ms.
    start_ = loop_.now() - elapsed;
    frames_ = loop_.listen(events::enterFrame, [this](Event&) { update(); });
}

void Tween::stop() {
    plan_.reset();
    frames_.reset();
}

double Tween::elapsed() const {
    return plan_ ? loop_.now() - start_ : 0;
}

double Tween::remaining() const {
    // A delay of 100 and a time of 400 leave 350 after 150 ms. The clamp covers the moment between
    // the end and the frame that notices it.
    return plan_ ? std::max(0.0, plan_->delay + plan_->time - elapsed()) : 0;
}

void Tween::update() {
    const std::shared_ptr<const Plan> plan = plan_;
    const double moved = elapsed() - plan->delay;
    if (moved < 0)
        return;
    // Written as a negation so that a time of 0 counts as finished at once and never reaches the
    // division below.
    const bool finished = !(moved < plan->time);
    if (plan->onUpdate)
        plan->onUpdate(finished ? 1 : plan->ease.valueForProgress(moved / plan->time));
    // If only our copy is left, the update let go of this plan, and perhaps of the tween.
    if (!finished || plan.use_count() == 1)
        return;
    // Must precede onComplete, which may start a new plan that a later stop would discard. The
    // local copy keeps the callback alive.
    stop();
    if (plan->onComplete)
        plan->onComplete();
}

} // namespace kv
