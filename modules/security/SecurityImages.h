#pragma once
// The module's pictures: drawn here, so the package carries no image files.

#include <QPixmap>

namespace security {

enum SecurityImage { ImgConnected = 0, ImgDisconnected = 1, ImgUser = 2, ImgModule = 3 };

// 16 x 16 for the status bar, 32 x 32 for the module's navigation button.
QPixmap SecurityPixmap(SecurityImage image);

} // namespace security
