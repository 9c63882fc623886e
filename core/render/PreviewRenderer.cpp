/*
 * Draws sample screens of the device into a pixel frame, from the layouts, colours and parameter
 * texts of a model. Bind copies the colours and options and sets the parameter lookup; DrawScreen
 * then reads the parameter ids of one screen and hands them to the matching Draw method. These
 * work through a few primitives that share an origin, a text cursor, a font, a line width and two
 * colours, so the order of calls matters throughout. While Recording is set, the primitives add
 * their arguments to InputDigest and leave the pixels alone.
 */
#include "render/PreviewRenderer.h"

#include "catalog/MeasPars.h"
#include "catalog/Prots.h"
#include "model/MK.h"
#include "render/InfoPanel.h"
#include "util/Convert.h"
#include "util/Lang.h"
#include "util/Text.h"

#include <algorithm>
#include <stdexcept>

namespace mk {

// ---------------------------------------------------------------------------------------
// Frame

uint64_t Frame::Digest(int width) const {
    // 64-bit FNV-1a over the pixels, row by row, low byte of each pixel before the high one.
    // Splitting the word makes the result independent of the machine's byte order. Columns from
    // width on do not count.
    uint64_t h = 0xcbf29ce484222325ull;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < width; ++x) {
            uint16_t w = At(x, y);
            h = (h ^ (w & 0xFF)) * 0x100000001b3ull;
            h = (h ^ (w >> 8)) * 0x100000001b3ull;
        }
    return h;
}

std::vector<uint32_t> Frame::ToRgb(int width) const {
    std::vector<uint32_t> out;
    out.reserve(static_cast<size_t>(width * kScreenHeight));
    uint16_t last = 0;
    // Start with the colour of word 0 already converted, to match last, so the first pixel needs
    // no special case.
    uint32_t lastRgb = ColorWordToRgb(0);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < width; ++x) {
            uint16_t w = At(x, y);
            if (w != last) {  // screens are mostly runs of one colour
                last = w;
                lastRgb = ColorWordToRgb(w);
            }
            out.push_back(lastRgb);
        }
    return out;
}

// The number of screens of a kind, which is also the bound DrawScreen checks against. The kinds
// not listed have a single screen.
int ScreenCount(ScreenKind kind) {
    switch (kind) {
    case ScreenKind::X4: return 6;
    case ScreenKind::X9: return 3;
    case ScreenKind::X7: return 4;
    case ScreenKind::X3: return 3;
    case ScreenKind::X6: return 2;
    case ScreenKind::Graph: return 8;
    case ScreenKind::Arrow: return 8;
    default: return 1;
    }
}

