/*
 * Stores each buffer's sound settings in variables named after the buffer, and the looping buffers
 * as one list joined by colons.
 */
#include "sound/SoundVariables.h"

namespace kv {

// For SE and `volume` this gives const.kv.sound.SE.volume.
QString soundVariable(const QString& buf, QStringView member) {
    return u"const.kv.sound.%1.%2"_s.arg(buf, member);
}

double playerVolume(Scopes& scopes, const QString& buf) {
    const QString name = soundVariable(buf, u"volume");
    if (scopes.sys.get(name).isNullish())
        scopes.sys.set(name, 1);
    return scopes.sys.get(name).toNumber();
}

double scriptVolume(const Scopes& scopes, const QString& buf) {
    const Value& volume = scopes.save.get(soundVariable(buf, u"volume"));
    return volume.isNullish() ? 1 : volume.toNumber();
}

QStringList loopingBuffers(const Table& save) {
    // Skipping empty parts makes an empty variable an empty list, and not a list with one empty
    // name.
    return save.text(kLoopingBuffers).split(u':', Qt::SkipEmptyParts);
}

void addPlayBuf(Table& save, const QString& buf, const QString& fn) {
    // Has to come first, as it blanks the file name. It also prevents duplicates: restarting BGM
    // in "BGM:SE" gives "SE:BGM".
    delPlayBuf(save, buf);
    save.set(soundVariable(buf, u"fn"), fn);
    save.set(kLoopingBuffers, (loopingBuffers(save) << buf).join(u':'));
}

void delPlayBuf(Table& save, const QString& buf) {
    QStringList buffers = loopingBuffers(save);
    buffers.removeAll(buf);
    save.set(soundVariable(buf, u"fn"), u"");
    save.set(kLoopingBuffers, buffers.join(u':'));
}

} // namespace kv
