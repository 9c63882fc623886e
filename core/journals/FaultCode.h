#pragma once
// Fault codes as the journals show them. The protocol descriptor's FaultCodeFormat picks the
// kind; kinds 7, 8 and 9 also depend on the protocol option selections of block 11.
#include <cstdint>
#include <string>

namespace mk {

class TMK;

// What the rendering of a fault code depends on.
struct FaultFormat {
    int32_t kind = 0;          // FaultCodeFormat of the protocol (1000: no fault codes)
    int64_t protTypeMain = 0;  // selection of protocol option 0
    int64_t protTypeAdd2 = 0;  // selection of protocol option 2
};

// Kind 8 codes from 0x4000 up: the decimal digits of the offset inside the code's quarter,
// laid into hexadecimal nibbles so that kind 0 shows them as P0ddd; 0 above 0x4FFF.
uint32_t ConvertKind8Code(uint32_t v);

// The text of code v. Kinds 7, 8 and 9 are resolved with the option selections first.
std::string FaultCodeText(uint32_t v, const FaultFormat& format);

// The fault format for the journals of the model's image: the catalog is rebuilt for the
// image's DeviceCode, Protocol and low byte of FirmwareVariant, so that every opening shows
// the same texts. When that build fails (or names no protocol) the codes are shown in kind 0.
FaultFormat FaultFormatOf(const TMK& mk);

} // namespace mk
