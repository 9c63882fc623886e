/*
 * Builds the MK's requests on the link's buffers: a request starts a frame, adds its arguments,
 * runs the exchange and then takes any result from the reply. WriteBlock combines three of them
 * into a whole memory write, in the order begin, chunks, end. Nothing here catches exceptions, so
 * errors reach the caller.
 */
#include "link/Requests.h"

#include "util/Error.h"

namespace mk {

uint16_t Identify(TZQBaseInterface& link, uint8_t address) {
    link.BeginRequest(address, kCmdIdentify);
    // Set after BeginRequest, because starting a frame resets it to 0. The 3 bytes are the skipped
    // one and the two of the code.
    link.ReplyDataNeeded = 3;
    link.Exchange();
    link.TakeByte();
    return link.TakeWord();
}

void ReadPage(TZQBaseInterface& link, uint8_t address, uint16_t page, uint8_t* out) {
    link.BeginRequest(address, kCmdReadPage);
    link.AddWord(page);
    link.ReplyDataNeeded = kPageSize;
    link.Exchange();
    for (int i = 0; i < kPageSize; ++i) out[i] = link.TakeByte();
}

static void BlockRequest(TZQBaseInterface& link, uint8_t address, uint8_t command,
                         uint16_t memAddress, uint16_t length) {
    link.BeginRequest(address, command);
    link.AddWord(memAddress);
    link.AddWord(length);
    link.Exchange();
}

void BeginBlockWrite(TZQBaseInterface& link, uint8_t address, uint16_t memAddress, uint16_t length) {
    BlockRequest(link, address, kCmdBeginBlockWrite, memAddress, length);
}

void EndBlockWrite(TZQBaseInterface& link, uint8_t address, uint16_t memAddress, uint16_t length) {
    BlockRequest(link, address, kCmdEndBlockWrite, memAddress, length);
}

void WriteChunk(TZQBaseInterface& link, uint8_t address, uint16_t index, const uint8_t* data,
                uint16_t count) {
    // Tested first, so an oversized chunk leaves the request buffer untouched.
    if (count > kPageSize) throw MkError(kErrRange);
    link.BeginRequest(address, kCmdWriteChunk);
    link.AddWord(index);
    link.AddWord(count);
    for (int i = 0; i < count; ++i) link.AddByte(data[i]);
    link.Exchange();
}

void WriteBlock(TZQBaseInterface& link, uint8_t address, uint16_t memAddress, const uint8_t* data,
                uint16_t length) {
    BeginBlockWrite(link, address, memAddress, length);
    // For a length of 70, full is 2: chunks 0 and 1 carry 32 bytes each and chunk 2 the last 6. A
    // length of 64 sends no short chunk, and 0 sends only the begin and end requests.
    const int full = length / kPageSize;
    for (int i = 0; i < full; ++i)
        WriteChunk(link, address, static_cast<uint16_t>(i), data + i * kPageSize, kPageSize);
    if (length % kPageSize > 0)
        WriteChunk(link, address, static_cast<uint16_t>(full), data + full * kPageSize,
                   static_cast<uint16_t>(length % kPageSize));
    EndBlockWrite(link, address, memAddress, length);
}

bool IsMkUsbEntry(uint16_t vendor, uint16_t product, const std::string& description,
                  const std::string& manufacturer) {
    // The text test tells the adapter from other devices with the same pair of numbers.
    return vendor == kMkUsbVendor && product == kMkUsbProduct &&
           (description.find("Tarvello") != std::string::npos ||
            manufacturer.find("Tarvello") != std::string::npos);
}

} // namespace mk
