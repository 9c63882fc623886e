/*
 * Builds request frames and decodes reply frames byte by byte. BeginFrame reserves byte 0, the Add
 * methods append at RequestLength, and FinishFrame fills in the length and checksum; the Take
 * methods read on from ReadPosition. Wider values go through AddByte and TakeByte, so the bounds
 * checks there cover them too.
 */
#include "link/ZQ_BI.h"

#include "util/Error.h"

#include <bit>
#include <cstring>

namespace mk {

void TZQBaseInterface::CheckIdle() const {
    if (busy_) throw MkError(kErrLinkInUse);
}

void TZQBaseInterface::VerifyReply() {
    const int length = ReplyBuffer[0];
    unsigned sum = 0;
    for (int i = 0; i < length; ++i) sum += ReplyBuffer[i];
    if (sum % 256 != 0) throw MkError(kErrChecksum);
}

void TZQBaseInterface::BeginFrame() {
    CheckIdle();
    RequestLength = 1;
    ReplyDataNeeded = 0;
}

void TZQBaseInterface::FinishFrame() {
    const int length = RequestLength + 1;
    if (RequestLength < 0 || length > 255) throw MkError(kErrRange);
    // Written before the summing because the length byte counts too. For content 0xFC, 1 the
    // length is 4, the sum 257 and the checksum 255, which makes 512. The outer remainder below
    // turns 256 into 0 when the sum is already a multiple.
    RequestBuffer[0] = static_cast<uint8_t>(length);
    unsigned sum = 0;
    for (int i = 0; i < RequestLength; ++i) sum += RequestBuffer[i];
    RequestBuffer[RequestLength] = static_cast<uint8_t>((256 - sum % 256) % 256);
}

void TZQBaseInterface::AddByte(uint8_t b) {
    if (RequestLength < 0 || RequestLength >= kBufferSize) throw MkError(kErrRange);
    RequestBuffer[RequestLength++] = b;
}

void TZQBaseInterface::AddWord(uint16_t w) {
    AddByte(static_cast<uint8_t>(w & 0xFF));
    AddByte(static_cast<uint8_t>(w >> 8));
}

void TZQBaseInterface::AddLong(uint32_t v) {
    for (int i = 0; i < 4; ++i) AddByte(static_cast<uint8_t>(v >> (8 * i)));
}

void TZQBaseInterface::AddSingle(float v) { AddLong(std::bit_cast<uint32_t>(v)); }

uint8_t TZQBaseInterface::TakeByte() {
    if (ReadPosition < 0 || ReadPosition >= kBufferSize) throw MkError(kErrRange);
    return ReplyBuffer[ReadPosition++];
}

uint16_t TZQBaseInterface::TakeWord() {
    // Two statements fix the order of the reads; within one expression it would be unspecified.
    uint16_t lo = TakeByte();
    uint16_t hi = TakeByte();
    return static_cast<uint16_t>(lo | (hi << 8));
}

uint32_t TZQBaseInterface::TakeLong() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(TakeByte()) << (8 * i);
    return v;
}

float TZQBaseInterface::TakeSingle() { return std::bit_cast<float>(TakeLong()); }

double TZQBaseInterface::TakeDouble() {
    uint64_t v = 0;
    // Widened before the shift, which goes up to 56 bits.
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(TakeByte()) << (8 * i);
    return std::bit_cast<double>(v);
}

std::string TZQBaseInterface::TakeString() {
    std::string s;
    // If no zero byte follows, the loop ends with TakeByte's range error at the end of the buffer.
    for (uint8_t b = TakeByte(); b != 0; b = TakeByte()) s.push_back(static_cast<char>(b));
    return s;
}

void TZQBaseInterface::BeginRequest(uint8_t, uint8_t) {}

} // namespace mk
