/*
 * Builds the list of changes between two settings images as one string, model lines first, and
 * prints it; the exit status follows from whether that string is empty.
 */
#include "ReviewText.h"

#include "Command.h"

#include "review/Changes.h"

#include <iostream>

namespace mkctl {

std::string ModelLines(const mk::TMK& a, const mk::TMK& b) {
    std::string out;
    if (a.DeviceCode != b.DeviceCode)
        out += "DeviceCode: " + std::to_string(a.DeviceCode) + " -> " + std::to_string(b.DeviceCode) + "\n";
    const uint32_t va = mk::ReadDirectoryOf(a.Image).FirmwareVariant, vb = mk::ReadDirectoryOf(b.Image).FirmwareVariant;
    if (va != vb) out += "FirmwareVariant: " + std::to_string(va) + " -> " + std::to_string(vb) + "\n";
    return out;
}

int PrintChanges(const mk::TMK& a, const mk::TMK& b) {
    std::string out = ModelLines(a, b);
    // The texts are those of b's model, also when a is of another one.
    out += mk::ChangesText(mk::ListChanges(a.Image, b.Image, mk::ModelTexts(b.DeviceCode, b.Image)));
    std::cout << out << std::flush;
    if (!std::cout) return kError;
    return out.empty() ? kOk : kDiffer;
}

} // namespace mkctl
