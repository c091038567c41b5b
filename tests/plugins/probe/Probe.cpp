// The smallest module that shows the whole contract: a tag, a wait, a failing init and a picture
// format. It sees only what any author's module would.

#include "engine/Module.h"

namespace {

using namespace kv;

class Probe : public Sprite, public Module {
public:
    explicit Probe(Stage&) {}

    bool init(Table& hArg) override {
        if (hArg.has(u"throw"))
            throw Error(hArg.text(u"throw"), Error::Kind::Range);
        if (hArg.has(u"refuse")) {
            hArg.set(u"ErrMes", hArg.get(u"refuse"));
            return false;
        }
        if (!connect(hArg, {{u"probe_wait"_s, std::bind_front(&Probe::wait, this)}}))
            return false;
        fillRect({0, 0, 40, 20}, Qt::yellow);

        // A ".colour" file holds the name of one.
        lib->addPicFormat(
            u"colour"_s, [] { return std::make_shared<FormatPicture>(); },
            [](FormatPicture& picture, const QByteArray& bytes, const auto& onDone) {
                picture.fillRect({0, 0, 10, 10}, QColor(QString::fromUtf8(bytes.trimmed())));
                onDone(picture);
                return true;
            });
        return true;
    }

private:
    bool wait(Table& hArg) {
        const auto onBreak = [this] { lib->callTag(u"trace"_s, {{u"text", u"broken"}}); };
        return lib->waitCustomEvent(onBreak, this, lib->argChk_Boolean(hArg, u"canskip", true));
    }
};

} // namespace

KESTOVAR_MODULE(Probe)
