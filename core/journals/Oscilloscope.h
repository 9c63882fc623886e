#pragma once
// The oscilloscope capture as the model keeps it: two channel records, each an 8-byte head
// and 512 samples, at image offsets that do not depend on the directory.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mk {

class TMK;

class Oscilloscope {
public:
    static constexpr int kHeadSize = 8;
    static constexpr int kRecordSamples = 512;
    static constexpr int kSamples = 2 * kRecordSamples;
    // Image offsets of the heads; the samples follow each head directly.
    static constexpr int kHeadOffset[2] = {3542, 7606};

    Oscilloscope();  // the defaults: byte 0 = 1, bytes 4..5 = 128, byte 6 = 4 in both heads

    std::array<std::array<uint8_t, kHeadSize>, 2> Head{};
    std::array<uint8_t, kSamples> Samples{};  // 0..511 from the first record, 512.. the second

    // Copies both heads and their samples from the image. Bytes the image does not reach
    // (an image shorter than the second record) keep their defaults; returns false then.
    bool Load(const std::vector<uint8_t>& image);
    // Copies both heads and their samples into the image; a record the image cannot hold
    // whole is left out, and false returned then.
    bool Store(std::vector<uint8_t>& image) const;

    // Head fields by their use.
    uint8_t TimeBase() const { return Head[0][0]; }             // 0..9
    void SetTimeBase(uint8_t tb) { Head[0][0] = tb; }
    int16_t Level() const { return Int16(Head[0], 4); }
    uint8_t VoltScale() const { return Head[0][6]; }            // 0..2
    void SetVoltScale(uint8_t vs) { Head[0][6] = vs; }
    uint8_t DividerSelection() const { return Head[0][7]; }     // shown selection
    int16_t Reading() const { return Int16(Head[1], 4); }
    void SetReading(int16_t v) {
        Head[1][4] = static_cast<uint8_t>(v);
        Head[1][5] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
    }
    uint8_t Divider() const { return Head[1][7]; }              // 0..2

private:
    static int16_t Int16(const std::array<uint8_t, kHeadSize>& h, int at) {
        return static_cast<int16_t>(static_cast<uint16_t>(h[at] | (h[at + 1] << 8)));
    }
};

// LoadOscilloscope: the capture of the model's image.
Oscilloscope LoadOscilloscope(const TMK& mk);

// The scales of the capture: divisions per second of time base 0..9, volt base B of volt scale
// 0..2 in tenths of a volt, and the volt factor S of each volt scale.
inline constexpr int kOscTimeBases = 10;
inline constexpr int kOscDivisionsPerSecond[kOscTimeBases] = {2000, 1000, 500, 200, 100, 50, 20, 10, 5, 2};
inline constexpr int kOscScales = 3;
inline constexpr int kOscVoltBaseTenths[kOscScales] = {2, 5, 10};
inline constexpr int kOscVoltFactor[kOscScales] = {1, 2, 4};

// The capture for a spreadsheet: head row, then one row per sample: its number, its time in
// ms from the trigger point (sample 32) at the time base `timeBase` it was recorded with, the
// sample as stored, and its voltage as the screen's scale shows it (the height it is drawn at
// in divisions times the volts per division of the input divider). Throws MkError when an
// index lies outside the tables.
std::vector<std::vector<std::string>> CaptureTable(const Oscilloscope& o, int timeBase, bool english);

} // namespace mk