std::string PreviewText(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// ---------------------------------------------------------------------------------------
// State and primitives

PreviewRenderer::PreviewRenderer() = default;

// Puts colours, options, lookup and digest back to their start values, and the pixels too unless
// keepFrame is set. It clears what Bind fills in, so Bind has to come after it.
void PreviewRenderer::Reset(bool keepFrame) {
    if (!keepFrame) frame.Pixels.fill(0);
    ResetState();
    CursorCol = CursorRow = 0;
    ForeColor = 0xFFFF;
    BackColor = 0;
    Scheme.fill(0);
    DispVar4 = DispVar9 = 0;
    InfoPanel.fill(0);
    Caps = CapSet{};
    HybridSystemProtocol = false;
    English = false;
    // Without a lookup Prepared returns null, and the pictures built from parameters draw none of
    // them.
    Find = nullptr;
    GraphSeed = kGraphSeed;
    Recording = false;
    InputDigest = kDigestSeed;
}

void PreviewRenderer::Note(std::initializer_list<int64_t> values) {
    uint64_t h = InputDigest;
    // Mixes in whole 64-bit values in order, so the same calls in another order give another
    // digest. The first value of each note is a number from 1 to 6 that tells the primitives
    // apart.
    for (int64_t v : values) h = (h ^ static_cast<uint64_t>(v)) * 0x100000001b3ull;
    InputDigest = h;
}

// Copies everything but the parameters, so a later change of scheme, protocol or language shows up
// after another Bind.
void PreviewRenderer::Bind(const TMK& mk, int editedScheme) {
    const FieldDef* schemes = FindField("ColorSchemes");
    const auto& rec = mk.Record(10);
    // The schemes lie one after the other in record 10. Any editedScheme other than 1 selects the
    // first.
    size_t at = schemes->offset + static_cast<size_t>(kColorSchemeBytes * (editedScheme == 1 ? 1 : 0));
    for (int k = 0; k < kColorSchemeBytes; ++k) Scheme[static_cast<size_t>(k)] = rec.at(at + static_cast<size_t>(k));
    DispVar4 = static_cast<uint8_t>(mk.Get("DispVar4"));
    DispVar9 = static_cast<uint8_t>(mk.Get("DispVar9"));
    for (int k = 0; k < 4; ++k) InfoPanel[static_cast<size_t>(k)] = static_cast<uint8_t>(mk.Get("InfoPanel", k));
    Caps = Capabilities();
    const TProtBase* prot = CurrentProtocol();
    // With no current protocol the flag is false.
    HybridSystemProtocol = prot && prot->HybridSystem;
    English = EnglishVersion;
    // The lookup keeps a reference to the model, which must therefore outlive every drawing made
    // after this call.
    Find = [&mk](int id) { return mk.FindParameter(id); };
}

// Palette colour n: two bytes, low byte first, from the first 32 bytes of the scheme. The mask
// limits n to 0..15; colour 7 comes from bytes 14 and 15, and 0x1F, 0xF8 there give 0xF81F.
uint16_t PreviewRenderer::P(int n) const {
    size_t i = static_cast<size_t>(n & 15) * 2;
    return static_cast<uint16_t>(Scheme[i] | (Scheme[i + 1] << 8));
}

// Colour of a screen element: byte k of the scheme holds a palette number in its low four bits. If
// byte 33 is 5, E(33) is P(5). The palette itself fills bytes 0..31, so elements start at 32.
uint16_t PreviewRenderer::E(int k) const { return P(Scheme[static_cast<size_t>(k)] & 15); }

// Leaves the two colours alone: a picture that starts with this call still has to set them before
// it draws.
void PreviewRenderer::ResetState() {
    OriginX = OriginY = 0;
    CursorCol = CursorRow = 0;
    LineWidth = 1;
    Font = &Font8x16;
}

void PreviewRenderer::SetColors(int backE, int foreE) {
    BackColor = E(backE);
    ForeColor = E(foreE);
}

void PreviewRenderer::FillScreen(uint16_t color) {
    if (Recording) return Note({1, color});
    frame.Pixels.fill(color);
}

// Fills from the origin and cuts the box at the screen edges, so callers may pass a size that
// reaches over them.
void PreviewRenderer::FillBox(int w, int h) {
    int x0 = std::max(OriginX, 0), x1 = std::min(OriginX + w, kScreenWidth);
    int y0 = std::max(OriginY, 0), y1 = std::min(OriginY + h, kScreenHeight);
    // Covers a box wholly to the side of the screen, where the width passed to the fill would be
    // negative. A box above or below gives an empty row loop.
    if (x1 <= x0) return;
    if (Recording) return Note({2, x0, x1, y0, y1, BackColor});
    for (int y = y0; y < y1; ++y)
        std::fill_n(frame.Pixels.data() + static_cast<size_t>(y * kScreenWidth + x0), x1 - x0, BackColor);
}

// Both ends belong to the line and may come in either order. Coordinates are relative to the
// origin.
void PreviewRenderer::HLine(int x1, int x2, int y) {
    if (x1 > x2) std::swap(x1, x2);
    int xa = std::max(OriginX + x1, 0), xb = std::min(OriginX + x2, kScreenWidth - 1);
    // Width 1 gives row y itself; width 2 gives y - 1 and y. Callers that fit lines around a field
    // rely on this.
    int top = OriginY + y - LineWidth / 2;
    if (Recording) return Note({3, xa, xb, top, LineWidth, ForeColor});
    for (int yy = std::max(top, 0); yy < std::min(top + LineWidth, kScreenHeight); ++yy)
        for (int x = xa; x <= xb; ++x) frame.Pixels[static_cast<size_t>(yy * kScreenWidth + x)] = ForeColor;
}

void PreviewRenderer::VLine(int x, int y1, int y2) {
    if (y1 > y2) std::swap(y1, y2);
    int ya = std::max(OriginY + y1, 0), yb = std::min(OriginY + y2, kScreenHeight - 1);
    int left = OriginX + x - LineWidth / 2;
    // xb is one past the last column, while yb above is the last row itself; the two loops differ
    // accordingly.
    int xa = std::max(left, 0), xb = std::min(left + LineWidth, kScreenWidth);
    if (Recording) return Note({4, ya, yb, xa, xb, ForeColor});
    for (int y = ya; y <= yb; ++y)
        for (int xx = xa; xx < xb; ++xx) frame.Pixels[static_cast<size_t>(y * kScreenWidth + xx)] = ForeColor;
}

void PreviewRenderer::DrawMask(int dx, int dy, const Picture& pic) {
    const int bx = OriginX + dx, by = OriginY + dy;
    // The picture enters the digest by its address, so digests of recordings can be compared
    // within one run of the program but not between runs.
    if (Recording) return Note({5, bx, by, reinterpret_cast<intptr_t>(&pic), ForeColor});
    // The part of the picture that falls on the screen: with bx = -5 drawing starts at picture
    // column 5.
    const int i0 = std::max(0, -bx), i1 = std::min(pic.Width, kScreenWidth - bx);
    const int j0 = std::max(0, -by), j1 = std::min(pic.Height, kScreenHeight - by);
    const int rowBytes = (pic.Width + 7) / 8;
    for (int j = j0; j < j1; ++j) {
        const uint8_t* row = pic.Bits + j * rowBytes;
        // Index from the row start: bx may be negative, and only columns i0..i1 are touched.
        uint16_t* line = frame.Pixels.data() + static_cast<size_t>(by + j) * kScreenWidth;
        for (int i = i0; i < i1;) {
            const uint8_t b = row[i / 8];
            if (b == 0) {  // most of a picture is clear: skip a byte at a time
                // Go to the start of the next byte, not 8 further on: a clipped picture may begin
                // inside a byte, and from i = 5 the next one starts at 8.
                i = (i / 8 + 1) * 8;
                continue;
            }
            if ((b >> (7 - i % 8)) & 1) line[bx + i] = ForeColor;
            ++i;
        }
    }
}

// Counts in character cells of the current font from the origin, so the same cursor means another
// place after a change of font.
void PreviewRenderer::SetCursor(int col, int row) {
    CursorCol = col;
    CursorRow = row;
}

void PreviewRenderer::PutChar(uint8_t ch) {
    const FontDef& f = *Font;
    int g = f.GlyphOf(ch);
    // A character without a glyph takes no room: the cursor stays and the next one closes the gap.
    if (g < 0) return;
    // The limit counts cells from the origin as if it were at the corner; the clipping below deals
    // with the real position. The cursor does not move here, so a string that starts at a negative
    // column draws nothing.
    if (CursorCol < 0 || CursorRow < 0 || CursorCol >= kScreenWidth / f.Width || CursorRow >= kScreenHeight / f.Height)
        return;
    const int bx = OriginX + CursorCol * f.Width, by = OriginY + CursorRow * f.Height;
    if (Recording) {
        Note({6, bx, by, reinterpret_cast<intptr_t>(&f), g, ForeColor, BackColor});
        // Has to advance just as real drawing does, or the rest of the string would be recorded at
        // this same place.
        ++CursorCol;
        return;
    }
    const int i0 = std::max(0, -bx), i1 = std::min(f.Width, kScreenWidth - bx);
    const int j0 = std::max(0, -by), j1 = std::min(f.Height, kScreenHeight - by);
    const uint8_t* bits = f.Glyph(g);
    const int rb = f.RowBytes();
    for (int j = j0; j < j1; ++j) {
        const uint8_t* row = bits + j * rb;
        // Index from the row start: bx may be negative, and only columns i0..i1 are touched.
        uint16_t* line = frame.Pixels.data() + static_cast<size_t>(by + j) * kScreenWidth;
        // Unlike a mask, a character paints its whole cell, clear pixels included, so BackColor
        // must suit what lies underneath.
        for (int i = i0; i < i1; ++i) line[bx + i] = ((row[i / 8] >> (7 - i % 8)) & 1) ? ForeColor : BackColor;
    }
    ++CursorCol;
}

void PreviewRenderer::PutString(std::string_view utf8) {
    for (char c : PreviewText(utf8)) PutChar(static_cast<uint8_t>(c));
}

void PreviewRenderer::TextAt(int col, int row, std::string_view utf8) {
    SetCursor(col, row);
    PutString(utf8);
}

// Moves the origin to the text and leaves it there. A TextAt(0, 1) that follows therefore lands
// one line below, and a DrawMask or line needs the origin set again first.
void PreviewRenderer::TextPx(int x, int y, std::string_view utf8) {
    OriginX = x;
    OriginY = y;
    TextAt(0, 0, utf8);
}

// Readies a parameter before its texts and numbers are read. Returns null without a lookup or when
// the lookup finds nothing, so callers must check.
TMeasParBase* PreviewRenderer::Prepared(int id) const {
    TMeasParBase* p = Find ? Find(id) : nullptr;
    if (p) p->PrepareData();
    return p;
}

namespace {

// Length in characters as drawn, one byte each after the conversion; the UTF-8 size would count
// Cyrillic letters twice.
int Len(std::string_view utf8) { return static_cast<int>(PreviewText(utf8).size()); }

// Most English menu samples are one character wider than the row: take the surplus from the
// widest run of blanks (the padding that right-aligns the value), so that "Off" does not lose
// its last letter at the screen edge.
std::string FitColumns(std::string_view utf8, int columns) {
    std::string t(utf8);
    while (Len(t) > columns) {
        size_t best = std::string::npos, bestLen = 0;
        for (size_t i = 0; i < t.size();) {
            if (t[i] != ' ') { ++i; continue; }
            size_t j = i;
            while (j < t.size() && t[j] == ' ') ++j;
            // With >= the last of several equal runs wins. In "Now in tank l     50" the run of
            // five before the number is the longest, so the 20 characters become 19 and the words
            // keep their single blanks.
            if (j - i >= bestLen) { best = i; bestLen = j - i; }
            i = j;
        }
        // No blank left to remove: the text stays too long and PutChar drops what passes the edge.
        if (best == std::string::npos) break;
        t.erase(best, 1);
    }
    return t;
}

// Start of a text of `len` characters centred in `width` pixels (truncating division, so a
// text wider than the box starts left of it).
int Centred(int width, int len, const FontDef& f) { return (width - len * f.Width) / 2; }

} // namespace

// ---------------------------------------------------------------------------------------
// Pictures

void PreviewRenderer::DrawSingle(int id) {
    TMeasParBase* p = Prepared(id);
    if (!p) return;
    ResetState();
    Clear();
    SetColors(33, 32);
    FillBox(kScreenWidth, 120);
    Font = &Digits40x80;
    TextPx(Centred(kScreenWidth, Len(p->SampleText), *Font), 20, p->SampleText);

    OriginX = 0;
    OriginY = 120;
    SetColors(35, 34);
    FillBox(kScreenWidth, 120);
    Font = &Font16x32;
    TextPx(8, 128, p->LongCaption);
    if (!p->Bar) return;
    // Uses the origin the long caption left at (8, 128), so it stands at y 160, level with the
    // maximum that is right-aligned next.
    TextAt(0, 1, p->MinText);
    TextPx(kScreenWidth - 8 - Len(p->MaxText) * Font->Width, 128 + Font->Height, p->MaxText);

    OriginX = 8;
    OriginY = 192;
    LineWidth = 1;
    HLine(0, 304, 0);
    HLine(0, 304, 31);
    VLine(304, 0, 31);
    // An empty range has no proportion to show, and the division below would be by zero.
    if (p->Max == p->Min) return;
    // Length of the bar in 64 bits: with Min 0, Max 200 and Sample 50 it is 304 * 50 / 200 = 76. A
    // sample outside the range is then clamped to the frame.
    int64_t fill = 304 * (int64_t(p->Sample) - p->Min) / (int64_t(p->Max) - p->Min);
    fill = std::clamp<int64_t>(fill, 0, 304);
    // Rows 1 to 30 lie between the frame lines at 0 and 31. Even an empty bar draws column 0,
    // which serves as the left side of the frame.
    for (int y = 1; y <= 30; ++y) HLine(0, static_cast<int>(fill), y);
}

void PreviewRenderer::DrawX1(std::span<const uint8_t, 4> ids) {
    // The large value is parameter 12 whatever the layout says; the four ids choose the cells of
    // the strip below.
    TMeasParBase* p = Prepared(12);
    if (!p) return;
    ResetState();
    Clear();
    SetColors(33, 32);
    FillBox(kScreenWidth, 137);
    Font = &Digits40x80;
    // The bottom of the digits rests on the strip: 137 - 80 puts their top at 57.
    TextPx(kScreenWidth - 8 - Len(p->SampleText) * Font->Width, 137 - Font->Height, p->SampleText);
    Font = &Font16x32;
    TextPx(kScreenWidth - 8 - Len(p->LongCaption) * Font->Width, 8, p->LongCaption);

    OriginX = 0;
    OriginY = 137;
    BackColor = E(35);
    FillBox(kScreenWidth, 103);
    ForeColor = E(34);
    // Kept because the cases 55 and 56 switch to another colour, which would otherwise carry over
    // into the next cell.
    const uint16_t stripFore = ForeColor;
    for (int item = 0; item < 4; ++item) {
        const int x0 = 80 * item;
        ForeColor = stripFore;
        // The texts of the previous cell moved the origin, and DrawMask adds it to its own
        // coordinates.
        OriginX = OriginY = 0;
        switch (ids[static_cast<size_t>(item)]) {
        case 7:
            Font = &Font16x32;
            // Five characters of 16 pixels fill the 80-pixel cell exactly, so the centring gives
            // 0.
            TextPx(x0 + Centred(80, 5, *Font), 203, "15:12");
            break;
        case 8:
            DrawMask(x0 + 40, 195, GasStation);
            Font = &Font8x16;
            TextPx(x0 + 30, 142, English ? "3l" : "3л");
            TextAt(0, 1, English ? "20km" : "20км");
            break;
        case 10:
            DrawMask(x0 + 10, 205, Acc);
            Font = &Font16x32;
            TextPx(x0 + Centred(80, 5, *Font), 156, "12.3V");
            break;
        case 17: case 38: case 86: case 87: case 88: {
            Font = &Font8x16;
            TextPx(x0 + 30, 142, "30");
            const char* cap = "";
            switch (ids[static_cast<size_t>(item)]) {
            case 17: cap = English ? "Tct" : "Tож"; break;
            case 38: cap = English ? "Tol" : "Tм"; break;
            case 86: cap = English ? "Ten" : "Tдв"; break;
            case 87: cap = English ? "Twt" : "Tв"; break;
            default: cap = English ? "Tcl" : "Tц"; break;
            }
            Font = &Font16x32;
            TextPx(x0 + 30, 203, cap);
            break;
        }
        case 55:
            DrawMask(x0 + 7, 140, BoatScaleT);
            ForeColor = E(55);
            DrawMask(x0 + 40, 183, BoatT);
            break;
        case 56:
            DrawMask(x0 + 10, 140, BoatScaleC);
            ForeColor = E(55);
            DrawMask(x0 + 40, 183, BoatC);
            break;
        case 91:
            Font = &Font8x16;
            TextPx(x0 + 30, 142, "-1");
            // Here a text comes before the mask inside one cell, so the origin has to go back to
            // zero once more.
            OriginX = OriginY = 0;
            DrawMask(x0 + 40, 158, BoatMotor);
            Font = &Font16x32;
            TextPx(x0 + 30, 203, "Tri");
            break;
        default:
            break;
        }
    }
}

void PreviewRenderer::DrawX4(std::span<const uint8_t, 4> ids) {
    ResetState();
    Clear();
    const bool chequer = DispVar4 == 1;
    for (int s = 0; s < 4; ++s) {
        TMeasParBase* p = Prepared(ids[static_cast<size_t>(s)]);
        // An id without a parameter leaves its quarter as cleared.
        if (!p) continue;
        const int x = (s % 2) * 160, y = (s / 2) * 120;
        const bool diag = s == 0 || s == 3;
        // In the chequered variant both halves of a cell share one pair of colours: 33/32 for
        // cells 0 and 3, 35/34 for 1 and 2. Otherwise every upper half has the first pair and
        // every lower half the second.
        if (chequer && !diag) SetColors(35, 34); else SetColors(33, 32);
        OriginX = x;
        OriginY = y;
        // One column wider than the cell, so no gap shows at the seam; the next cell paints over
        // the surplus.
        FillBox(161, 64);
        Font = &Digits32x64;
        TextPx(x + Centred(160, Len(p->SampleText), *Font), y, p->SampleText);
        if (chequer && diag) SetColors(33, 32); else SetColors(35, 34);
        OriginX = x;
        OriginY = y + 64;
        FillBox(161, 56);
        Font = &Font16x32;
        // The unit's cell begins 8 rows above the end of the name's. Those rows are blank in
        // every glyph the unit texts use, so drawing the unit first keeps both lines whole.
        TextPx(x + 8, y + 88, p->Unit4);
        TextPx(x + 8, y + 64, p->Name4);
    }
    // The grid comes last, since the boxes would cover it, and from the corner again, since the
    // texts moved the origin.
    OriginX = OriginY = 0;
    ForeColor = E(36);
    LineWidth = 1;
    VLine(159, 0, kScreenHeight - 1);
    HLine(0, kScreenWidth - 1, 119);
}

void PreviewRenderer::DrawX9Cell(int pos, int id, bool variant) {
    TMeasParBase* p = Prepared(id);
    if (!p) return;
    // Positions count row by row in a grid of 3 by 3 cells of 106 by 80 pixels: position 5 is
    // column 2, row 1, at (212, 80).
    const int x = (pos % 3) * 106, y = (pos / 3) * 80;
    // With three cells to a row, odd positions form a chequerboard. In the variant an odd cell is
    // 35/34 throughout and an even one 33/32; otherwise the pairs split upper and lower part.
    const bool odd = pos % 2 == 1;
    if (variant && odd) SetColors(35, 34); else SetColors(33, 32);
    OriginX = x;
    OriginY = y;
    FillBox(107, 49);
    Font = &Font16x32;
    TextPx(x + Centred(106, Len(p->SampleText), *Font), y + 8, p->SampleText);
    if (variant && !odd) SetColors(33, 32); else SetColors(35, 34);
    OriginX = x;
    OriginY = y + 48;
    // Starts at row 48 and so covers the last row of the 49-row box above.
    FillBox(106, 32);
    Font = &Font8x16;
    TextPx(x + 4, y + 48, p->Name9);
    TextAt(0, 1, p->Unit9);
}

void PreviewRenderer::DrawX9(std::span<const uint8_t, 9> ids) {
    ResetState();
    Clear();
    for (int s = 0; s < 9; ++s) DrawX9Cell(s, ids[static_cast<size_t>(s)], DispVar9 == 1);
    OriginX = OriginY = 0;
    ForeColor = E(36);
    LineWidth = 1;
    for (int x : {106, 212, 319}) VLine(x, 0, kScreenHeight - 1);
    for (int y : {79, 159, 239}) HLine(0, kScreenWidth - 1, y);
}

void PreviewRenderer::DrawX6(std::span<const uint8_t, 6> ids) {
    ResetState();
    Clear();
    if (TMeasParBase* p = Prepared(ids[0])) {
        SetColors(33, 32);
        // The first parameter takes the room of four cells, two by two. It goes first because its
        // lower box reaches below row 160, into the area of the bottom cells.
        FillBox(213, 90);
        Font = &Digits40x80;
        TextPx(Centred(213, Len(p->SampleText), *Font), 5, p->SampleText);
        OriginX = 0;
        OriginY = 90;
        if (DispVar9 == 1) SetColors(33, 32); else SetColors(35, 34);
        FillBox(213, 170);
        Font = &Font16x32;
        TextPx(8, 96, p->Name9);
        TextAt(0, 1, p->Unit9);
    }
    // The grid positions the large cell leaves free; it covers 0, 1, 3 and 4. Cell k takes id k +
    // 1, as the first id is already used.
    static constexpr int kCells[5] = {2, 5, 6, 7, 8};
    for (int k = 0; k < 5; ++k) DrawX9Cell(kCells[k], ids[static_cast<size_t>(k + 1)], DispVar9 == 1);
    OriginX = OriginY = 0;
    ForeColor = E(36);
    LineWidth = 1;
    // Starts at row 160, because above it the line would run through the large cell.
    VLine(106, 160, 239);
    VLine(212, 0, 239);
    HLine(213, 319, 79);
    HLine(0, 319, 159);
}

void PreviewRenderer::DrawX7Row(int r, int id, bool plain) {
    TMeasParBase* p = Prepared(id);
    if (!p) return;
    if (plain) {
        // Black on white whatever the scheme; DrawX3 asks for this in its two lower rows.
        BackColor = 0xFFFF;
        ForeColor = 0;
    } else if (r % 2 == 0) {
        SetColors(33, 32);
    } else {
        SetColors(35, 34);
    }
    OriginX = 0;
    // Seven rows of 32 pixels with 8 left free above: row 6 begins at 200.
    OriginY = 8 + 32 * r;
    FillBox(kScreenWidth, 32);
    Font = &Font16x32;
    TextAt(0, 0, p->Name7);
    // Drawn after the name, so where a long name meets the value, the value stays whole.
    TextAt(kScreenWidth / Font->Width - Len(p->SampleText), 0, p->SampleText);
}

void PreviewRenderer::DrawX7(std::span<const uint8_t, 7> ids) {
    ResetState();
    Clear();
    for (int r = 0; r < 7; ++r) DrawX7Row(r, ids[static_cast<size_t>(r)], false);
}

void PreviewRenderer::DrawX3(std::span<const uint8_t, 3> ids) {
    ResetState();
    Clear();
    if (TMeasParBase* p = Prepared(ids[0])) {
        SetColors(33, 32);
        FillBox(kScreenWidth, 137);
        Font = &Digits40x80;
        // Puts three quarters of the free width on the left: four digits take 160 pixels, so the
        // text starts at (960 - 480) / 4 = 120 and 40 remain on the right.
        TextPx((960 - 120 * Len(p->SampleText)) / 4, 49, p->SampleText);
        OriginX = 0;
        OriginY = 137;
        SetColors(35, 34);
        FillBox(kScreenWidth, 32);
        Font = &Font16x32;
        TextPx(0, 137, p->LongCaption);
    }
    // Row 5 begins at 8 + 5 * 32 = 168 and covers the last pixel row of the caption strip, which
    // leaves no gap.
    DrawX7Row(5, ids[1], true);
    DrawX7Row(6, ids[2], true);
}

namespace {
// Label places of the dial scales around the dial centre, from the lowest value on.
constexpr int kDialDx[9] = {-51, -83, -83, -51, 0, 51, 83, 83, 51};
// Positive values point up, as DrawDial subtracts them from the centre row. The places run
// clockwise from the lower left, with the fifth at the top.
constexpr int kDialDy[9] = {-70, -27, 27, 70, 87, 70, 27, -27, -70};
} // namespace

void PreviewRenderer::DrawDial(TMeasParBase& p, bool left) {
    // Matches the disc: 199 pixels wide, it has its middle 99 from its edge, so at 99 for the left
    // dial and 121 + 99 = 220 for the right.
    const int cx = left ? 99 : 220;
    ForeColor = E(left ? 47 : 48);
    OriginX = OriginY = 0;
    DrawMask(left ? 0 : 121, 0, Circle99);
    // Colour of labels and scale, and still set on return: DrawArrows reads it straight after the
    // left dial.
    ForeColor = left ? E(p.WideScale ? 54 : 49) : E(50);
    // The colour of the disc again, so the cells of the labels do not show against it.
    BackColor = E(left ? 47 : 48);
    // The left dial uses the first five label places, the half turn up to the top; the right one
    // uses all nine.
    const int steps = left ? 4 : 8;
    for (int i = 0; i <= steps; ++i) {
        // Multiplied in 64 bits before the division: an axis from 0 to 8000 in 8 steps gives 0,
        // 1000, 2000 and so on.
        int64_t v = p.AxisMin + (int64_t(p.AxisMax) - p.AxisMin) * i / steps;
        std::string text = std::to_string(v);
        TextPx(cx + kDialDx[i] - Len(text) * Font->Width / 2, 99 - kDialDy[i] - Font->Height / 2, text);
    }
    OriginX = OriginY = 0;
    if (left) DrawMask(25, 25, ScaleL);
    else DrawMask(146, 25, ScaleR);
}

void PreviewRenderer::DrawArrows(int left, int right) {
    TMeasParBase* pl = Prepared(left);
    // Without the left parameter nothing is drawn. A missing right one just leaves out its dial,
    // arrow and texts.
    if (!pl) return;
    TMeasParBase* pr = Prepared(right);
    ResetState();
    Font = &Font8x16;
    BackColor = E(45);
    FillBox(kScreenWidth, 200);
    DrawDial(*pl, true);
    // Must be read before the right dial sets its own colour.
    const uint16_t leftScale = ForeColor;
    if (pr) DrawDial(*pr, false);
    OriginX = OriginY = 0;
    ForeColor = E(51);
    // The picture is 129 wide, so at 35 its middle, 64 further on, falls on the dial centre 99;
    // the right one at 156 falls on 220.
    DrawMask(35, 35, Arrow);
    if (pr) {
        ForeColor = E(52);
        DrawMask(156, 35, Arrow);
    }
    if (pl->GaugeCircle) {
        ForeColor = leftScale;
        DrawMask(37, 76, Circle9);
    }
    OriginY = 200;
    BackColor = E(53);
    ForeColor = E(46);
    FillBox(kScreenWidth, 40);
    // Four pixels below the top of the strip; the two text lines of 16 pixels then start at 204
    // and 220.
    OriginY = 204;
    TextAt(4, 0, pl->GaugeName);
    TextAt(4, 1, pl->GaugeUnit);
    if (pr) {
        TextAt(24, 0, pr->GaugeName);
        TextAt(24, 1, pr->GaugeUnit);
    }
}

namespace {
// A small generator of its own, so that a preview is the same on every platform.
struct XorShift32 {
    // Must not be zero: shifts and exclusive-or would keep it zero for good.
    uint32_t s;
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
};
constexpr int kPlotLeft = 2;     // the value axis
constexpr int kPlotColumns = 260;  // x 3 .. 262
constexpr int kPlotRight = kPlotLeft + kPlotColumns;
constexpr int kGraphTextX = 268;
} // namespace

void PreviewRenderer::DrawGraph(TMeasParBase& p, int top, int bottom, int colorE) {
    OriginX = OriginY = 0;
    LineWidth = 1;
    // sample columns
    const int height = bottom - top - 1;
    // Samples spread over a tenth beyond the value, away from zero. Taking minimum and maximum
    // keeps the order for negative values too: 800 gives 800..880, and -50 gives -55..-50.
    const int64_t lo = std::min<int64_t>(p.Sample, int64_t(p.Sample) + p.Sample / 10);
    const int64_t hi = std::max<int64_t>(p.Sample, int64_t(p.Sample) + p.Sample / 10);
    // The id goes into the seed, so two graphs on one screen differ, while the same parameter and
    // GraphSeed repeat the same curve.
    XorShift32 rng{GraphSeed ^ (0x9E3779B1u * (p.Id + 1u))};
    if (rng.s == 0) rng.s = 1;
    ForeColor = E(colorE);
    for (int i = 0; i < kPlotColumns; ++i) {
        // hi is at least lo, so the divisor is at least 1, even when the value is too small to
        // have a tenth.
        int64_t v = lo + int64_t(rng.Next() % uint64_t(hi - lo + 1));
        // Scales to the rows inside the frame: with a range of 0..1000 and a height of 89, the
        // value 500 gives 44. An empty range gives no columns.
        int64_t h = p.Max == p.Min ? 0 : (v - p.Min) * height / (int64_t(p.Max) - p.Min);
        h = std::clamp<int64_t>(h, 0, height);
        // The column stands on the row above the bottom line; at full height it ends at top + 1,
        // just inside the frame.
        if (h > 0) VLine(kPlotLeft + 1 + i, bottom - static_cast<int>(h), bottom - 1);
    }
    // frame, axes and time marks
    ForeColor = E(40);
    VLine(kPlotLeft, top, bottom);
    HLine(kPlotLeft, kPlotRight, top);
    HLine(kPlotLeft, kPlotRight, bottom);
    // Marks at sixths of the plot, rounded down: the first at 2 + 43 = 45, the last at the right
    // edge, 262.
    for (int i = 1; i <= 6; ++i) VLine(kPlotLeft + kPlotColumns * i / 6, bottom + 1, bottom + 3);
    // texts beside the plot
    Font = &Font8x16;
    // The colour DrawGraphs filled the area with, so the text cells blend in.
    BackColor = E(41);
    TextPx(kGraphTextX, top, p.MaxText);
    TextPx(kGraphTextX, bottom - 16, "  1c");
    ForeColor = E(colorE);
    TextPx(kGraphTextX, (top + bottom) / 2 - 8, p.SampleText);
}

void PreviewRenderer::DrawGraphs(int upper, int lower) {
    TMeasParBase* pu = Prepared(upper);
    if (!pu) return;
    // Id 0 means there is no second graph. Any other id that is not found still halves the first
    // plot and leaves the lower half empty.
    TMeasParBase* pl = lower ? Prepared(lower) : nullptr;
    ResetState();
    Font = &Font8x16;
    BackColor = E(41);
    FillBox(kScreenWidth, 200);
    OriginY = 200;
    BackColor = E(44);
    FillBox(kScreenWidth, 40);
    if (lower == 0) {
        DrawGraph(*pu, 4, 194, 42);
    } else {
        DrawGraph(*pu, 4, 94, 42);
        if (pl) DrawGraph(*pl, 104, 194, 43);
    }
    // caption strip: time marks under the plot, then the graph captions
    BackColor = E(44);
    ForeColor = E(40);
    static constexpr const char* kTimes[3] = {"15:25:00", "15:25:30", "15:26:00"};
    for (int k = 0; k < 3; ++k) {
        // Centres at the odd sixths, x 45, 132 and 218, which are the marks 1, 3 and 5 under the
        // plot. A time has eight characters, so it starts four character widths to the left.
        int centre = kPlotLeft + kPlotColumns * (2 * k + 1) / 6;
        TextPx(centre - 4 * Font->Width, 202, kTimes[k]);
    }
    ForeColor = E(42);
    TextPx(kPlotLeft, 221, pu->GraphCaption);
    if (pl) {
        ForeColor = E(43);
        TextPx(kScreenWidth - 2 - Len(pl->GraphCaption) * Font->Width, 221, pl->GraphCaption);
    }
}

void PreviewRenderer::DrawMenu() {
    static constexpr const char* kEn[7] = {
        "Refilled l        0", "Now in tank l     50", "Refueling to full   ", "Fan              Off",
        "% of injection    On", "Spark plugs drying  ", "ECU reset           "};
    static constexpr const char* kRu[7] = {
        "Заправлено л      0", "Теперь в баке л  50", "Заправка до полн.  ", "Вентилятор     Откл",
        "% на впрыск     Вкл", "Сушка свечей       ", "Сброс ЭБУ          "};
    ResetState();
    Clear();
    Font = &Font16x32;
    const int columns = kScreenWidth / Font->Width - 1;  // after the number in column 0
    for (int r = 0; r < 7; ++r) {
        // The first row has colours of its own; the others alternate.
        if (r == 0) SetColors(38, 37);
        else if (r % 2 == 0) SetColors(33, 32);
        else SetColors(35, 34);
        OriginX = 0;
        OriginY = 8 + 32 * r;
        FillBox(kScreenWidth, 32);
        TextAt(1, 0, FitColumns(English ? kEn[r] : kRu[r], columns));
        // After the text, which needs the row's own colour. The number goes into column 0, which
        // the text left free.
        ForeColor = E(39);
        TextAt(0, 0, std::to_string(r));
    }
}

void PreviewRenderer::DrawInfoPanel() {
    ResetState();
    Clear();
    // The panel takes its colours straight from the palette and not through the element bytes that
    // the other pictures use.
    BackColor = P(0);
    ForeColor = P(7);
    LineWidth = 2;
    FillBox(kInfoPanelWidth, kScreenHeight);
    // Sets origin, width and colour itself, because it runs again after the rows have changed
    // them.
    auto frameLines = [this] {
        OriginX = OriginY = 0;
        LineWidth = 2;
        ForeColor = P(7);
        HLine(0, 79, 2);
        HLine(0, 79, 238);
        VLine(2, 0, 238);
        VLine(79, 0, 238);
    };
    frameLines();
    const InfoPanelItemCodes codes(Caps);
    static constexpr int kRowColor[4] = {2, 11, 7, 14};
    for (int k = 0; k < 4; ++k) {
        InfoItem item;
        // A code this model does not assign leaves its row empty.
        if (!codes.ItemOf(InfoPanel[static_cast<size_t>(k)], item)) continue;
        const InfoItemDef& d = InfoItemDefOf(item);
        const int y0 = 60 * k;
        OriginX = OriginY = 0;
        if (d.Draw == InfoDraw::CheckEnginePicture) {
            ForeColor = P(9);
            DrawMask(15, y0 + 14, CheckEngine);
            continue;
        }
        if (d.Draw == InfoDraw::ElectroPicture) {
            ForeColor = P(14);
            DrawMask(22, y0 + 2, Electro);
            continue;
        }
        int field = d.Draw == InfoDraw::FuelKind ? 10 : item == InfoItem::Warning ? 2 : kRowColor[k];
        // Comes to y0 + 7: the field covers 7..38 of the row and the caption 42..57. In row 3 the
        // caption therefore ends at 237.
        const int fieldY = y0 + 59 - 2 - 15 - 3 - 32;  // caption bottom 2 above the row end, field 3 above it
        if (d.Draw == InfoDraw::Value) {
            Font = &Font8x16;
            ForeColor = P(field);
            BackColor = P(0);
            std::string_view cap = d.Caption.get(English);
            TextPx(Centred(kInfoPanelWidth, Len(cap), *Font), fieldY + 32 + 3, cap);
        }
        Font = &Font16x32;
        ForeColor = P(0);
        BackColor = P(field);
        // Four blanks paint the whole field, 64 pixels from x 8, since the value may be shorter
        // than that.
        TextPx(8, fieldY, "    ");
        std::string_view value = d.Value.get(English);
        // Right-aligned in the four cells: "115" leaves one free and starts at 8 + 16 = 24.
        TextPx(8 + (4 - Len(value)) * Font->Width, fieldY, value);
        OriginX = OriginY = 0;
        ForeColor = P(15);
        // These lines are two pixels wide and take the rows and columns just outside the field:
        // columns 6 and 7 on the left, 72 and 73 on the right, around the field's 8..71.
        HLine(6, 73, fieldY - 1);
        HLine(6, 73, fieldY + 33);
        VLine(7, fieldY - 2, fieldY + 33);
        VLine(73, fieldY - 2, fieldY + 33);
    }
    // Row 3's caption cell reaches into the bottom frame line; draw the frame over it again.
    frameLines();
}

// ---------------------------------------------------------------------------------------
// Screens of the model's layouts

void PreviewRenderer::DrawScreen(const TMK& mk, ScreenKind kind, int screen) {
    // For Single, screen is a parameter id and not a screen number, so the bound does not apply.
    // The message counts from 1.
    if (kind != ScreenKind::Single && (screen < 0 || screen >= ScreenCount(kind)))
        throw std::out_of_range("screen " + std::to_string(screen + 1) + " is not in the layouts");
    // Reads count ids from a layout field that holds perScreen ids for each screen. The two differ
    // for X3, which takes the first three of seven: screen 2 reads entries 14 to 16.
    auto entries = [&](std::string_view field, int perScreen, int row, int count) {
        std::array<uint8_t, 9> ids{};
        for (int s = 0; s < count; ++s)
            ids[static_cast<size_t>(s)] = static_cast<uint8_t>(mk.Get(field, row * perScreen + s));
        return ids;
    };
    ResetState();
    // Some Draw methods return before they draw when a parameter is missing; clearing here makes
    // that an empty screen instead of the previous one.
    Clear();
    switch (kind) {
    case ScreenKind::X1: {
        // X1 has no layout of its own here and takes the first four ids of the first X7 screen.
        auto ids = entries("DispParams7", 7, 0, 4);
        DrawX1(std::span<const uint8_t, 4>(ids.data(), 4));
        break;
    }
    case ScreenKind::X4: {
        auto ids = entries("DispParams4", 4, screen, 4);
        DrawX4(std::span<const uint8_t, 4>(ids.data(), 4));
        break;
    }
    case ScreenKind::X9: {
        auto ids = entries("DispParams9", 9, screen, 9);
        DrawX9(std::span<const uint8_t, 9>(ids.data(), 9));
        break;
    }
    case ScreenKind::X7: {
        auto ids = entries("DispParams7", 7, screen, 7);
        DrawX7(std::span<const uint8_t, 7>(ids.data(), 7));
        break;
    }
    case ScreenKind::X3: {
        auto ids = entries("DispParams7", 7, screen, 3);
        DrawX3(std::span<const uint8_t, 3>(ids.data(), 3));
        break;
    }
    case ScreenKind::X6: {
        auto ids = entries("DispParams6", 6, screen, 6);
        DrawX6(std::span<const uint8_t, 6>(ids.data(), 6));
        break;
    }
    case ScreenKind::Graph: {
        auto ids = entries("DispParamsG", 2, screen, 2);
        DrawGraphs(ids[0], ids[1]);
        break;
    }
    case ScreenKind::Arrow: {
        auto ids = entries("DispParamsA", 2, screen, 2);
        DrawArrows(ids[0], ids[1]);
        break;
    }
    case ScreenKind::Menu: DrawMenu(); break;
    case ScreenKind::Info: DrawInfoPanel(); break;
    case ScreenKind::Single: DrawSingle(screen); break;
    }
}

} // namespace mk
