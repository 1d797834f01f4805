#include "platform/CsvWriter.h"

namespace kelvo {

QString CsvField(const QString &text) {
  QString field = text;
  const bool formula = !field.isEmpty() && (field.front() == QLatin1Char('=') || field.front() == QLatin1Char('+') ||
                                            field.front() == QLatin1Char('-') || field.front() == QLatin1Char('@') ||
                                            field.front() == QLatin1Char('\t') || field.front() == QLatin1Char('\r'));
  if (formula)
    field.prepend(QLatin1Char('\''));
  // A line feed is kept (a note has lines); every other control character
  // (NUL, escape sequences, a lone carriage return) would show as garbage
  // or cut the field in a reader that stops at it.
  for (QChar &c : field) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != u'\n') || u == 0x7F || (u >= 0x80 && u < 0xA0))
      c = QLatin1Char(' ');
  }
  return QLatin1Char('"') + field.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString CsvRow(const QStringList &fields) {
  QString line;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (i > 0)
      line += QLatin1Char(',');
    line += CsvField(fields[i]);
  }
  return line + QLatin1Char('\n');
}

} // namespace kelvo
