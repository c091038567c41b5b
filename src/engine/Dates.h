#pragma once

#include "core/Text.h"

#include <QDateTime>

namespace kv {

// A time as it is written into the names of files, and into the log.
inline QString archiveDate(const QDateTime& time) {
    return time.toString(u"yyyy-MM-dd_HHmm");
}

inline QString snapshotDate(const QDateTime& time) {
    return archiveDate(time) + u'_' + QString::number(time.time().msec());
}

} // namespace kv
