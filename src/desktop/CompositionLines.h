#pragma once

// Qt's lines under a composition and the engine's, for the window to read one way and the HTML view
// the other.

#include "runtime/loop/Window.h"

#include <QTextCharFormat>

namespace kv {

using CompositionLine = std::pair<QTextCharFormat::UnderlineStyle, CompositionFormat::Line>;

// Qt has more kinds than these, which an input method hardly sends: the spell-check line reads as a
// wave, and the rest, which have dashes, as dashes.
inline constexpr CompositionLine kCompositionLines[] = {
    {QTextCharFormat::NoUnderline, CompositionFormat::Line::None},
    {QTextCharFormat::SingleUnderline, CompositionFormat::Line::Solid},
    {QTextCharFormat::DashUnderline, CompositionFormat::Line::Dashed},
    {QTextCharFormat::DotLine, CompositionFormat::Line::Dotted},
    {QTextCharFormat::WaveUnderline, CompositionFormat::Line::Wavy},
    {QTextCharFormat::SpellCheckUnderline, CompositionFormat::Line::Wavy},
};

} // namespace kv
