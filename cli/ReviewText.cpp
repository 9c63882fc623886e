/*
 * Gathers all differences in one string whose emptiness decides the exit code, so a differing
 * device code alone counts as a difference; an output failure outranks both results.
 */
#include "ReviewText.h"

#include "Command.h"

#include "review/Changes.h"

#include <iostream>

namespace mkctl {

int PrintChanges(const mk::TMK& a, const mk::TMK& b) {
    std::string out;
    if (a.DeviceCode != b.DeviceCode)
        out += "DeviceCode: " + std::to_string(a.DeviceCode) + " -> " + std::to_string(b.DeviceCode) + "\n";
    out += mk::ChangesText(mk::ListChanges(a.Image, b.Image, mk::ModelTexts(b.DeviceCode, b.Image)));
    std::cout << out << std::flush;
    if (!std::cout) return kError;
    return out.empty() ? kOk : kDiffer;
}

} // namespace mkctl
