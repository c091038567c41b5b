#pragma once

// The code that runs inside a document on the engine's behalf. Each is a function, and whatever
// comes from a game is handed to it as JSON. They report by writing to the console: a password, and
// then a JSON list that begins with the kind of report.

#include "core/Text.h"

namespace kv::pageScripts {

// In the engine's own world, which shares the elements with the document but none of its globals,
// so the document can neither read the password nor forge a report.
inline constexpr QStringView kWatch = uR"js((password) => {
    const wired = [];
    const report = (...parts) => console.debug(password + JSON.stringify(parts));
    addEventListener('DOMContentLoaded', () => report('ready'));
    // Dragging out of the view would hand the pointer to the desktop, and never get it back.
    addEventListener('dragstart', (event) => event.preventDefault(), true);
    addEventListener('focusin', (event) => {
        report('editing', event.composedPath()[0].matches(':read-write'));
    }, true);
    addEventListener('focusout', () => report('editing', false), true);
    globalThis.wiredAt = (x, y) => {
        const target = document.elementFromPoint(x, y);
        return wired.some((element) => element.contains(target));
    };
    globalThis.wire = (ids) => {
        for (const id of ids) {
            const element = document.getElementById(id);
            if (!element)
                return report('missing', id);
            wired.push(element);
            element.addEventListener('click', (event) => {
                // One report for a click, also where one wired element lies within another.
                if (event.composedPath().find((node) => wired.includes(node)) === element)
                    report('click', location.href, event.target.id);
            });
        }
    };
})js";

inline constexpr QStringView kWire = u"(ids) => wire(ids)";
inline constexpr QStringView kWiredAt = u"(x, y) => wiredAt(x, y)";

// In the document's world, the only one that hears of its errors.
inline constexpr QStringView kCatchErrors = uR"js((password) => {
    const write = console.debug, stringify = JSON.stringify;
    addEventListener('error', (event) => {
        event.preventDefault();
        const stack = event.error?.stack ?? `at ${event.filename}:${event.lineno}:${event.colno}`;
        write(password + stringify(['error', String(event.error ?? event.message), String(stack)]));
    });
})js";

// Takes an HtmlView::Request by its number. Gives nothing for what the document lacks, or else a
// type and a text, because not every value survives the way out as itself.
inline constexpr QStringView kAnswer = uR"js((request, name, text) => {
    const element = document.getElementById(name);
    const [exists, act] = [
        [name in window, () => {}],
        [name in window, () => window[name]],
        [name in window, () => window[name]()],
        [name in window, () => (window[name] = text)],
        [element, () => {}],
        [element, () => element.innerHTML],
        [element, () => (element.innerHTML = text)],
    ][request];
    if (!exists)
        return [];
    let value;
    try {
        value = act();
    } catch (error) {
        reportError(error);
    }
    try {
        if (typeof value === 'object' || typeof value === 'boolean')
            return ['json', JSON.stringify([value])];
    } catch {
        // It refers to itself.
    }
    return [typeof value, String(value)];
})js";

} // namespace kv::pageScripts
