#include "platform/CsvWriter.h"

namespace kelvo {

QString CsvField(const QString &text) {
  QString field = text;
  // Tab and line breaks stay (a note has lines); every other control
  // character (a NUL, an escape sequence) shows as the replacement
  // character, so that nothing reaches a reader that would act on it.
  for (QChar &c : field)
    if (c.category() == QChar::Other_Control && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
        c != QLatin1Char('\r'))
      c = QChar::ReplacementCharacter;
  static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
  if (!field.isEmpty() && kFormulaStarts.contains(field.front()))
    field.prepend(QLatin1Char('\''));
  // Always quoted: a reader never has to guess where a field ends.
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
