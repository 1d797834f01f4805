// The application's title (the caption of its message boxes) and the main
// window's caption.
#pragma once

#include <QString>
#include <string>

namespace kelvo {

inline QString ApplicationTitle() { return QStringLiteral("Kelvo"); }

// The product and its version, "Kelvo V1.1.4.1": what a page or a picture
// says it was made by.
QString ProductVersion();

// The main window's caption with no board shown: the product and version.
QString ProductCaption();

// The main window's caption: the shown board folder's name first, as one
// line of plain text, "PSU-Rev3 \u2014 Kelvo V1.1.4.1 - Fixture Viewer"; the
// product caption alone for an empty folder.
QString MainWindowCaption(const std::string &boardFolder);

} // namespace kelvo
