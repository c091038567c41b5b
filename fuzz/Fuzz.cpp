/*
 * Keeps the register of fuzz targets and makes the games that they attack. Targets enter
 * themselves by name as they are constructed, and run() hands one of them an input. An attack may
 * start a game of its own or borrow the shared one, which outlives the input.
 */
#include "Fuzz.h"

#include "core/Error.h"
#include "core/Files.h"
#include "engine/Components.h"

namespace kv {

namespace {

constexpr int kInputsPerStand = 300;

std::unique_ptr<Game> stand;
int inputsOnStand = 0;

} // namespace

FuzzTarget::FuzzTarget(const char* name, QByteArrayList (*seeds)(),
                       void (*attack)(const QByteArray&))
    : seeds(seeds), attack(attack) {
    all()[name] = this;
}

std::map<std::string, const FuzzTarget*>& FuzzTarget::all() {
    // A local static, so that it exists before the first target of any source file registers
    // itself.
    static std::map<std::string, const FuzzTarget*> targets;
    return targets;
}

void FuzzTarget::run(const QByteArray& input) const {
    try {
        attack(input);
    } catch (const Failure&) {
    }
}

std::unique_ptr<Game> startStand(const QString& script) {
    auto game = std::make_unique<Game>();
    game->config = uR"(<window width="96" height="64"/>)"_s;
    game->host.failsWrite = [root = game->host.folders().storage + u"/.."_s](const QString& path) {
        return !pathInside(root, path);
    };
    game->addPicture(u"dot"_s, {6, 2}, Qt::red);
    game->play(
        uR"([add_lay layer=base class=grp][add_lay layer=mes class=txt][add_lay layer=mov class=mov]
[lay layer=mes visible=true max_row=99 chk_overrow=false])"_s +
        script);
    return game;
}

Game& sharedStand() {
    // Inputs 0, 300, 600 and so on get a new game, as does the first after closeSharedStand().
    if (inputsOnStand++ % kInputsPerStand == 0 || !stand)
        stand = startStand();
    stand->components().hTag.call(u"clear_lay", {{u"page", u"both"}});
    return *stand;
}

void closeSharedStand() {
    stand.reset();
}

} // namespace kv
