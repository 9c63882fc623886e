#pragma once
// The one way the program reads and writes its files.
//
// Reading refuses anything that is not a regular file before opening it for reading: a FIFO
// or a device would block the open (or the read) for ever. Writing never touches the target
// until the new contents are complete on disk: they go to a temporary file in the same folder,
// are flushed and synced, and the temporary is renamed over the target (then the folder is
// synced where the platform has it). On any failure the temporary is removed and the old file
// stays as it was. On Linux the temporary is unnamed until it is whole (O_TMPFILE, then
// linkat), so a kill leaves nothing; a named one (".NAME.xxxxxxxx.tmp", locked while in use)
// that a killed save left behind is removed by the next save in that folder.
//
// Reasons are short texts in the current language; where the system gave one, they carry the
// system's own words ("Permission denied", "No such file or directory").
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace mk {

// File names are UTF-8 everywhere in the program. std::filesystem takes a narrow string in the
// system's code page, which on Windows is not UTF-8: names go in and out through these two.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8OfPath(const std::filesystem::path& path);
// A path as the user reads it: with the system's own separators (Qt hands paths over with '/'
// on every system, std::filesystem joins with a backslash on Windows). For texts only; what is stored
// or passed on keeps its own spelling.
std::string ShownPath(std::string_view utf8);

#ifdef _WIN32
// The system's message for a Win32 error code (GetLastError), in UTF-8, without the line end.
std::string WindowsErrorText(unsigned long code);
#endif

enum class ReadStatus { Ok, Missing, Failed };

// Reads at most `limit` bytes of the file into `bytes` (a longer file gives its first
// `limit` bytes; pass one more than the largest valid size to see that it is longer).
// Missing: no such file (reason set as well); Failed: anything else, with the reason.
ReadStatus ReadRegularFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& reason);

// Replaces the file's contents atomically. Returns false with the reason; the target is then
// unchanged and no temporary file is left. A symbolic link keeps pointing at the file it names.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& reason);

// The same for a file that must be new: written completely under a temporary name and put in
// place only if no file of that name exists, in one step, so that of several programs taking
// one name at once exactly one gets it and no file is ever replaced. `existed` tells that the
// name was taken (then nothing was written and the other file is untouched).
bool CreateFileAtomically(const std::string& path, std::string_view bytes, std::string& reason, bool& existed);

// For tests: false makes saves take a named temporary, as on a file system without unnamed
// ones (Linux only; elsewhere the temporary is always named).
void UseUnnamedTemporaries(bool use);

} // namespace mk
