/*
 * Fits text and UTF-8 bytes to what XML 1.0 can hold. XmlSafe replaces characters XML cannot hold
 * with U+FFFD, and XmlEscaped adds entities on top of it. ReplaceNonXmlBytes does the same
 * replacement on text already encoded as UTF-8. WellFormedXml parses a whole document to check it.
 */
#include "platform/XmlText.h"

#include <QXmlStreamReader>
#include <utility>

namespace kelvo {

QString XmlSafe(const QString &text) {
  QString safe = text;
  const qsizetype n = safe.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = safe.at(i).unicode();
    // A high surrogate with no low one after it, or a lone low one, falls inside 0xD800 to 0xDFFF,
    // fails the test below, and becomes U+FFFD.
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(safe.at(i + 1).unicode())) {
      ++i; // a pair: a character beyond the basic plane, which XML holds
      continue;
    }
    const bool allowed = c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c < 0xD800) ||
                         (c >= 0xE000 && c != 0xFFFE && c != 0xFFFF);
    if (!allowed)
      safe[i] = QChar::ReplacementCharacter;
  }
  return safe;
}

QString XmlEscaped(const QString &text) {
  QString escaped = XmlSafe(text).toHtmlEscaped();
  // toHtmlEscaped leaves the apostrophe alone, so it gets a numeric entity here.
  return escaped.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

void ReplaceNonXmlBytes(QByteArray &xml) {
  static const char kReplacement[] = "\xEF\xBF\xBD";
  QByteArray out;
  qsizetype copied = 0;
  for (qsizetype i = 0; i < xml.size(); ++i) {
    const auto b = static_cast<unsigned char>(xml[i]);
    qsizetype length = 0;
    // In UTF-8, bytes below 0x20 are never part of a longer sequence, so each is a whole
    // character. EF BF BE and EF BF BF are U+FFFE and U+FFFF.
    if (b < 0x20 && b != '\t' && b != '\n' && b != '\r')
      length = 1;
    else if (b == 0xEF && i + 2 < xml.size() && static_cast<unsigned char>(xml[i + 1]) == 0xBF &&
             (static_cast<unsigned char>(xml[i + 2]) == 0xBE || static_cast<unsigned char>(xml[i + 2]) == 0xBF))
      length = 3;
    if (length == 0)
      continue;
    // For "a\x01b" at i = 1, this appends "a" and then U+FFFD, and copied becomes 2. The tail "b"
    // is added after the loop.
    out.append(xml.constData() + copied, i - copied);
    out.append(kReplacement, 3);
    i += length - 1;
    copied = i + 1;
  }
  if (copied == 0)
    return; // nothing replaced: the bytes stay as they are
  out.append(xml.constData() + copied, xml.size() - copied);
  xml = std::move(out);
}

bool WellFormedXml(const QByteArray &xml, QString &why) {
  QXmlStreamReader reader(xml);
  bool element = false;
  while (!reader.atEnd()) {
    // A prolog or comments alone parse without error, so a root element is looked for separately.
    if (reader.readNext() == QXmlStreamReader::StartElement)
      element = true;
  }
  if (reader.hasError()) {
    why = QStringLiteral("%1 at line %2, column %3")
              .arg(reader.errorString())
              .arg(reader.lineNumber())
              .arg(reader.columnNumber());
    return false;
  }
  if (!element) {
    why = QStringLiteral("it holds no element");
    return false;
  }
  return true;
}

} // namespace kelvo
