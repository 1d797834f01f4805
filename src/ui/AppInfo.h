// The application's title: the caption of its message boxes.
#pragma once

#include <QString>

namespace kelvo {

inline QString ApplicationTitle() { return QStringLiteral("Kelvo"); }

} // namespace kelvo
