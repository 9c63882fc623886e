/*
 * Converts between stored numbers and text for times, dates, bit strings and colours. Both date
 * directions share one day-number rule, built on LeapDaysBefore and MonthLength, so a change to
 * either helper must suit both. Malformed times and out-of-range months raise MkError, while typed
 * dates that cannot be read give an empty optional.
 */
#include "util/Convert.h"

#include "util/Error.h"
#include "util/Text.h"

namespace mk {

namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// `all` is the whole typed text and serves only the error message, which then shows what the user
// entered and not just the faulty part.
int Digits(std::string_view text, std::string_view all) {
    if (text.empty()) throw MkError("not a time of day: \"" + std::string(all) + "\"");
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') throw MkError("not a time of day: \"" + std::string(all) + "\"");
        v = v * 10 + (c - '0');
    }
    return v;
}

// The term trunc((y - 1) / 4) of the day-number rule; C++ division truncates toward zero.
int LeapDaysBefore(int y) { return (y - 1) / 4; }

} // namespace

std::string MinutesToText(uint16_t minutes) {
    return TwoDigits((minutes / 60) % 24) + ":" + TwoDigits(minutes % 60);
}

uint16_t TextToMinutes(std::string_view text) {
    if (text.size() < 3) throw MkError("not a time of day: \"" + std::string(text) + "\"");
    if (text[2] != ':') return 0;
    const int h = Digits(text.substr(0, 2), text);
    // At most two characters are taken, and one is enough: "12:5" gives 12 * 60 + 5 = 725.
    const int m = Digits(text.substr(3, 2), text);
    return static_cast<uint16_t>(h * 60 + m);
}

bool IsLeapYear(uint8_t y) { return y % 4 == 0; }

int MonthLength(int month, uint8_t y) {
    if (month < 1 || month > 12) throw MkError("month out of range: " + std::to_string(month));
    return month == 2 && IsLeapYear(y) ? 29 : kMonthDays[month - 1];
}

uint16_t DateToDayNumber(uint8_t day, uint8_t month, uint8_t y) {
    if (month < 1 || month > 12) throw MkError("month out of range: " + std::to_string(month));
    if (y > 99) throw MkError("year out of range: " + std::to_string(y));
    // For 1 March of year 4: 365 * 4 = 1460, no leap days before it, 31 + 29 for the earlier
    // months, then day 1 and the final 1, giving 1522.
    int n = 365 * y + LeapDaysBefore(y);
    for (int k = 1; k < month; ++k) n += MonthLength(k, y);
    return static_cast<uint16_t>(n + day + 1);
}

std::optional<ShortDate> DayNumberToDate(uint16_t n) {
    if (n == 0) return std::nullopt;
    const int n1 = n - 1;
    // 1461 is the number of days in four years. Multiplying first keeps the fraction: for 1522, 4
    // * 1521 / 1461 gives year 4.
    const int y = (4 * n1) / 1461;
    // What remains is the day of the year, counted from one: 1521 - 1460 = 61. The loop takes off
    // 31 and 29 and leaves 1 March. Its comparison is strict, so a rest equal to a month's length
    // stays as that month's last day.
    int rest = n1 - 365 * y - LeapDaysBefore(y);
    int k = 0;
    // The rest never exceeds the year's length; the bound on k only guards the table.
    while (k < 11 && MonthLength(k + 1, static_cast<uint8_t>(y)) < rest) {
        rest -= MonthLength(k + 1, static_cast<uint8_t>(y));
        ++k;
    }
    return ShortDate{static_cast<uint8_t>(rest), static_cast<uint8_t>(k + 1), static_cast<uint8_t>(y)};
}

std::string BitsToText(uint64_t value, int count) {
    std::string s;
    for (int i = 0; i < count && i < 64; ++i) s.insert(s.begin(), (value >> i) & 1 ? '1' : '0');
    return s;
}

std::string ByteToBitText(uint8_t value) { return BitsToText(value, 8); }

uint32_t ColorWordToRgb(uint16_t c) {
    const uint32_t r5 = c >> 11, g6 = (c >> 5) & 0x3F, b5 = c & 0x1F;
    // Fixed-point scaling to eight bits: 31 * 541052 >> 16 and 63 * 266294 >> 16 both give 255,
    // and the products fit in 32 bits.
    const uint32_t red = (r5 * 541052u) >> 16, green = (g6 * 266294u) >> 16, blue = (b5 * 541052u) >> 16;
    return red | (green << 8) | (blue << 16);
}

namespace {

// Digits only, one to `most` of them.
std::optional<int> DatePart(std::string_view s, size_t most) {
    if (s.empty() || s.size() > most) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

std::optional<ShortDate> TextToShortDate(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::string_view d, m, y;
    if (const size_t a = text.find('.'); a != std::string_view::npos) {
        const size_t b = text.find('.', a + 1);
        if (b == std::string_view::npos || text.find('.', b + 1) != std::string_view::npos) return std::nullopt;
        d = text.substr(0, a);
        m = text.substr(a + 1, b - a - 1);
        y = text.substr(b + 1);
    } else if (text.size() == 6 || text.size() == 8) {
        d = text.substr(0, 2);
        m = text.substr(2, 2);
        y = text.substr(4);
    } else {
        return std::nullopt;
    }
    const auto day = DatePart(d, 2), month = DatePart(m, 2);
    auto year = y.size() == 2 || y.size() == 4 ? DatePart(y, 4) : std::nullopt;
    if (!day || !month || !year) return std::nullopt;
    if (y.size() == 4) {
        if (*year < 2000 || *year > 2099) return std::nullopt;
        *year -= 2000;
    }
    // The month is tested first, because MonthLength throws for one outside 1..12.
    if (*month < 1 || *month > 12 || *day < 1 || *day > MonthLength(*month, static_cast<uint8_t>(*year)))
        return std::nullopt;
    return ShortDate{static_cast<uint8_t>(*day), static_cast<uint8_t>(*month), static_cast<uint8_t>(*year)};
}

} // namespace mk
