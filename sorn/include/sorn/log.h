// Log files: a bounded record of timestamped lines in two alternating files ("log1.log" and
// "log2.log" by default, on the PRIMARY file system). When a line would take the current file past
// the size limit, the other file is emptied and becomes current, so the newest lines are always
// kept and the record never takes much more than twice the limit. Writing never reports a failure
// and never changes the caller's current error; a line that cannot be written is dropped.
#pragma once

#include <cstdarg>
#include <cstddef>

#include <sorn/datetime.h>
#include <sorn/printf_format.h>

namespace Sorn::Log {

// Size limit of one file, in bytes, until SetMaxSize changes it.
inline constexpr std::size_t DEFAULT_MAX_LOG_SIZE = 524288;
// Longest message of one line; longer ones are cut.
inline constexpr unsigned MAX_MESSAGE = 1023;
// Longest module text of one line; longer ones are cut.
inline constexpr unsigned MAX_MODULE = 255;
// Capacity of the file-name buffer, terminating NUL included.
inline constexpr unsigned MAX_LOG_NAME = 1024;

// A line: date, blank, time, ": ", optionally "[module] ", the message, CR LF.
inline constexpr Types::Date::Formats DateFormat = Types::Date::DDMMYY;
inline constexpr Types::Time::Formats TimeFormat = Types::Time::HHHMMMSSS;

// Appends one line, under the log's lock. A line is never split between the two files.
void Write(const char* format, ...) SORN_PRINTF(1, 2);
void vWrite(const char* format, va_list args) SORN_PRINTF(1, 0);
void WriteWithModule(const char* module, const char* format, ...) SORN_PRINTF(2, 3);
void vWriteWithModule(const char* module, const char* format, va_list args) SORN_PRINTF(2, 0);

// Reads the record back, older file first: size holds the buffer's capacity on entry and the
// count read on success. False when there is nothing (more) to read.
bool ReadFirst(char* buffer, unsigned& size);
bool ReadNext(char* buffer, unsigned& size);

// Closes the current file and names the files after base (null: "log"). The text is kept by
// pointer, not copied: it must outlive the log's use of it. The next write resumes in whichever
// file of the new base holds the newest lines.
void SetFilename(const char* base);
void SetMaxSize(std::size_t bytes);
std::size_t GetMaxSize();

// Name of file 1 or 2 of the current base, in a process-wide buffer; null when it does not fit.
const char* GetLogName(unsigned number);

}  // namespace Sorn::Log
