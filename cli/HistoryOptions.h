#pragma once
// mkctl read and write archive into the vehicle history when a label is given.
#include "history/History.h"

#include <string>
#include <vector>

namespace mkctl {

struct HistoryOptions {
    bool archive = false;   // --label given
    std::string label;
    std::string folder;     // --history DIR; empty: [Common] HistoryFolder or the documents folder
};

// Takes --label L and --history DIR at args[i] (advancing i past the value). False when
// args[i] is neither; error set for a missing value.
bool TakeHistoryOption(const std::vector<std::string>& args, size_t& i, HistoryOptions& o, std::string& error);

// The history's folder for these options (inside a QtAppScope).
std::string HistoryFolder(const std::string& given);

// "YYYY-MM-DD HH:MM:SS" in local time.
std::string LocalTime(int64_t when);

} // namespace mkctl
