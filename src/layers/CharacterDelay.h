#pragma once

#include "core/Table.h"

namespace kv {

// How long message pages wait between two characters. They all share one.
class CharacterDelay {
public:
    // In milliseconds; with 0, text is shown at once.
    double getChWait() const { return msecChWait; }
    void setChWait(double msecs) { msecChWait = msecs > 0 ? msecs : 0; }

    // The tag that gives some characters a longer or shorter wait. A failure changes nothing.
    void autowc(Table& hArg);
    // The wait that goes with a character; nothing while automatic waits are off.
    std::optional<double> automaticWait(const QString& character) const;

private:
    double msecChWait = 0;
    bool doAutoWc = false;
    QString strAutoWc;
    std::vector<std::uint32_t> vctAutoWc; // a factor for each unit of strAutoWc
};

} // namespace kv
