// A pop-up for short messages that goes away by itself. It is a timeline: the panel fades in, rests
// from the label "dsp" and fades out, and a further notice takes it back to that label.

#include "NoticePanel.h"
#include "engine/Module.h"
#include "runtime/movie/MovieClip.h"

#include <QEasingCurve>

namespace kv {
namespace {

constexpr int kRestFrame = 10;
constexpr int kFadeOutFrame = 220;
constexpr int kLastFrame = 240;
constexpr double kRise = 12; // pixels, while it fades in

class Notice : public MovieClip, public Module {
public:
    explicit Notice(Stage& stage) : MovieClip(kLastFrame, {{u"dsp"_s, kRestFrame}}), stage_(stage) {
        // The module is centred when it loads, and a notice that gives only `top` stays there.
        tfMes->fitInto(stage.size().width());
        ins_mes->addChild(tfMes);
        addChild(ins_mes);
        pose(1);
    }

    bool init(Table& hArg) override {
        return connect(hArg, {{u"notice"_s, std::bind_front(&Notice::notice, this)}});
    }

private:
    bool notice(Table& hArg) {
        if (!hArg.has(u"text"))
            throw Raised(u"[notice] textは必須です"_s);
        if (currentFrame() > 1) {
            gotoAndPlay(frameOf(u"dsp"_s));
            tfMes->appendLine(hArg.text(u"text"));
            return false;
        }
        tfMes->fitInto(stage_.size().width() /
                       lib->getVal(u"tmp:const.kv.retinaRate"_s).toNumber());
        tfMes->setText(hArg.text(u"text"));
        hArg.merge({{u"name", u"_notice"}, {u"visible", true}, {u"float", true}});
        lib->callTag(u"plugin"_s, hArg);
        return false;
    }

    void frameEntered(int frame) override {
        pose(frame);
        if (frame == kLastFrame)
            finish();
    }

    void pose(int frame) {
        const double in = QEasingCurve(QEasingCurve::OutCubic)
                              .valueForProgress(double(frame - 1) / (kRestFrame - 1));
        const double out =
            QEasingCurve(QEasingCurve::InOutSine)
                .valueForProgress(double(frame - kFadeOutFrame) / (kLastFrame - kFadeOutFrame));
        ins_mes->setAlpha(in * (1 - out));
        ins_mes->setY(std::round(kRise * (1 - in)));
    }

    void finish() {
        lib->callTag(u"plugin"_s, {{u"name", u"_notice"}, {u"visible", false}});
        gotoAndStop(1);
    }

    Stage& stage_;
    std::shared_ptr<Sprite> ins_mes = std::make_shared<Sprite>();
    std::shared_ptr<NoticePanel> tfMes = std::make_shared<NoticePanel>();
};

} // namespace
} // namespace kv

KESTOVAR_MODULE(kv::Notice)
