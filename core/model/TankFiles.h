#pragma once
// Tank settings files (*.trvo) and maintenance settings files (*.trvt): plain byte layouts of a
// few model fields, no header, little-endian. They let a calibration survive a firmware change
// of the MK, so their layouts never change.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mk {

class TMK;

constexpr size_t kTankFileSize = 245;
constexpr size_t kMaintenanceFileSize = 125;

// The two-point and seven-point lines and the tare table, in file order.
std::vector<uint8_t> EncodeTankFile(const TMK& mk);
// The first 125 bytes of block 5.
std::vector<uint8_t> EncodeMaintenanceFile(const TMK& mk);

// Lays file bytes over the model's records in file order. A short file fills the values it
// holds completely (an element of an array is one value, a name is one value) and leaves the
// rest as it was; bytes past the layout's end are ignored. Returns the number of file bytes
// taken.
size_t ApplyTankFile(TMK& mk, std::span<const uint8_t> bytes);
size_t ApplyMaintenanceFile(TMK& mk, std::span<const uint8_t> bytes);

// The first value of a file that the control it fills cannot show (outside its range, no item
// for it), as a message naming the control, the value and what the control takes; "" when every
// value fits. Checked before anything is applied, so that nothing is shown clamped while the
// model keeps another number.
std::string CheckTankFile(std::span<const uint8_t> bytes, bool english);
std::string CheckMaintenanceFile(std::span<const uint8_t> bytes, bool english);

} // namespace mk
