// Reading a tester's report: an ordinary file, or standard input, and never
// more than kLongestReport bytes of either. A named pipe without a writer,
// a device that never ends or a socket would hold the reader for good or
// fill the memory; they are refused before a byte is read.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace kelvo {

// The most a report may hold: a day of a busy tester's logs, and still
// well inside the memory of a station.
inline constexpr std::int64_t kLongestReport = std::int64_t{128} << 20;

enum class ReportRead { Read, Refused, TooLong, Failed };

// The bytes of the report at `path` ("-" for standard input), after what
// `bytes` holds already (a text to read before them): the report is never
// copied to join them. Anything but Read leaves `bytes` as it was, with the
// reason in `error`; `longest` counts the report's bytes alone.
ReportRead ReadReportFile(const std::string &path, std::string &bytes, QString &error,
                          std::int64_t longest = kLongestReport);

} // namespace kelvo
