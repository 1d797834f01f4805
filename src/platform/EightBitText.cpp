/*
 * Converts between QString and one-byte-per-character strings: characters up to U+00FF become
 * their own byte, and Latin-1 decoding maps each byte back.
 */
#include "platform/EightBitText.h"

namespace kelvo {

std::string FindTextBytes(const QString &text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text)
    bytes.push_back(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '\x1A');
  return bytes;
}

QString Latin1(const std::string &bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace kelvo
