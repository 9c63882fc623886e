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
// attempt. Once the length byte is in, a port that can linger (SerialPort::Linger) lets the
// rest of the frame collect until one byte time before its last byte is due (the byte time
// in nanoseconds from the line settings, counted from the length byte's arrival as the
// bytes already behind it date it) and hands it over at once; the bytes still missing are
// then awaited one by one, so the frame is taken the moment its last byte is in, with about
// three wake-ups per reply instead of one per byte. On a closed port (or one that hung up) an
// attempt sleeps 1 ms instead, so the loop never spins.
//
// Late answers: replies carry nothing that names the request they answer, so after an attempt
// that timed out the MK's answer to it may still be on its way. Until the line has then been
// quiet for that attempt's whole first-byte window, nothing it carries is taken as a reply:
// the next Send discards it first. An exchange that succeeded only after a time-out owes the
// same quiet once more, so that when a very late first answer stood in for the retry's (the
// same request, so the same data), the retry's own answer behind it is discarded too instead
// of being taken by the next request. A clean line never owes any quiet.
#include "link/ZQ_RS_Base.h"
#include "util/Error.h"

#include <cstdint>
#include <functional>
#include <string>

namespace mk {

// Sees each attempt of every exchange: the request frame sent, then the reply frame taken or
// the failure (with the reply frame when one was received whole). Called on the link's
// thread while the exchange runs; it must not start an exchange.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void OnRequest(const uint8_t* frame, size_t size, int attempt) = 0;
    virtual void OnReply(const uint8_t* frame, size_t size, int attempt) = 0;
    virtual void OnFailure(const char* error, const uint8_t* frame, size_t size, int attempt) = 0;
    // A line of its own: the quiet waited for before a request, stray bytes heard, and once
    // per opened port kNoticeStrayBytes when the MK keeps sending bytes after its replies.
    virtual void OnNote(const std::string& text) { (void)text; }
};

inline constexpr const char* kNoticeStrayBytes =
    "the MK sends bytes after its replies; check the adapter and cable";

// Raised by the link's waits and retries when Abandon says the user broke off.
struct LinkAbandoned : MkError {
    LinkAbandoned() : MkError("RS232. Broken off.") {}
};

class TZQ_RS : public TZQ_RS_Base {
public:
    // SectionName "RS232"; line settings 115200 / 8 / 0 / 2.
    TZQ_RS(SerialPort& port, PortNames& names, Clock& clock, EventPump* pump = nullptr,
           LinkUi* ui = nullptr);

    uint16_t ReplyTimeout = 1000;  // ms, base wait for a reply's first byte
    uint16_t ByteTimeout = 200;    // ms, longest wait for each further byte
    uint8_t PortType = 0;          // 0: plain full-duplex RS232, the only kind used

    FrameObserver* Observer = nullptr;  // the exchange log, when one is kept
    // Looked at while the line is kept quiet and before each retry: true ends the exchange
    // with LinkAbandoned.
    std::function<bool()> Abandon;

    static constexpr int kAttempts = 3;
    static constexpr int kRetryPauseMs = 50;
    static constexpr int kTroubleBeforeSettling = 3;
    // How long a settling line listens for bytes behind a reply at first and at most; it grows
    // whenever an exchange still fails while settling (they came later than that): at least
    // doubled, and to twice the time from the last reply's end to the failed reply's first byte.
    static constexpr int64_t kSettleMs = 2, kLongestSettleMs = 64;
    static constexpr int kShortQuietMs = 100;  // after a reply that came but failed its checks

    // BeginFrame, then address, the header word 1, command.
    void BeginRequest(uint8_t address, uint8_t command) override;
    // FinishFrame, then up to three Transact attempts 50 ms apart; the third attempt's error
    // is raised unchanged. On success ReadPosition := 5.
    void Exchange() override;
    // BeginRequest, Exchange.
    void Request(uint8_t address, uint8_t command) override;

    // The steps of Exchange; called by it.
    // Waits out the quiet the line owes after a time-out (discarding what arrives), purges
    // both queues, writes the finished frame.
    virtual void Send();
    // First byte within ReplyTimeout + round(9600 / BaudRate * RequestLength) ms, each
    // further byte within ByteTimeout ms; then VerifyReply.
    virtual void Receive();
    // Send, Receive, then the reply header checks (bytes 1..3 all zero; byte 4 = 0xFF busy),
    // then the reply's length against ReplyDataNeeded (kErrChecksum).
    virtual void Transact();

    // True while the line owes quiet after a time-out (the next Send waits it out).
    bool OwesQuiet() const { return quietOwedMs_ > 0; }

    // Grows whenever some reply may have been taken for the wrong request: bytes were waiting
    // when a request was about to go out, an attempt failed, a frame stalled. The reader then
    // checks the pages around it again.
    uint32_t Doubts() const { return doubts_; }
    // The part of those that shows a whole answer out of place: a frame's worth of bytes (6 or
    // more) waiting before a request or heard afterwards. A failed attempt or a stray byte or
    // two do not: the retry goes out on a quiet line.
    uint32_t Displacements() const { return displacements_; }
    // Listens for one reply window of the last request; true when a frame's worth of bytes
    // (6 or more) was heard (it is discarded). A read ends with this: an answer heard now was
    // not matched to its request.
    bool HeardAfterwards();
    // After repeated trouble with bytes behind every reply the line settles briefly before each
    // request; reset when the port is opened again.
    bool Settling() const { return settling_; }
    void ClosePort() override;

private:
    bool ReadAttempt(uint8_t& byte, int64_t deadline);
    // After the length byte: waits for the rest of the frame as the line rate brings it and
    // takes what has come, advancing `i`. Returns the tick at which the last byte taken came.
    int64_t TakeRestOfFrame(int length, int& i);
    // From now on the line owes `windowMs` of quiet before anything is sent.
    void OweQuiet(int64_t windowMs);
    size_t AwaitQuietLine();  // the bytes it dropped
    // Lets the line settle for a few byte times; returns the bytes heard (discarded).
    size_t Settle();
    void Note(const std::string& text);
    void CheckAbandoned();
    [[noreturn]] void TimedOut(const char* error, int64_t quietMs);

    int64_t quietSince_ = 0;    // last moment something was heard (or the time-out)
    int64_t quietOwedMs_ = 0;   // 0: nothing owed
    int64_t replyWindowMs_ = 0; // first-byte window of the last attempt
    bool timedOut_ = false;     // the last Receive ended in a time-out
    uint32_t doubts_ = 0;
    uint32_t displacements_ = 0;
    int attempt_ = 0;           // attempt of the exchange in progress
    int troubleRun_ = 0;        // exchanges in a row that found stray bytes or needed a retry
    bool settling_ = false;
    int64_t settleMs_ = kSettleMs;
    int64_t replyEndMs_ = -1;     // when the last reply taken was whole
    int64_t firstByteAtMs_ = -1;  // when the first byte of the attempt's reply came; -1: none
    bool strayNoticed_ = false;
    bool strayBeforeSend_ = false;  // the request of the attempt in progress found bytes waiting
    bool promptSend_ = false;       // ... and went out right behind the last reply
    bool drainedSinceReply_ = true; // the line was listened to since the last reply
};

} // namespace mk
