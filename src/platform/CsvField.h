// One field of a CSV line that a spreadsheet opens as the text it holds.
#pragma once

#include <QString>

namespace kelvo {

// `text` as a CSV field: control characters other than tab and the line
// breaks replaced by U+FFFD (a NUL or an escape reaches no reader); a field
// that begins with '=', '+', '-', '@', a tab or a carriage return, which a
// spreadsheet would take for a formula, neutralised with a leading
// apostrophe; and quoted, its quotes doubled, so that separators, quotes and
// line breaks stay inside it.
QString CsvField(const QString &text);

} // namespace kelvo
