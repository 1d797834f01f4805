/*
 * Turns the program's arguments into one CommandLine that names a single action. The arguments go
 * through QCommandLineParser, and then the rules are checked in a fixed order: repeated values,
 * help, version, the folder, --records, the --unit export, --json, the window-only options,
 * --check, and last the window, read and export cases. The first rule that is broken ends the
 * parse through `fail`, which throws away everything gathered so far. Each argument travels as
 * Latin-1, so its bytes come back whole through ToBytes. The texts a user types (the serial, the
 * find text, the watch pattern) are then read as UTF-8.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QStringList>

#include "notes/RecordsDatabase.h"

namespace kelvo {

namespace {

// Bytes in, bytes out: Latin-1 maps each byte to one character and back.
QString FromBytes(const char *s) { return QString::fromLatin1(s); }
// Only strings made by FromBytes come back as the exact bytes: for example, byte 0xE9 becomes
// U+00E9 and then 0xE9 again. Characters above U+00FF would not survive the trip.
std::string ToBytes(const QString &s) { return s.toLatin1().toStdString(); }

} // namespace

namespace {

// The usage names the program as it is installed, however it was started
// (and without an application object Qt cannot name it at all).
QString HelpText(const QCommandLineParser &parser) {
  // `text` is a copy because QString::replace changes the string it is called on.
  QString text = parser.helpText();
  // `^` anchors to the start of the whole text, so only the first line's program name is changed.
  // For example, "Usage: ./build/kelvo [options]" becomes "Usage: kelvo [options]".
  static const QRegularExpression kUsage(QStringLiteral("^Usage: \\S* "));
  return text.replace(kUsage, QStringLiteral("Usage: kelvo "));
}

} // namespace

// Returns at the first broken rule. When no other action is chosen, the action stays Run, which
// opens the window.
CommandLine ParseCommandLine(int argc, const char *const *argv) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Kelvo: a viewer of printed-circuit-board test-fixture data."));
  // With this mode "-last" is read as "--last", not as the four short options -l -a -s -t. The
  // same holds for "-help".
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Print this summary and end."));
  const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Print the version and end."));
  const QCommandLineOption last(QStringLiteral("last"),
                                QStringLiteral("Open the folder loaded last time (the folder chooser if it is gone)."));
  const QCommandLineOption exportTo(
      QStringLiteral("export"),
      QStringLiteral("Draw the board, fitted, into the picture OUT.png and end, without a window or a display."),
      QStringLiteral("OUT.png"));
  const QCommandLineOption side(QStringLiteral("side"),
                                QStringLiteral("With --export: the side, T (top), B (bottom) or both (side by side)."),
                                QStringLiteral("T|B|both"));
  const QCommandLineOption size(QStringLiteral("size"),
                                QStringLiteral("With --export: the picture's size in pixels (default 1920x1080)."),
                                QStringLiteral("WxH"));
  const QCommandLineOption report(
      QStringLiteral("report"),
      QStringLiteral("With --export or --json: read a tester's report as the find panel does (UTF-8, UTF-16 or 8-bit "
                     "text); - reads standard input. Each row is printed; the exit status is 3 when something is not "
                     "on the board, 4 when the report names nothing at all or holds no text. Without --export or "
                     "--json: show it in the window already open (see --new-window)."),
      QStringLiteral("FILE"));
  const QCommandLineOption find(
      QStringLiteral("find"),
      QStringLiteral("With --export, --json or for the open window: read TEXT as --report does."),
      QStringLiteral("TEXT"));
  const QCommandLineOption fit(QStringLiteral("fit"),
                               QStringLiteral("With --export: fit what was found (the default) or the whole board."),
                               QStringLiteral("found|board"));
  const QCommandLineOption check(
      QStringLiteral("check"),
      QStringLiteral("Check the fixture's own data (probes wired to two nets, nets without a probe, nails without a "
                     "pin, ...), print the findings and the coverage and end, without a window or a display. The "
                     "exit status is 5 when a probe is wired to more than one net."));
  const QCommandLineOption json(
      QStringLiteral("json"),
      QStringLiteral("With --check: print the findings as JSON. With --report or --find (with or without "
                     "--export): print what was read as one JSON object."));
  const QCommandLineOption records(
      QStringLiteral("records"),
      QStringLiteral("Where the notes and unit records are, for this run: a SQLite file, a PostgreSQL server's "
                     "address (postgresql://host/dbname?sslmode=require) or a service name (service=shop). A "
                     "password is refused: it belongs in ~/.pgpass or the service file."),
      QStringLiteral("LOCATION"));
  const QCommandLineOption unit(
      QStringLiteral("unit"),
      QStringLiteral("With --export REPORT.pdf or REPORT.csv: write the repair report of the unit SERIAL of the "
                     "board instead of a picture. The exit status is 6 when no such unit is recorded."),
      QStringLiteral("SERIAL"));
  const QCommandLineOption watch(
      QStringLiteral("watch"),
      QStringLiteral("Follow the folder LOGDIR: each new log a tester writes there, once it is whole, is read into "
                     "the find panel."),
      QStringLiteral("LOGDIR"));
  const QCommandLineOption watchPattern(QStringLiteral("watch-pattern"),
                                        QStringLiteral("With --watch: only the logs whose names match GLOB (*.log)."),
                                        QStringLiteral("GLOB"));
  const QCommandLineOption newWindow(
      QStringLiteral("new-window"),
      QStringLiteral("Open a window of its own. Without it, --report or --find without --export goes to the window "
                     "already open, which shows the rows, and the exit status is 3 when something is not on the "
                     "board, 4 when the text named nothing."));
  // Only options added here are known to the parser. Any other name makes parse() fail with Qt's
  // error text.
  parser.addOptions({help, version, last, exportTo, side, size, report, find, fit, check, json, records, unit, watch,
                     watchPattern, newWindow});
  parser.addPositionalArgument(QStringLiteral("FOLDER"),
                               QStringLiteral("The folder of the board's five files (default: the program's own)."),
                               QStringLiteral("[FOLDER]"));

  // The parser treats the first argument as the program's name and skips it. When argc is 0, a
  // placeholder name is added so that no real argument is lost.
  QStringList args;
  for (int i = 0; i < argc; ++i)
    args << FromBytes(argv[i]);
  if (args.isEmpty())
    args << QStringLiteral("kelvo");

  CommandLine cl;
  // `cl` is reset so that no half-filled field reaches the caller, and a copy is returned so that
  // `return fail(...)` ends the parse. For example, a folder given with --last leaves only the
  // Error action and the text "kelvo: --last and a folder cannot go together\ntry kelvo --help\n".
  auto fail = [&](const QString &why) {
    cl = CommandLine();
    cl.action = CommandLine::Action::Error;
    cl.error = why;
    // One line and where to read more: a script's log is no place for the
    // whole summary.
    cl.text = QStringLiteral("kelvo: ") + why + QStringLiteral("\ntry kelvo --help\n");
    return cl;
  };
  // Parsing fails on an unknown option or on an option that lacks its value.
  if (!parser.parse(args))
    return fail(parser.errorText());
  // An option that takes one value given twice is a mistake, not a choice
  // of the last: a script that asks for two things must not get one.
  for (const QCommandLineOption *once :
       {&exportTo, &side, &size, &report, &find, &fit, &records, &unit, &watch, &watchPattern}) {
    // Each option here has a single name, so names().front() is its long name.
    const QString name = once->names().front();
    if (parser.values(name).size() > 1)
      return fail(
          QStringLiteral("--%1 was given %2 times; it takes one value").arg(name).arg(parser.values(name).size()));
  }
  // Help and version are answered before the remaining checks, so "kelvo --help A B" prints the
  // summary and does not complain about two folders.
  if (parser.isSet(help)) {
    cl.action = CommandLine::Action::Help;
    cl.text = HelpText(parser);
    return cl;
  }
  if (parser.isSet(version)) {
    cl.action = CommandLine::Action::Version;
    cl.text = QStringLiteral("kelvo 1.1.4.1\n");
    return cl;
  }
  // For example, "kelvo A B" fails with "one folder at most, not 2".
  const QStringList folders = parser.positionalArguments();
  if (folders.size() > 1)
    return fail(QStringLiteral("one folder at most, not %1").arg(folders.size()));
  if (!folders.isEmpty()) {
    // An empty argument such as "" is refused here, so it never becomes an empty folder path.
    if (folders.front().isEmpty())
      return fail(QStringLiteral("the folder is an empty name"));
    cl.folder = ToBytes(folders.front());
  }
  cl.last = parser.isSet(last);
  // `cl.folder` counts as true when a folder was given, even one that is not tested yet for
  // existence.
  if (cl.last && cl.folder)
    return fail(QStringLiteral("--last and a folder cannot go together"));

  const bool exporting = parser.isSet(exportTo);
  const bool checking = parser.isSet(check);
  // The value is trimmed, so a location of spaces alone counts as empty. When ParseRecordsLocation
  // refuses the location, its reason in `why` follows "--records: ".
  if (parser.isSet(records)) {
    cl.records = parser.value(records).trimmed();
    QString why;
    if (cl.records.isEmpty())
      return fail(QStringLiteral("--records needs a location"));
    if (!ParseRecordsLocation(cl.records, why))
      return fail(QStringLiteral("--records: ") + why);
    // --records is refused with --check. With --export it is refused unless --unit is given too.
    if (checking || (exporting && !parser.isSet(unit)))
      return fail(QStringLiteral("--records goes with the window or with --unit"));
  }
  // The unit's report is settled here and returns before any picture option is read. That is why
  // --side, --size, --report, --find and --fit are refused in this branch, not ignored.
  if (parser.isSet(unit)) {
    if (!exporting)
      return fail(QStringLiteral("--unit goes with --export REPORT.pdf or REPORT.csv"));
    if (checking || parser.isSet(json))
      return fail(QStringLiteral("--check and --json cannot go with --export"));
    if (parser.isSet(side) || parser.isSet(size) || parser.isSet(report) || parser.isSet(find) || parser.isSet(fit))
      return fail(QStringLiteral("--side, --size, --report, --find and --fit draw a picture, not a unit's report"));
    if (cl.last)
      return fail(QStringLiteral("--last goes with the window, not with --export"));
    // The serial as the shell gave it: bytes, read as UTF-8 like a paste.
    cl.unit = QString::fromUtf8(ToBytes(parser.value(unit)));
    // A serial of spaces alone is refused, but a serial that passes is kept untrimmed.
    if (cl.unit.trimmed().isEmpty())
      return fail(QStringLiteral("--unit needs a serial number"));
    cl.exportPath = ToBytes(parser.value(exportTo));
    // The name is lower-cased only for this test, so "R.PDF" passes while exportPath keeps the
    // name as it was given.
    const QString path = parser.value(exportTo).toLower();
    if (!path.endsWith(QLatin1String(".pdf")) && !path.endsWith(QLatin1String(".csv")))
      return fail(QStringLiteral("a unit's report is written as .pdf or .csv, not \"%1\"").arg(parser.value(exportTo)));
    cl.action = CommandLine::Action::Export;
    return cl;
  }
  const bool marking = parser.isSet(report) || parser.isSet(find);
  cl.json = parser.isSet(json);
  // --json alone, or --json with --export but with neither --report nor --find, ends here.
  if (cl.json && !checking && !marking)
    return fail(QStringLiteral("--json goes with --check, --report or --find"));
  // Following a folder and a window of its own are the window's.
  if ((exporting || checking) && (parser.isSet(watch) || parser.isSet(watchPattern) || parser.isSet(newWindow)))
    return fail(QStringLiteral("--watch, --watch-pattern and --new-window go with the window, not with --%1")
                    .arg(exporting ? QStringLiteral("export") : QStringLiteral("check")));
  if (parser.isSet(watchPattern) && !parser.isSet(watch))
    return fail(QStringLiteral("--watch-pattern goes with --watch"));
  if (parser.isSet(watch)) {
    // An option that is not given has an empty value, so with no --watch-pattern the pattern stays
    // empty.
    cl.watch = ToBytes(parser.value(watch));
    if (cl.watch->empty())
      return fail(QStringLiteral("--watch needs a folder"));
    cl.watchPattern = QString::fromUtf8(ToBytes(parser.value(watchPattern)));
  }
  cl.newWindow = parser.isSet(newWindow);
  // Every use reaching this point has already passed the --records test, which refuses --records
  // together with --check.
  if (checking) {
    // One thing a run: a check prints text, an export may write to the
    // same standard output.
    if (exporting)
      return fail(QStringLiteral("--check and --export cannot go together"));
    if (parser.isSet(side) || parser.isSet(size) || marking || parser.isSet(fit))
      return fail(QStringLiteral("--side, --size, --report, --find and --fit go with --export"));
    if (cl.last)
      return fail(QStringLiteral("--last goes with the window, not with --check"));
    cl.action = CommandLine::Action::Check;
    return cl;
  }
  // Reading a report without a picture: --json alone says what it names.
  const bool reading = !exporting && marking && cl.json;
  if (!exporting && (parser.isSet(side) || parser.isSet(size) || parser.isSet(fit)))
    return fail(QStringLiteral("--side, --size and --fit go with --export"));
  // This is the window case: the action stays Run, and the report or text goes to a window, the
  // one open now or a new one.
  if (!exporting && !reading) {
    // A report or a text for the window: the one open, or a new one.
    if (cl.last && marking)
      return fail(QStringLiteral("--last and --report or --find cannot go together"));
    if (parser.isSet(report)) {
      cl.report = ToBytes(parser.value(report));
      if (cl.report->empty())
        return fail(QStringLiteral("--report needs a file name, or - for standard input"));
    }
    if (parser.isSet(find))
      cl.find = QString::fromUtf8(ToBytes(parser.value(find)));
    return cl;
  }
  // At this point the run either exports or reads, and --last belongs to neither.
  if (cl.last)
    return fail(exporting ? QStringLiteral("--last goes with the window, not with --export")
                          : QStringLiteral("--last goes with the window, not with --json"));
  if (parser.isSet(report)) {
    cl.report = ToBytes(parser.value(report));
    if (cl.report->empty())
      return fail(QStringLiteral("--report needs a file name, or - for standard input"));
  }
  // The text as the shell gave it: bytes, read as UTF-8 like a paste.
  if (parser.isSet(find))
    cl.find = QString::fromUtf8(ToBytes(parser.value(find)));
  // This is true even for an empty TEXT, so "--find ''" still asks for marking.
  cl.findGiven = parser.isSet(find);
  if (reading) {
    cl.action = CommandLine::Action::Read;
    return cl;
  }
  cl.action = CommandLine::Action::Export;
  cl.exportPath = ToBytes(parser.value(exportTo));
  if (cl.exportPath.empty())
    return fail(QStringLiteral("--export needs a file name"));
  // Reading the report from standard input and writing the picture to standard output cannot share
  // the streams, so the pair is refused.
  if (cl.report && *cl.report == "-" && cl.exportPath == "-")
    return fail(QStringLiteral("--report - and --export - cannot both use the standard streams"));
  if (cl.json && cl.exportPath == "-")
    return fail(QStringLiteral("--json and --export - cannot both use standard output"));
  if (parser.isSet(side)) {
    // The side is upper-cased, so "b" gives 'B'. Any casing of "both" gives '2', and any other
    // letter fails.
    const QString s = parser.value(side).toUpper();
    if (s != QLatin1String("T") && s != QLatin1String("B") && s != QLatin1String("BOTH"))
      return fail(QStringLiteral("--side takes T, B or both, not \"%1\"").arg(parser.value(side)));
    cl.side = s == QLatin1String("BOTH") ? '2' : s.at(0).toLatin1();
    cl.sideGiven = true;
  }
  if (parser.isSet(fit)) {
    const QString f = parser.value(fit).toLower();
    if (f != QLatin1String("found") && f != QLatin1String("board"))
      return fail(QStringLiteral("--fit takes found or board, not \"%1\"").arg(parser.value(fit)));
    // Any casing of "found" or "board" is accepted here.
    cl.fitBoard = f == QLatin1String("board");
  }
  if (parser.isSet(size)) {
    // Each side takes 1 to 5 digits, so toInt always fits.
    static const QRegularExpression kSize(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
    const QRegularExpressionMatch m = kSize.match(parser.value(size));
    // A value that does not match gives 0 by 0, which the range test then refuses. For example,
    // "800x600" passes, "32x32" is below the floor, and "100000x10" does not match at all.
    const int w = m.hasMatch() ? m.captured(1).toInt() : 0, h = m.hasMatch() ? m.captured(2).toInt() : 0;
    // Big enough for a caption and a board, small enough to fit in memory.
    if (w < 64 || h < 64 || w > 16384 || h > 16384)
      return fail(QStringLiteral("--size takes WxH from 64x64 to 16384x16384, not \"%1\"").arg(parser.value(size)));
    cl.size = QSize(w, h);
  }
  // The export is ready: the folder, side, fit and size chosen, and the action set to Export.
  return cl;
}

} // namespace kelvo
