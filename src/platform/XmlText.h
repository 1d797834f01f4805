// Text bound for an XML file (an SVG drawing, a PDF's metadata). Folder names,
// part names and a report's words may hold anything: markup, '&', control
// characters, unpaired surrogates. What XML 1.0 cannot hold at all is replaced
// by U+FFFD; what it can hold only escaped is escaped.
#pragma once

#include <QByteArray>
#include <QString>

namespace kelvo {

// `text` with every character XML cannot hold (controls other than tab, line
// feed and carriage return, unpaired surrogates, U+FFFE and U+FFFF) replaced
// by U+FFFD.
QString XmlSafe(const QString &text);

// XmlSafe(text) with '<', '>', '&', '"' and '\'' as entities: for an element's
// text or an attribute's value written by hand.
QString XmlEscaped(const QString &text);

// Replaces, in place, the bytes of UTF-8 XML that no XML document may hold:
// C0 controls other than tab, line feed and carriage return, and U+FFFE/U+FFFF,
// each by U+FFFD. Markup is never made of them, so only texts change.
void ReplaceNonXmlBytes(QByteArray &xml);

// True when `xml` is one well-formed XML document. Otherwise false, with the
// parser's reason and where.
bool WellFormedXml(const QByteArray &xml, QString &why);

} // namespace kelvo
