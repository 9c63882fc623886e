#pragma once
// Conversions between the compact forms the MK stores and the forms the user sees: time of
// day as minutes, dates as day numbers with two-digit years, colour words, bit strings.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mk {

// "HH:MM"; the hours wrap at 24 (1500 minutes are "01:00").
std::string MinutesToText(uint16_t minutes);

// "HH:MM" to minutes. A text whose third character is not ':' gives 0. Throws MkError for a
// text shorter than three characters or when the hour or minute part is empty or not digits.
uint16_t TextToMinutes(std::string_view text);

// Two-digit years; leap when divisible by 4 (so year 0 is leap).
bool IsLeapYear(uint8_t y);

// Length of month 1..12 of two-digit year y.
int MonthLength(int month, uint8_t y);

// Day number of a date. Throws MkError for a month outside 1..12 or a year above 99.
uint16_t DateToDayNumber(uint8_t day, uint8_t month, uint8_t y);

struct ShortDate {
    uint8_t day = 0;
    uint8_t month = 0;
    uint8_t year = 0;  // two-digit year
    bool operator==(const ShortDate&) const = default;
};

// Date of a day number; std::nullopt for 0, which encodes no date. Inverse of
// DateToDayNumber for every date from year 1 on.
std::optional<ShortDate> DayNumberToDate(uint16_t n);

// A typed date: "dd.mm.yy" with one or two digits for the day and the month ("5.3.25"), a
// four-digit year 2000..2099 ("15.03.2025"), or digits only ("150325", "15032025").
// std::nullopt for anything else or a day the month does not have.
std::optional<ShortDate> TextToShortDate(std::string_view text);

// `count` characters '0'/'1', bit count-1 first (count 0..64).
std::string BitsToText(uint64_t value, int count);
std::string ByteToBitText(uint8_t value);

// 5-6-5 colour word to a 24-bit colour: red in bits 0..7, green 8..15, blue 16..23.
uint32_t ColorWordToRgb(uint16_t c);

} // namespace mk
