#pragma once
// The frame protocol on the serial endpoint: sending a request, awaiting and checking the
// reply with time-outs that scale with the request, three attempts per request.
//
// Typical use (the sequences do this):
//   link.ReplyTimeout = 100;
//   link.BeginRequest(address, 5); link.AddWord(page); link.Exchange();
//   for (...) data.push_back(link.TakeByte());
// Errors are mk::MkError carrying the texts of ZQ_BI.h.
//
// Waiting: every read attempt waits on the port for at most SerialPort::MaxWaitMs() (1 ms
// unless the port serves window events while it waits) and never past the deadline, and
// returns as soon as a byte arrives; pending window events are processed after every
// attempt. On a closed port (or one that hung up) an attempt sleeps 1 ms instead, so the
// loop never spins.
#include "link/ZQ_RS_Base.h"

#include <cstdint>

namespace mk {

class TZQ_RS : public TZQ_RS_Base {
public:
    // SectionName "RS232"; line settings 115200 / 8 / 0 / 2.
    TZQ_RS(SerialPort& port, PortNames& names, Clock& clock, EventPump* pump = nullptr,
           LinkUi* ui = nullptr);

    uint16_t ReplyTimeout = 1000;  // ms, base wait for a reply's first byte
    uint16_t ByteTimeout = 200;    // ms, longest wait for each further byte
    uint8_t PortType = 0;          // 0: plain full-duplex RS232, the only kind used

    static constexpr int kAttempts = 3;
    static constexpr int kRetryPauseMs = 50;

    // BeginFrame, then address, the header word 1, command.
    void BeginRequest(uint8_t address, uint8_t command) override;
    // FinishFrame, then up to three Transact attempts 50 ms apart; the third attempt's error
    // is raised unchanged. On success ReadPosition := 5.
    void Exchange() override;
    // BeginRequest, Exchange.
    void Request(uint8_t address, uint8_t command) override;

    // The steps of Exchange; called by it.
    // Purges both queues, writes the finished frame.
    virtual void Send();
    // First byte within ReplyTimeout + round(9600 / BaudRate * RequestLength) ms, each
    // further byte within ByteTimeout ms; then VerifyReply.
    virtual void Receive();
    // Send, Receive, then the reply header checks (bytes 1..3 all zero; byte 4 = 0xFF busy).
    virtual void Transact();

private:
    bool ReadAttempt(uint8_t& byte, int64_t deadline);
};

} // namespace mk
