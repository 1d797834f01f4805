// The program's own pictures, drawn at start instead of shipped as files.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace kelvo {

// The logo at the right of the tool strip: a 100 x 56 picture.
QPixmap MakeLogo();
// The window icon.
QIcon MakeIcon();

} // namespace kelvo
