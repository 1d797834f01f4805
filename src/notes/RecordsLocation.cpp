/*
 * Turns the text a user gives for the records' location into a RecordsLocation: a postgres URI or
 * libpq key=value words become an ordered list of server settings, and anything else is kept as a
 * SQLite path. ParseWords splits the key=value form and QUrl takes the URI apart. Both forms then
 * go through one check that refuses a password and any setting the driver could not be handed.
 * Conninfo goes the other way, quoting every value so the words read back the same.
 */
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include "notes/RecordsDatabase.h"

namespace kelvo {

namespace {

// libpq's key=value words: a value plain up to the next space, or quoted
// with single quotes and backslashes.
bool ParseWords(const QString &text, std::vector<std::pair<QString, QString>> &words, QString &why) {
  // Each pass reads one key=value word: "dbname='my db' host=srv" gives (dbname, my db), then
  // (host, srv).
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    while (i < n && text[i].isSpace())
      ++i;
    if (i == n)
      break;
    const qsizetype eq = text.indexOf(QLatin1Char('='), i);
    if (eq < 0) {
      why = QStringLiteral("\"%1\" is not a key=value word").arg(text.mid(i));
      return false;
    }
    const QString key = text.mid(i, eq - i).trimmed();
    i = eq + 1;
    while (i < n && text[i].isSpace())
      ++i;
    QString value;
    if (i < n && text[i] == QLatin1Char('\'')) {
      // Inside quotes a backslash takes the next character as it is, so 'it\'s' reads as it's.
      for (++i; i < n && text[i] != QLatin1Char('\''); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < n)
          ++i;
        value += text[i];
      }
      if (i == n) {
        why = QStringLiteral("the value of %1 has no closing quote").arg(key);
        return false;
      }
      ++i;
    } else {
      // An unquoted value runs to the next space and may be empty, as with "host=" at the end.
      while (i < n && !text[i].isSpace())
        value += text[i++];
    }
    words.emplace_back(key, value);
  }
  return true;
}

QString Quoted(QString value) {
  // Backslashes are doubled before quotes are escaped; the other order would double the backslash
  // just put before each quote. Every value is quoted, so empty values and spaces survive.
  value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  value.replace(QLatin1Char('\''), QLatin1String("\\'"));
  return QLatin1Char('\'') + value + QLatin1Char('\'');
}

} // namespace

QString RecordsLocation::Conninfo() const {
  QStringList parts;
  for (const auto &[key, value] : words)
    parts << key + QLatin1Char('=') + Quoted(value);
  return parts.join(QLatin1Char(' '));
}

std::optional<RecordsLocation> ParseRecordsLocation(const QString &text, QString &why) {
  RecordsLocation where;
  const QString trimmed = text.trimmed();
  if (trimmed.startsWith(QLatin1String("postgresql://")) || trimmed.startsWith(QLatin1String("postgres://"))) {
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid()) {
      why = QStringLiteral("the address cannot be read: ") + url.errorString();
      return std::nullopt;
    }
    if (!url.password().isEmpty()) {
      why = QStringLiteral("a password does not belong in the address: keep it in ~/.pgpass or the service file");
      return std::nullopt;
    }
    where.backend = RecordsBackend::PostgreSQL;
    if (!url.host().isEmpty())
      where.words.emplace_back(QStringLiteral("host"), url.host());
    if (url.port() != -1)
      where.words.emplace_back(QStringLiteral("port"), QString::number(url.port()));
    const QString db = url.path(QUrl::FullyDecoded).mid(1);
    if (!db.isEmpty())
      where.words.emplace_back(QStringLiteral("dbname"), db);
    if (!url.userName().isEmpty())
      where.words.emplace_back(QStringLiteral("user"), url.userName(QUrl::FullyDecoded));
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
      where.words.emplace_back(key, value);
  } else if (static const QRegularExpression word(QStringLiteral("^[a-z_]+\\s*=")); word.match(trimmed).hasMatch()) {
    // libpq's words ("service=shop", "host=/run/pg dbname=rec"); a path
    // starts with a folder, never with a word and '='.
    where.backend = RecordsBackend::PostgreSQL;
    if (!ParseWords(trimmed, where.words, why))
      return std::nullopt;
  } else {
    where.path = text;
    return where;
  }
  for (const auto &[key, value] : where.words) {
    // A password can also arrive as a query item of a URI, so it is refused here for both forms.
    if (key == QLatin1String("password")) {
      why = QStringLiteral("a password does not belong in the address: keep it in ~/.pgpass or the service file");
      return std::nullopt;
    }
    // Qt's driver splits its options at semicolons.
    if (key.isEmpty() || key.contains(QLatin1Char(';')) || value.contains(QLatin1Char(';'))) {
      why = QStringLiteral("the setting \"%1\" cannot be passed on (a ';' or no name)").arg(key);
      return std::nullopt;
    }
  }
  return where;
}

} // namespace kelvo
