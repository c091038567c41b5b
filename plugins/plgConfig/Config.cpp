// The controls of a settings screen, each bound to a system variable, so that a change takes effect
// at once and is kept. The screen's background and its headings are the game's own.

#include "CheckBox.h"
#include "Knob.h"
#include "Slider.h"
#include "engine/Module.h"

namespace kv {
namespace {

constexpr double kDefaultScale = 2;
constexpr double kDefaultSliderWidth = 190;
constexpr double kSliderX = 230;
constexpr double kCheckBoxX = 141;
constexpr double kKnobY = 490;

// Maximum, step and digits. Opacity runs from 0 to 1 in steps of 0.05 with two decimals; the waits
// are whole numbers up to 500 or 3500.
constexpr Slider::Range kOpacity{1, 0.05, 2};
constexpr Slider::Range kShortWait{500, 10, 0};
constexpr Slider::Range kLineWait{3500, 10, 0};
constexpr Slider::Range kPageWait{3500, 100, 0};

// Each control is tied to its variable both ways: onChange writes it, and a function in
// refreshers_ reads it back into the control. init() only builds and binds the controls; the
// stored values reach them when the config_refresh tag runs.
class plgConfig : public Sprite, public Module {
public:
    explicit plgConfig(Stage& stage) : stage_(stage) {}

    bool init(Table& hArg) override {
        if (!connect(hArg, {{u"config_refresh"_s, std::bind_front(&plgConfig::refresh, this)}}))
            return false;
        // Has to be read before the first control is added, because add() multiplies positions and
        // scales by it.
        retinaRate = lib->getVal(u"tmp:const.kv.retinaRate"_s).toNumber();

        Slider& opacity =
            addSlider(hArg, u"sldBackAlpha"_s, 108, kOpacity, u"sys:TextLayer.Back.Alpha"_s);
        // addSlider() has already set onChange to write the variable. The assignment replaces that
        // function, so it is first copied into the new one as store and called from there; the
        // message boxes follow after the write.
        opacity.onChange = [this, &opacity, store = opacity.onChange] {
            store();
            relayMessageBoxes(opacity.value());
        };
        addSlider(hArg, u"sldChWaitMsec"_s, 147, kShortWait, u"sys:kv.tagCh.msecWait"_s);
        addCheckBox(hArg, u"chkChDoWait"_s, 177, u"sys:kv.tagCh.doWait"_s);
        addSlider(hArg, u"sldAutoLWaitMsec"_s, 207, kLineWait, u"sys:kv.auto.msecLineWait"_s);
        addSlider(hArg, u"sldAutoPWaitMsec"_s, 248, kPageWait, u"sys:kv.auto.msecPageWait"_s);

        addSlider(hArg, u"sldChWaitMsec_Kidoku"_s, 307, kShortWait,
                  u"sys:kv.tagCh.msecWait_Kidoku"_s);
        addCheckBox(hArg, u"chkChDoWait_Kidoku"_s, 340, u"sys:kv.tagCh.doWait_Kidoku"_s);
        addSlider(hArg, u"sldAutoLWaitMsec_Kidoku"_s, 367, kShortWait,
                  u"sys:kv.auto.msecLineWait_Kidoku"_s);
        addSlider(hArg, u"sldAutoPWaitMsec_Kidoku"_s, 407, kPageWait,
                  u"sys:kv.auto.msecPageWait_Kidoku"_s);

        // The overall volume is written straight to its variable, whereas the knobs below go
        // through the volume tag and use their variable for reading alone.
        const QString global = u"sys:flash.media.SoundMixer.soundTransform.volume"_s;
        addKnob(hArg, u"knoVolGlobal"_s, 110, u"Global"_s, global,
                [this, global](double volume) { lib->setVal(global, volume); });
        addBufferKnob(hArg, u"knoVolBgm"_s, 230, u"BGM"_s);
        addBufferKnob(hArg, u"knoVolSe"_s, 350, u"SE"_s);
        addBufferKnob(hArg, u"knoVolSys"_s, 470, u"SYS"_s);
        return true;
    }

private:
    // Creates a control, places it and makes it a child. The reference returned is what the
    // callers capture in their callbacks, so the control has to live as long as those do.
    template <typename T, typename... Arguments>
    T& add(Table& hArg, const QString& name, QPointF position, Arguments... arguments) {
        // The script can override a default with an attribute named after the control, such as
        // sldBackAlpha.x. Either way the number is multiplied by retinaRate: a default scale of 2
        // becomes 4 at a rate of 2.
        const auto attribute = [&](QStringView part, double def) {
            return lib->argChk_Num(hArg, u"%1.%2"_s.arg(name, part), def) * retinaRate;
        };
        const auto control = std::make_shared<T>(stage_, std::move(arguments)...);
        control->setName(name);
        control->setPosition({attribute(u"x", position.x()), attribute(u"y", position.y())});
        control->setScaleX(attribute(u"scaleX", kDefaultScale));
        control->setScaleY(attribute(u"scaleY", kDefaultScale));
        addChild(control);
        return *control;
    }

