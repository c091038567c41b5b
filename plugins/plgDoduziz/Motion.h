#pragma once

// Some properties of one display object, on their way from start values to end values. It knows
// nothing of time. It does not keep its target alive, and does nothing once the target has gone.

#include "core/Table.h"
#include "runtime/display/DisplayObject.h"

#include <span>

namespace kv {

struct Property {
    Key name;
    double (DisplayObject::*get)() const;
    void (DisplayObject::*set)(double);
};

// All that can be animated.
std::span<const Property> animatedProperties();

class Motion {
public:
    explicit Motion(DisplayObject& target) : target_(target.shared_from_this()) {}

    DisplayObjectPtr target() const { return target_.lock(); }
    bool isEmpty() const { return tracks_.empty(); }

    // Without a start, the property's value when the motion first moves is its start.
    void add(Key property, double end, std::optional<double> start = {});
    // `eased` is 0 at the start and 1 at the end, and may go beyond either.
    void moveTo(double eased, bool rounded = false);
    // Back to the start values, if it has moved at all.
    void rewind();
    void reverse();
    // Gives up the properties that `newer` moves too. False if there were none.
    bool yieldTo(const Motion& newer);

private:
    struct Track {
        const Property* property;
        std::optional<double> start;
        double end;
    };

    void takeStarts();

    std::weak_ptr<DisplayObject> target_;
    std::vector<Track> tracks_;
};

// The end that reaches the same angle in less than half a turn.
double shortestTurn(double start, double end);

} // namespace kv
