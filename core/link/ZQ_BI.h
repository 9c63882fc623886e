#pragma once
// The request and reply buffers of the link and the operations that fill a request frame and
// take values out of a reply frame.
//
// Frame (both directions): L, content, checksum; L counts itself and the checksum; the
// checksum makes the sum of all L bytes 0 modulo 256. Multi-byte values are little-endian.
#include "link/ZQ_BD.h"

#include <array>
#include <cstdint>
#include <string>

namespace mk {

// Error texts of the link. They are the same in both interface languages.
inline constexpr const char* kErrNoLink = "RS232. No link. Check PC-device connection.";
inline constexpr const char* kErrDelayInBlock = "RS232. Delay within block error.";
inline constexpr const char* kErrChecksum = "RS232. Exchange error.(0)";
inline constexpr const char* kErrZeroHeader = "RS232. Exchange error.(4)";
inline constexpr const char* kErrDeviceBusy =
    "Устройство занято. Возможно, оно находится в режиме местного управления.";
inline constexpr const char* kErrRange = "Range check error";
inline constexpr const char* kErrNoFreePort = "Can not find free serial port!";
// Raised when a new exchange or a port operation is started while an exchange is waiting for
// its reply (from a window event handler run by the link's event processing).
inline constexpr const char* kErrLinkInUse = "RS232. The link is busy with another exchange.";

class TZQBaseInterface : public TZQBaseDevice {
public:
    static constexpr int kBufferSize = 2048;

    std::array<uint8_t, kBufferSize> RequestBuffer{};  // byte 0 is reserved for L
    int32_t RequestLength = 0;  // bytes placed, counting byte 0, not the checksum
    std::array<uint8_t, kBufferSize> ReplyBuffer{};    // the last reply frame, byte 0 = L
    int32_t ReadPosition = 0;   // next byte to take
    // Data bytes (after the 4-byte reply header) the caller will take from the reply of the
    // request being built; a reply with fewer is a bad reply, checked after the header
    // checks (a busy MK sends none) with the checksum's text. BeginFrame resets it to 0.
    int32_t ReplyDataNeeded = 0;

    // Sum of ReplyBuffer[0 .. L-1] must be 0 modulo 256; else kErrChecksum.
    virtual void VerifyReply();

    // RequestLength := 1, ReplyDataNeeded := 0. Raises kErrLinkInUse while an exchange is
    // running.
    virtual void BeginFrame();
    // Writes L = RequestLength + 1 into byte 0 and the checksum after the content;
    // RequestLength stays L - 1. L > 255 is a range error (mk::MkError, kErrRange).
    virtual void FinishFrame();
    // Index above 2047 is a range error.
    virtual void AddByte(uint8_t b);
    virtual void AddWord(uint16_t w);
    virtual void AddLong(uint32_t v);
    virtual void AddSingle(float v);

    // Read at ReadPosition and advance it; an index above 2047 is a range error. What lies
    // beyond the reply's last content byte is whatever the buffer holds.
    virtual uint8_t TakeByte();
    virtual uint16_t TakeWord();
    virtual uint32_t TakeLong();
    virtual float TakeSingle();
    virtual double TakeDouble();
    // Bytes up to the next zero byte, which is consumed; no conversion of the bytes.
    virtual std::string TakeString();

    // The request header; nothing here, the frame protocol fills it in.
    virtual void BeginRequest(uint8_t address, uint8_t command);
    virtual void Exchange() = 0;
    virtual void Request(uint8_t address, uint8_t command) = 0;

    // True while an exchange waits for its reply. Window event handlers that can start an
    // exchange or touch the port (buttons of the main window, closing it) must test this
    // and ignore the event: the link has one request buffer and one reply buffer and is not
    // re-entrant. As a last line of defence such an operation raises kErrLinkInUse.
    bool Busy() const { return busy_; }

protected:
    void CheckIdle() const;
    bool busy_ = false;
};

} // namespace mk