    Slider& addSlider(Table& hArg, const QString& name, double y, Slider::Range range,
                      const QString& variable) {
        // Not multiplied by retinaRate, since this length is in the slider's own units and the
        // control's scale enlarges it already.
        const double width = lib->argChk_Num(hArg, u"%1.width"_s.arg(name), kDefaultSliderWidth);
        auto& slider = add<Slider>(hArg, name, {kSliderX, y}, range, width);
        // Runs long after this call has returned, so the variable's name is captured by value and
        // only the slider by reference.
        slider.onChange = [=, this, &slider] { lib->setVal(variable, slider.value()); };
        refreshers_.push_back(
            [=, this, &slider] { slider.show(lib->getVal(variable).toNumber()); });
        return slider;
    }

    void addCheckBox(Table& hArg, const QString& name, double y, const QString& variable) {
        auto& box = add<CheckBox>(hArg, name, {kCheckBoxX, y}, u"待つ"_s, u"待たない"_s);
        box.onChange = [=, this, &box] { lib->setVal(variable, box.value()); };
        refreshers_.push_back([=, this, &box] { box.show(lib->getVal(variable).toBoolean()); });
    }

    void addKnob(Table& hArg, const QString& name, double x, const QString& caption,
                 const QString& variable, const std::function<void(double)>& setVolume) {
        auto& knob = add<Knob>(hArg, name, {x, kKnobY}, caption);
        // The knob counts from 0 to 100 and the volume from 0 to 1, so 45 on the dial is passed on
        // as 0.45. The refresher below multiplies by 100 to go back.
        knob.onChange = [setVolume, &knob] { setVolume(knob.value() / 100); };
        refreshers_.push_back([=, this, &knob] {
            // A volume that was never set is heard in full.
            const Value volume = lib->getVal(variable);
            knob.show(volume.isNullish() ? 100 : volume.toNumber() * 100);
        });
    }

    void addBufferKnob(Table& hArg, const QString& name, double x, const QString& buf) {
        // For BGM the variable read is sys:const.kv.sound.BGM.volume.
        addKnob(hArg, name, x, buf, u"sys:const.kv.sound.%1.volume"_s.arg(buf),
                [this, buf](double volume) {
                    lib->callTag(u"volume"_s, {{u"buf", buf}, {u"volume", volume}});
                });
    }

    // Goes through show(), which does not run onChange, so refreshing writes no variable and calls
    // no tag.
    bool refresh(Table&) const {
        for (const auto& refresher : refreshers_)
            refresher();
        return false;
    }

    // A game that opens the screen over its message boxes says so, and they follow the slider.
    void relayMessageBoxes(double opacity) const {
        if (lib->getVal(u"tmp:呼び元"_s) != Value(u"Text"))
            return;
        // The text layers get a background opacity of 0, so that the slider's value applies to the
        // separate background layers alone.
        for (const QString& layer : {u"mes"_s, u"speaker"_s})
            lib->callTag(u"lay"_s, {{u"layer", layer}, {u"b_alpha", u"0"}});
        for (const auto& [layer, top] :
             {std::pair(u"mesbg"_s, u"490"_s), std::pair(u"speakerbg"_s, u"420"_s)})
            lib->callTag(
                u"lay"_s,
                {{u"layer", layer}, {u"b_alpha", opacity}, {u"left", u"0"}, {u"top", top}});
    }

    Stage& stage_;
    double retinaRate = 1;
    // One function for each control, holding a reference to it.
    std::vector<std::function<void()>> refreshers_;
};

} // namespace
} // namespace kv

KESTOVAR_MODULE(kv::plgConfig)
