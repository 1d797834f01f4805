#include "platform/CsvField.h"

namespace kelvo {

QString CsvField(const QString &text) {
  QString field = text;
  for (QChar &c : field)
    if (c.category() == QChar::Other_Control && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
        c != QLatin1Char('\r'))
      c = QChar::ReplacementCharacter;
  static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
  if (!field.isEmpty() && kFormulaStarts.contains(field.front()))
    field.prepend(QLatin1Char('\''));
  // Always quoted: a reader then never guesses where a field ends, whatever
  // separator it expects.
  return QLatin1Char('"') + field.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace kelvo
