// Comma-separated text that a spreadsheet opens as plain data: every field
// quoted (commas, quotes and line breaks stay inside it), and a field that a
// spreadsheet would run as a formula (one that begins with =, +, -, @, a tab
// or a carriage return) given a leading apostrophe. Notes and logs are typed
// or pasted by anyone; opening an export must never run what they hold.
#pragma once

#include <QString>
#include <QStringList>

namespace kelvo {

// One field, quoted and neutralised: control characters other than tab and
// the line breaks become U+FFFD, "=1+1" becomes "'=1+1".
QString CsvField(const QString &text);

// One line of fields, separated by commas and ended by a line feed.
QString CsvRow(const QStringList &fields);

} // namespace kelvo
