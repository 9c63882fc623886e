#pragma once
// The screen-preview renderer: draws one picture of an MK screen at a time into a 320 x 240
// frame of colour words, with the sample values of the display parameters and the colours
// of the colour scheme being edited. The editor and mkctl share it.
#include "catalog/Capabilities.h"
#include "render/Fonts.h"
#include "render/Pictures.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mk {

class TMK;
class TMeasParBase;

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 240;
inline constexpr int kInfoPanelWidth = 80;
inline constexpr int kColorSchemeBytes = 56;

// 320 x 240 colour words (5-6-5), row by row.
struct Frame {
    std::array<uint16_t, kScreenWidth * kScreenHeight> Pixels{};

    uint16_t At(int x, int y) const { return Pixels[static_cast<size_t>(y * kScreenWidth + x)]; }
    // FNV-1a (64 bit) over the words of the leftmost `width` columns, low byte first.
    uint64_t Digest(int width = kScreenWidth) const;
    // The leftmost `width` columns as 24-bit colours (red in bits 0..7, green 8..15, blue
    // 16..23), row by row.
    std::vector<uint32_t> ToRgb(int width = kScreenWidth) const;
};

// The screen kinds of the layouts.
enum class ScreenKind { X1, X4, X9, X7, X3, X6, Graph, Arrow, Menu, Info, Single };

// Number of screens of a kind in the layouts (x1, menu, info, single: 1).
int ScreenCount(ScreenKind kind);

class PreviewRenderer {
public:
    PreviewRenderer();

    Frame frame;

    // Drawing state.
    int OriginX = 0, OriginY = 0;   // added to every drawing coordinate
    int CursorCol = 0, CursorRow = 0;  // character cell of the next character, from Origin
    uint16_t ForeColor = 0xFFFF;
    uint16_t BackColor = 0;
    int LineWidth = 1;
    const FontDef* Font = &Font8x16;

    // What the pictures draw from. Bind fills all of it from a model; tests may set it.
    std::array<uint8_t, kColorSchemeBytes> Scheme{};  // palette words, then element indexes
    uint8_t DispVar4 = 0;
    uint8_t DispVar9 = 0;
    std::array<uint8_t, 4> InfoPanel{};
    CapSet Caps;
    bool HybridSystemProtocol = false;
    bool English = false;                          // texts with two forms
    std::function<TMeasParBase*(int id)> Find;     // FindParameter; none: nothing found
    static constexpr uint32_t kGraphSeed = 0x2545F491u;
    uint32_t GraphSeed = kGraphSeed;               // sample columns of the graphs

    // While set, the primitives draw nothing: they fold what they would draw (their
    // arguments, the drawing state and the colours) into InputDigest. Two runs of one
    // painter from Reset that end with the same digest draw the same frame.
    bool Recording = false;
    uint64_t InputDigest = kDigestSeed;
    static constexpr uint64_t kDigestSeed = 0xcbf29ce484222325ull;

    // Back to the state of a new renderer (the frame black unless `keepFrame`).
    void Reset(bool keepFrame = false);

    // Scheme `editedScheme` (0 day, 1 night), DispVar4/9 and InfoPanel from the model's
    // records; capabilities and the current protocol from the device catalog; parameters
    // from the model's list; the language from EnglishVersion. The model must outlive the
    // renderer's use of Find.
    void Bind(const TMK& mk, int editedScheme);

    // Colour references of the scheme: E[k] is palette entry Scheme[k] (k = 32..55),
    // P[n] palette entry n.
    uint16_t E(int k) const;
    uint16_t P(int n) const;

    // Primitives.
    void FillScreen(uint16_t color);
    void Clear() { FillScreen(0); }
    void FillBox(int w, int h);
    void HLine(int x1, int x2, int y);
    void VLine(int x, int y1, int y2);
    void DrawMask(int dx, int dy, const Picture& picture);
    void SetCursor(int col, int row);
    void PutChar(uint8_t ch);                    // a Windows-1251 character
    void PutString(std::string_view utf8);
    void TextAt(int col, int row, std::string_view utf8);

    // Pictures; parameters are display parameter identifiers.
    void DrawSingle(int id);
    void DrawX1(std::span<const uint8_t, 4> ids);
    void DrawX4(std::span<const uint8_t, 4> ids);
    void DrawX9(std::span<const uint8_t, 9> ids);
    void DrawX6(std::span<const uint8_t, 6> ids);
    void DrawX7(std::span<const uint8_t, 7> ids);
    void DrawX3(std::span<const uint8_t, 3> ids);
    void DrawArrows(int left, int right);
    void DrawGraphs(int upper, int lower);
    void DrawMenu();
    void DrawInfoPanel();

    // One screen of the model's layouts: the picture of `kind` with the entries of screen
    // `screen` (0-based; Single takes `screen` as the parameter identifier). The frame is
    // cleared first, so a picture that draws nothing leaves a black screen. Throws
    // std::out_of_range for a screen number outside the layouts.
    void DrawScreen(const TMK& mk, ScreenKind kind, int screen);

private:
    void ResetState();
    void Note(std::initializer_list<int64_t> values);
    void TextPx(int x, int y, std::string_view utf8);  // text with its cell at pixel (x, y)
    void SetColors(int backE, int foreE);
    TMeasParBase* Prepared(int id) const;
    void DrawX9Cell(int pos, int id, bool variant);
    void DrawX7Row(int r, int id, bool plain);
    void DrawGraph(TMeasParBase& p, int top, int bottom, int colorE);
    void DrawDial(TMeasParBase& p, bool left);
};

// The text of a UTF-8 string as the fonts see it (Windows-1251 bytes).
std::string PreviewText(std::string_view utf8);

} // namespace mk
