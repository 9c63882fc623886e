#pragma once
// Sub-commands of mkctl register themselves here; each lives in its own cmd_*.cpp file.
#include <functional>
#include <string>
#include <vector>

namespace mkctl {

// Exit codes shared by every sub-command.
enum Exit : int {
    kOk = 0,
    kDiffer = 1,       // diff: the files differ
    kError = 2,        // bad arguments, unreadable files, refused values
    kRefused = 3,      // the MK is another model or firmware, or a directory is damaged
    kLinkFailure = 4,  // no answer, bad replies, port problems
    kCancelled = 5,    // Ctrl-C, SIGTERM, SIGHUP
    kNotWritten = 6,   // write: the MK keeps no place for some settings of the file
};

struct Command {
    std::string name;
    std::string synopsis;  // one line for "mkctl --help"
    std::string help;      // full text for "mkctl CMD --help"
    std::function<int(const std::vector<std::string>& args)> run;  // args after CMD
};

// Registers a command; used through a static object in each cmd_*.cpp.
bool RegisterCommand(Command c);
const std::vector<Command>& Commands();

// Helpers shared by the commands.
bool ParseNumber(const std::string& text, long long& value);  // decimal or 0x-hex
// The number of an option in 0..limit; otherwise prints why ("not a number", "out of range")
// and returns false.
bool ParseOptionNumber(const std::string& option, const std::string& text, long long limit, long long& value);
bool Russian();                                                 // --lang ru given
std::string Msg(const char* ru, const char* en);                // text in the chosen language
int Fail(const std::string& message, int code = kError);        // prints to stderr, returns code

} // namespace mkctl

#define MKCTL_CONCAT2(a, b) a##b
#define MKCTL_CONCAT(a, b) MKCTL_CONCAT2(a, b)
#define MKCTL_COMMAND(...) \
    static const bool MKCTL_CONCAT(mkctl_registered_, __LINE__) = ::mkctl::RegisterCommand(::mkctl::Command{__VA_ARGS__})
