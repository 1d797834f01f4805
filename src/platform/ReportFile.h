// Reading a tester's report: an ordinary file, or standard input, and never
// more than kLongestReport bytes of either. A named pipe without a writer,
// a device that never ends or a socket would hold the reader for good or
// fill the memory; they are refused before a byte is read.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>

namespace kelvo {

// The most a report may hold: a day of a busy tester's logs, and still
// well inside the memory of a station.
inline constexpr std::int64_t kLongestReport = std::int64_t{128} << 20;

enum class ReportRead { Read, Refused, TooLong, Failed };

// The bytes of the report at `path` ("-" for standard input). Anything but
// Read comes with the reason in `error`.
ReportRead ReadReportFile(const std::string &path, QByteArray &bytes, QString &error,
                          std::int64_t longest = kLongestReport);

} // namespace kelvo
