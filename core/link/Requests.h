#pragma once
// The five requests of the MK and the block write, on top of the frame protocol.
// Reply time-outs are the caller's: 100 ms for identify and read page, 2000 ms for writing.
#include "link/ZQ_BI.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace mk {

enum LinkCommand : uint8_t {
    kCmdIdentify = 1,
    kCmdReadPage = 5,
    kCmdBeginBlockWrite = 12,
    kCmdWriteChunk = 4,
    kCmdEndBlockWrite = 7,
};

inline constexpr int kPageSize = 32;   // bytes per page read and per full chunk
inline constexpr uint8_t kBusAddresses[3] = {0xFC, 0xFD, 0xFE};

// Identify: skips the first data byte, returns DeviceCode. A reply with fewer than 3 data
// bytes is a bad reply (kErrChecksum, retried).
uint16_t Identify(TZQBaseInterface& link, uint8_t address);
// Read page: the 32 bytes of memory from page * 32 onward into `out`. A reply with fewer
// than 32 data bytes is a bad reply (kErrChecksum, retried).
void ReadPage(TZQBaseInterface& link, uint8_t address, uint16_t page, uint8_t* out);
void BeginBlockWrite(TZQBaseInterface& link, uint8_t address, uint16_t memAddress, uint16_t length);
// count <= 32, else a range error before anything is sent.
void WriteChunk(TZQBaseInterface& link, uint8_t address, uint16_t index, const uint8_t* data,
                uint16_t count);
void EndBlockWrite(TZQBaseInterface& link, uint8_t address, uint16_t memAddress, uint16_t length);
// Begin (A, n), chunks of 32 with indexes 0.., a last short chunk for n mod 32, end (A, n).
void WriteBlock(TZQBaseInterface& link, uint8_t address, uint16_t memAddress, const uint8_t* data,
                uint16_t length);

// The USB entry of the MK's adapter: vendor 04d8, product 000a and "Tarvello"
// (case-sensitive) in its description or its manufacturer text.
inline constexpr uint16_t kMkUsbVendor = 0x04d8;
inline constexpr uint16_t kMkUsbProduct = 0x000a;
bool IsMkUsbEntry(uint16_t vendor, uint16_t product, const std::string& description,
                  const std::string& manufacturer);

} // namespace mk
