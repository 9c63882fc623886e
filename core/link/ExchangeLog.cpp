/*
 * Records link traffic in a fixed ring and prints it as text. The recording calls go through Next,
 * which claims and stamps a slot for the caller to fill; once the ring is full, the oldest entry
 * is overwritten and counted as dropped.
 */
#include "link/ExchangeLog.h"

#include <cstdio>

namespace mk {

// A capacity of 0 becomes 1, because the index arithmetic takes remainders by the ring's size.
ExchangeLog::ExchangeLog(Clock& clock, size_t capacity)
    : clock_(clock), start_(clock.NowMs()), ring_(capacity == 0 ? 1 : capacity) {}

ExchangeLog::Entry& ExchangeLog::Next(Kind kind, int attempt) {
    Entry& e = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    if (count_ < ring_.size()) ++count_;
    else ++dropped_;
    e.ms = clock_.NowMs() - start_;
    e.kind = kind;
    e.attempt = attempt;
    // A note sets no bytes, so without this a reused slot would print its old frame behind the
    // text.
    e.bytes.clear();  // keeps its storage
    e.text.clear();
    return e;
}

void ExchangeLog::OnRequest(const uint8_t* frame, size_t size, int attempt) {
    Next(Kind::Request, attempt).bytes.assign(frame, frame + size);
}

void ExchangeLog::OnReply(const uint8_t* frame, size_t size, int attempt) {
    Next(Kind::Reply, attempt).bytes.assign(frame, frame + size);
}

void ExchangeLog::OnFailure(const char* error, const uint8_t* frame, size_t size, int attempt) {
    Entry& e = Next(Kind::Failure, attempt);
    e.bytes.assign(frame, frame + size);
    e.text = error;
}

void ExchangeLog::Note(const std::string& text) { Next(Kind::Note, 0).text = text; }

// The slots keep their old contents; a count of 0 hides them.
void ExchangeLog::Clear() {
    head_ = count_ = dropped_ = 0;
    start_ = clock_.NowMs();
}

void ExchangeLog::Write(std::ostream& out) const {
    if (dropped_ > 0) out << "... " << dropped_ << " older entries dropped\n";
    // The oldest entry lies count_ slots behind head_; adding the size first keeps the unsigned
    // subtraction from wrapping. With size 4, head_ 1 and count_ 4 the walk starts at 1; with
    // head_ 3 and count_ 3, at 0.
    const size_t first = (head_ + ring_.size() - count_) % ring_.size();
    char head[48];
    for (size_t i = 0; i < count_; ++i) {
        const Entry& e = ring_[(first + i) % ring_.size()];
        std::snprintf(head, sizeof head, "%9lld ms ", static_cast<long long>(e.ms));
        out << head;
        switch (e.kind) {
        case Kind::Request: out << "-> #" << e.attempt; break;
        case Kind::Reply: out << "<- #" << e.attempt; break;
        case Kind::Failure: out << "!! #" << e.attempt << " " << e.text; break;
        case Kind::Note: out << "== " << e.text; break;
        }
        for (uint8_t b : e.bytes) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", b);
            out << hex;
        }
        out << "\n";
    }
}

} // namespace mk
