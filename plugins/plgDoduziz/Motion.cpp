/*
 * Moves a set of properties of one object between start and end values. Each track points into the
 * table of properties, whose getter supplies a missing start and whose setter applies the blended
 * value. Starts are filled in once and then kept, so that later moves, rewinding and reversing all
 * work from the same values.
 */
#include "Motion.h"

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

constexpr Property kProperties[] = {
    {u"alpha", &DisplayObject::alpha, &DisplayObject::setAlpha},
    {u"height", &DisplayObject::height, &DisplayObject::setHeight},
    {u"rotation", &DisplayObject::rotation, &DisplayObject::setRotation},
    {u"rotationX", &DisplayObject::rotationX, &DisplayObject::setRotationX},
    {u"rotationY", &DisplayObject::rotationY, &DisplayObject::setRotationY},
    {u"rotationZ", &DisplayObject::rotation, &DisplayObject::setRotation},
    {u"scaleX", &DisplayObject::scaleX, &DisplayObject::setScaleX},
    {u"scaleY", &DisplayObject::scaleY, &DisplayObject::setScaleY},
    {u"scaleZ", &DisplayObject::scaleZ, &DisplayObject::setScaleZ},
    {u"width", &DisplayObject::width, &DisplayObject::setWidth},
    {u"x", &DisplayObject::x, &DisplayObject::setX},
    {u"y", &DisplayObject::y, &DisplayObject::setY},
    {u"z", &DisplayObject::z, &DisplayObject::setZ},
};

} // namespace

std::span<const Property> animatedProperties() {
    return kProperties;
}

// The name has to be in the table, as the track keeps a pointer to the entry found.
void Motion::add(Key property, double end, std::optional<double> start) {
    const auto nameOf = [](const Property& known) { return known.name.view(); };
    tracks_.push_back({std::ranges::find(kProperties, property.view(), nameOf), start, end});
}

void Motion::takeStarts() {
    const DisplayObjectPtr object = target();
    for (Track& track : tracks_) {
        // If the target has gone, the end serves as start, so that reverse() still finds a value
        // to swap.
        if (!track.start)
            track.start = object ? std::invoke(track.property->get, object) : track.end;
    }
}

void Motion::moveTo(double eased, bool rounded) {
    const DisplayObjectPtr object = target();
    if (!object)
        return;
    takeStarts();
    for (const Track& track : tracks_) {
        // From 100 to 200, an eased value of 1.1 gives 210.
        const double value = std::lerp(*track.start, track.end, eased);
        std::invoke(track.property->set, object, rounded ? roundHalfUp(value) : value);
    }
}

void Motion::rewind() {
    // takeStarts() fills all tracks together, so the first one answers for the rest.
    if (!isEmpty() && tracks_.front().start)
        moveTo(0);
}

void Motion::reverse() {
    takeStarts();
    for (Track& track : tracks_)
        std::swap(*track.start, track.end);
}

bool Motion::yieldTo(const Motion& newer) {
    const auto isTaken = [&](const Track& track) {
        // Both motions point into the same table, so comparing pointers is enough.
        return std::ranges::count(newer.tracks_, track.property, &Track::property) > 0;
    };
    return std::erase_if(tracks_, isTaken) > 0;
}

double shortestTurn(double start, double end) {
    constexpr double kTurn = 360;
    // Brings a larger end within one turn: 450 becomes 90, and -450 becomes -90 + 360 = 270.
    if (std::abs(end) > kTurn)
        end = std::fmod(end, kTurn) + (end < 0 ? kTurn : 0);
    // From 10 to 350 is 340 degrees, so the end becomes -10, a turn of 20 the other way.
    return std::abs(end - start) < kTurn / 2 ? end : end - std::copysign(kTurn, end - start);
}

} // namespace kv
