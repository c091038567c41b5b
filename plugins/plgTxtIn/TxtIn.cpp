// Lets the player type one line, such as a name, and turns the Enter key into a script event.

#include "InputField.h"
#include "engine/Module.h"

namespace kv {
namespace {

constexpr double kDefaultMaxChars = 10;

// Enter works by way of the focus. input_set registers a focusIn event on input_dummy, and the
// field's onEnter moves the focus there, which sets the event off. The script then collects the
// text with input_OK.
class plgTxtIn : public Sprite, public Module {
public:
    explicit plgTxtIn(Stage& stage)
        : stage_(stage), txt_input(std::make_shared<InputField>(stage)) {}

    bool init(Table& hArg) override {
        // The handlers hold a bare `this`, so they must not be called once the module is gone. The
        // children are added only after connect has succeeded.
        if (!connect(hArg, {{u"input_set"_s, std::bind_front(&plgTxtIn::input_set, this)},
                            {u"input_clear"_s, std::bind_front(&plgTxtIn::input_clear, this)},
                            {u"input_OK"_s, std::bind_front(&plgTxtIn::input_OK, this)}}))
            return false;
        addChild(txt_input);
        addChild(input_dummy);
        return true;
    }

private:
    bool input_set(Table& hArg) {
        const auto length = [&](Key name, double def) {
            // Keeps a length between 0 and the stage's longest side, so that -5 becomes 0.
            return std::clamp<double>(lib->argChk_Num(hArg, name, def), 0, Stage::kLongestSide);
        };
        // A fresh style supplies the fallbacks for size, height and width, so values from an
        // earlier input_set do not carry over.
        InputField::Style style;
        style.font.size = length(u"size", style.font.size);
        style.color = QColor(toUint32(lib->argChk_Num(hArg, u"color", 0)));
        style.font.families = hArg.text(u"font");
        style.font.embedded = lib->argChk_Boolean(hArg, u"embed", false);
        style.size.setHeight(length(u"height", style.size.height()));
        style.size.setWidth(length(u"width", style.size.width()));
        style.border = lib->argChk_Boolean(hArg, u"border", false);
        const int maxChars = toInt32(lib->argChk_Num(hArg, u"maxChars", kDefaultMaxChars));

        txt_input->setStyle(std::move(style));
        txt_input->setText(hArg.text(u"text"));
        // A negative maxChars is raised to 0 before the conversion, as -1 would otherwise become a
        // huge unsigned count.
        txt_input->setLimits(Restriction(hArg.text(u"restrict")),
                             std::size_t(std::max(maxChars, 0)));

        // Drops the handler of an earlier input_set, which would otherwise keep moving the focus
        // when `enter` is now false.
        txt_input->onEnter = {};
        if (lib->argChk_Boolean(hArg, u"enter", true)) {
            lib->addEvent(*input_dummy, events::focusIn,
                          {{u"fn", hArg.text(u"fn")},
                           {u"label", hArg.text(u"label")},
                           {u"call", lib->argChk_Boolean(hArg, u"call", false)},
                           {u"global", true}});
            txt_input->onEnter = [this] { stage_.setFocus(input_dummy.get()); };
        }
        if (lib->argChk_Boolean(hArg, u"setfocus", true))
            stage_.setFocus(txt_input.get());
        return false;
    }

    bool input_clear(Table&) {
        // Only the text goes; the style, the limits and the Enter handler stay as input_set left
        // them.
        txt_input->setText({});
        return false;
    }

    bool input_OK(Table& hArg) {
        // The typed text reaches the script through the `let` tag, under the variable name that
        // the caller gives.
        lib->callTag(
            u"let"_s,
            {{u"name", hArg.text(u"name")}, {u"text", txt_input->value()}, {u"cast", u"str"}});
        // This addresses the same object and event as input_set, with `del` in place of a target.
        // A script that passes del=false keeps the event for another Enter.
        if (lib->argChk_Boolean(hArg, u"del", true))
            lib->addEvent(*input_dummy, events::focusIn, {{u"del", true}, {u"global", true}});
        return false;
    }

    Stage& stage_;
    std::shared_ptr<InputField> txt_input;
    // Takes the focus when the player confirms, and that is the script's event. It has no size, so
    // the module is centred by its field alone.
    std::shared_ptr<Sprite> input_dummy = std::make_shared<Sprite>();
};

} // namespace
} // namespace kv

KESTOVAR_MODULE(kv::plgTxtIn)
