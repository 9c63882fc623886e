/*
 * Draws the preview pictures into the renderer's in-memory frame and compares the pixels with
 * expected colours, glyph shapes and stored digests. RenderFixture builds a parameter list, gives
 * the renderer a colour scheme and lets it look parameters up in that list; a test then sets
 * renderer fields, calls a drawing method and reads r.frame. Font, colours, origin, line width and
 * frame contents carry over from one draw to the next inside a test, so several checks rely on
 * what an earlier step left behind. Fonts, info panel codes and the RGB conversion are tested
 * without the fixture.
 */
#include "catalog/MeasPars.h"
#include "render/InfoPanel.h"
#include "render/PreviewRenderer.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace mk {
namespace {

// A scheme whose sixteen palette words are all different and whose element bytes name
// palette entries so that neighbouring elements differ.
std::array<uint8_t, kColorSchemeBytes> TestScheme() {
    std::array<uint8_t, kColorSchemeBytes> s{};
    // The palette words are stored low byte first: n = 1 gives 0x1841, stored as 0x41, 0x18. The
    // largest, n = 15, is 0x8BCF and still fits 16 bits. No word is 0, so a palette colour cannot
    // be mistaken for a cleared pixel.
    for (int n = 0; n < 16; ++n) {
        uint16_t w = static_cast<uint16_t>(0x0841 * n + 0x1000);
        s[size_t(2 * n)] = w & 0xFF;
        s[size_t(2 * n + 1)] = w >> 8;
    }
    // Because 7 and 16 share no factor, any sixteen successive bytes name sixteen different
    // entries: byte 32 names 0, 33 names 7, 34 names 14, 35 names 5. Bytes sixteen apart name the
    // same entry, so a probe cannot tell such a pair of elements from each other.
    for (int k = 32; k < 56; ++k) s[size_t(k)] = static_cast<uint8_t>((k * 7) % 16);
    return s;
}

// GoogleTest builds a new fixture for each test, so renderer changes do not leak into the next
// one. The list is declared before the renderer and is therefore destroyed after it, which keeps
// the lookup in r.Find valid for the renderer's whole life.
struct RenderFixture : ::testing::Test {
    TMeasParList list;
    PreviewRenderer r;
    void SetUp() override {
        list.BuildParameterList(CapSet{}, true);
        r.Scheme = TestScheme();
        r.English = true;
        r.Find = [this](int id) { return list.FindParameter(id); };
    }
    // The rectangle is half open: x1 and y1 are the first column and row outside it, so the full
    // canvas is 0, 0, kScreenWidth, kScreenHeight. Each comparison adds 0 or 1.
    int Count(int x0, int y0, int x1, int y1, uint16_t c) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += r.frame.At(x, y) == c;
        return n;
    }
    // An empty rectangle gives 0 == 0 and passes, so the callers' bounds must really enclose
    // pixels.
    bool AllOf(int x0, int y0, int x1, int y1, uint16_t c) const { return Count(x0, y0, x1, y1, c) == (x1 - x0) * (y1 - y0); }
    // Pixels of a Windows-1251 text in `font` with its first cell at (x, y) that are not in
    // `fore` where the glyph is set and `back` where it is clear; cells past the canvas skipped.
    int TextDiffers(const FontDef& font, int x, int y, std::string_view text, uint16_t fore, uint16_t back) const {
        int differ = 0;
        for (char ch : text) {
            // A negative glyph number stands for a byte the font does not map; the whole cell is
            // then expected in the back colour. The loops below stop only at the right and bottom
            // edges, so x and y must not be negative.
            const int g = font.GlyphOf(static_cast<uint8_t>(ch));
            for (int j = 0; j < font.Height && y + j < kScreenHeight; ++j)
                for (int i = 0; i < font.Width && x + i < kScreenWidth; ++i)
                    differ += r.frame.At(x + i, y + j) != (g >= 0 && font.Pixel(g, i, j) ? fore : back);
            // Every byte takes one cell here, mapped or not. PutChar leaves the cursor where it is
            // for an unmapped byte in the text fonts, so a text compared this way should hold
            // mapped characters only.
            x += font.Width;
        }
        return differ;
    }
    // Sample texts as the pictures show them.
    TMeasParBase& Prepared(int id) {
        // This is the same lookup the renderer makes through r.Find, so the expected text comes
        // from the parameter the picture itself uses. PrepareData has to run before a caller reads
        // the texts. The id must be one the list contains.
        TMeasParBase* p = list.FindParameter(id);
        EXPECT_NE(p, nullptr) << id;
        p->PrepareData();
        return *p;
    }
};

TEST(Fonts, CharacterMappings) {
    struct Case { const FontDef* font; int ch; int glyph; };
    // The text fonts join two runs of bytes: 32 to 127 become glyphs 0 to 95 (byte minus 32), and
    // 192 to 255 become glyphs 96 to 159 (byte minus 96). Bytes outside the runs, such as 31, 150
    // and 191, give -1. The digit fonts answer with glyph 0 for what they do not map, so they give
    // no -1 here.
    const Case cases[] = {
        {&Font8x16, ' ', 0}, {&Font8x16, '~', 94}, {&Font8x16, 127, 95}, {&Font8x16, 192, 96},
        {&Font8x16, 255, 159}, {&Font8x16, 31, -1}, {&Font8x16, 150, -1}, {&Font16x32, 191, -1},
        {&Font16x32, 'A', 33}, {&Digits32x64, '+', 1}, {&Digits32x64, '-', 2}, {&Digits32x64, '.', 3},
        {&Digits32x64, ':', 4}, {&Digits32x64, '0', 5}, {&Digits40x80, '9', 14}, {&Digits40x80, 'T', 15},
        {&Digits40x80, 'D', 16}, {&Digits40x80, 'N', 17}, {&Digits40x80, 'P', 18}, {&Digits40x80, 'R', 19},
        {&Digits40x80, ' ', 0}, {&Digits32x64, 'A', 0}, {&Digits32x64, 150, 0}, {&Digits32x64, 't', 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.font->GlyphOf(static_cast<uint8_t>(c.ch)), c.glyph) << c.font->Name << " " << c.ch;
}

// Glyphs that must be blank and glyphs that must not be: a table of wrong bytes shows here.
TEST(Fonts, GlyphInk) {
    // Counts the set pixels of one glyph. The thresholds below are only lower bounds, so a glyph
    // may be redrawn without touching this test, while an empty one is caught.
    auto ink = [](const FontDef& f, int g) {
        int n = 0;
        for (int y = 0; y < f.Height; ++y)
            for (int x = 0; x < f.Width; ++x) n += f.Pixel(g, x, y);
        return n;
    };
    for (const FontDef* f : {&Font8x16, &Font16x32}) {
        EXPECT_EQ(ink(*f, f->GlyphOf(' ')), 0) << f->Name;
        for (int ch : {int('A'), int('g'), int('0'), 0xC0 /* А */, 0xC9 /* Й */, 0xFF /* я */}) EXPECT_GT(ink(*f, f->GlyphOf(uint8_t(ch))), 8) << f->Name << " " << ch;
    }
    for (const FontDef* f : {&Digits32x64, &Digits40x80}) {
        EXPECT_EQ(ink(*f, 0), 0) << f->Name;
        // Starts at 1 because glyph 0 is the blank one, checked just above. It also serves
        // unmapped characters in the digit fonts.
        for (int g = 1; g < f->Glyphs; ++g) EXPECT_GT(ink(*f, g), 10) << f->Name << " glyph " << g;
        // "8" lights every segment of "0" and more.
        EXPECT_GT(ink(*f, f->GlyphOf('8')), ink(*f, f->GlyphOf('0')));
    }
}

TEST_F(RenderFixture, PutCharOutsideTheCanvasDrawsNothingAndKeepsTheCursor) {
    struct Case { const FontDef* font; int col, row; bool drawn; };
    // The last cell that fits and the first that does not, for each font on the 320 x 240 canvas.
    // Font8x16 has 40 columns and 15 rows. Font16x32 has 20 columns, and 240 / 32 = 7.5 leaves
    // rows 0 to 6: a row that would fit only in part is refused, not cut. The digit fonts get
    // three rows by the same rule.
    const Case cases[] = {
        {&Font8x16, 39, 14, true},    {&Font8x16, 40, 0, false},   {&Font8x16, 0, 15, false},
        {&Font16x32, 19, 6, true},    {&Font16x32, 20, 0, false},  {&Font16x32, 0, 7, false},
        {&Digits32x64, 9, 2, true},   {&Digits32x64, 10, 0, false}, {&Digits32x64, 0, 3, false},
        {&Digits40x80, 7, 2, true},   {&Digits40x80, 8, 0, false}, {&Digits40x80, 0, 3, false},
        {&Font8x16, -1, 0, false},
    };
    for (const auto& c : cases) {
        r.Clear();
        r.Font = c.font;
        r.BackColor = 0x1234;
        r.SetCursor(c.col, c.row);
        r.PutChar('8');
        EXPECT_EQ(r.CursorCol, c.drawn ? c.col + 1 : c.col) << c.font->Name << " " << c.col << "," << c.row;
        // Clear leaves 0 everywhere, so each pixel that is not 0 was written by PutChar. A drawn
        // cell must be opaque: one Font16x32 character touches 16 * 32 = 512 pixels, glyph and
        // background together.
        int touched = kScreenWidth * kScreenHeight - Count(0, 0, kScreenWidth, kScreenHeight, 0);
        EXPECT_EQ(touched, c.drawn ? c.font->Width * c.font->Height : 0) << c.font->Name << " " << c.col << "," << c.row;
    }
}

TEST_F(RenderFixture, CharacterOutsideTheMappingIsSkippedInTextFontsAndGlyphZeroInDigitFonts) {
    for (const FontDef* f : {&Font8x16, &Font16x32}) {
        r.Clear();
        r.Font = f;
        r.BackColor = 0x1234;
        r.SetCursor(2, 1);
        // Byte 150 has no glyph in the text fonts, so nothing is painted and the cursor stays; a
        // following character would take the same cell.
        r.PutChar(150);
        EXPECT_EQ(r.CursorCol, 2) << f->Name;
        EXPECT_TRUE(AllOf(0, 0, kScreenWidth, kScreenHeight, 0)) << f->Name;
    }
    for (const FontDef* f : {&Digits32x64, &Digits40x80}) {
        r.Clear();
        r.Font = f;
        r.ForeColor = 0xFFFF;
        r.BackColor = 0x1234;
        r.SetCursor(1, 1);
        // In a digit font the same byte becomes blank glyph 0: the cell is painted in the back
        // colour and the cursor moves on. With a white fore colour any lit pixel would break the
        // check of the cell, and the count over the whole canvas shows that nothing outside it was
        // painted.
        r.PutChar(150);
        EXPECT_EQ(r.CursorCol, 2) << f->Name;
        EXPECT_TRUE(AllOf(f->Width, f->Height, 2 * f->Width, 2 * f->Height, 0x1234)) << f->Name;
        EXPECT_EQ(Count(0, 0, kScreenWidth, kScreenHeight, 0x1234), f->Width * f->Height) << f->Name;
    }
}

TEST_F(RenderFixture, TextReachingPastTheEdgeIsCutAtThePixel) {
    r.Clear();
    r.Font = &Font16x32;
    r.BackColor = 0x1234;
    r.ForeColor = 0x4321;
    // The 16 x 32 cell would cover x 312 to 327 and y 224 to 255. Only 8 columns and 16 rows are
    // on the canvas, hence 8 * 16 = 128 written pixels. The grid check looks at column and row,
    // not at the origin, so the character is cut instead of refused and the cursor still advances.
    r.OriginX = 312;  // column 0 is inside the grid, its right half beyond the canvas
    r.OriginY = 224;
    r.TextAt(0, 0, "M");
    EXPECT_EQ(r.CursorCol, 1);
    EXPECT_EQ(Count(0, 0, kScreenWidth, kScreenHeight, 0), kScreenWidth * kScreenHeight - 8 * 16);
    r.Clear();
    // The mirrored case: with a negative origin the right 8 columns and lower 16 rows of the cell
    // stay visible, again 128 pixels.
    r.OriginX = -8;
    r.OriginY = -16;
    r.TextAt(0, 0, "M");
    EXPECT_EQ(Count(0, 0, kScreenWidth, kScreenHeight, 0), kScreenWidth * kScreenHeight - 8 * 16);
}

TEST_F(RenderFixture, FillBoxAndLinesAreClippedAndCentred) {
    r.Clear();
    r.BackColor = 7;
    r.OriginX = 300;
    r.OriginY = 230;
    // The box starts at (300, 230), so 320 - 300 = 20 columns and 240 - 230 = 10 rows of its 50 x
    // 50 pixels remain.
    r.FillBox(50, 50);
    EXPECT_EQ(Count(0, 0, kScreenWidth, kScreenHeight, 7), 20 * 10);
    EXPECT_TRUE(AllOf(300, 230, 320, 240, 7));

    struct Case { int width; int first; };  // rows y - width/2 ... of a line at y 20
    // Half the width is rounded down, so an even line has its extra row before the coordinate:
    // width 3 covers rows 19 to 21, width 4 covers 18 to 21.
    for (Case c : {Case{1, 20}, Case{2, 19}, Case{3, 19}, Case{4, 18}}) {
        r.Clear();
        r.OriginX = r.OriginY = 0;
        r.ForeColor = 9;
        r.LineWidth = c.width;
        // The ends are given in reverse on purpose. Both are inclusive and may come in either
        // order, so 30 and 10 give columns 10 to 30, 21 pixels per row.
        r.HLine(30, 10, 20);
        EXPECT_EQ(Count(0, 0, kScreenWidth, kScreenHeight, 9), 21 * c.width) << c.width;
        EXPECT_TRUE(AllOf(10, c.first, 31, c.first + c.width, 9)) << c.width;
        r.Clear();
        // For a vertical line the column comes first, then the two ends: rows 0 to 5, six pixels
        // high. Clear wipes the frame but keeps fore colour and line width, so this line uses the
        // pen set for the horizontal one.
        r.VLine(20, 5, 0);
        EXPECT_TRUE(AllOf(c.first, 0, c.first + c.width, 6, 9)) << c.width;
        EXPECT_EQ(Count(0, 0, kScreenWidth, kScreenHeight, 9), 6 * c.width) << c.width;
    }
    r.Clear();
    r.LineWidth = 2;
    r.OriginX = 310;
    // The fore colour 9 and OriginY 0 are still those of the loop. A line of width 2 at y 0 covers
    // rows -1 and 0, and of columns 310 to 410 only 310 to 319 exist, which leaves 10 pixels.
    r.HLine(0, 100, 0);  // row -1 and the columns beyond 319 fall away
    EXPECT_EQ(Count(0, 0, kScreenWidth, kScreenHeight, 9), 10);
}

TEST_F(RenderFixture, MaskSetsOnlyItsSetPixelsInTheForeColour) {
    r.FillScreen(5);
    r.ForeColor = 6;
    r.OriginX = 10;
    r.OriginY = 20;
    // The offsets are relative to the origin: (10 - 5, 20 - 5) puts the picture's top left pixel
    // at (5, 15). Clear picture pixels must leave the 5 underneath alone, unlike text cells, which
    // paint their background.
    r.DrawMask(-5, -5, Circle9);
    int set = 0;
    for (int j = 0; j < Circle9.Height; ++j)
        for (int i = 0; i < Circle9.Width; ++i) {
            EXPECT_EQ(r.frame.At(5 + i, 15 + j), Circle9.Pixel(i, j) ? 6 : 5) << i << "," << j;
            set += Circle9.Pixel(i, j);
        }
    EXPECT_GT(set, 40);
    EXPECT_LT(set, 81);  // a round dot, not a square
    EXPECT_EQ(Count(0, 0, kScreenWidth, kScreenHeight, 6), set);
    // Mostly beyond the canvas: the picture's top left 65 x 65 pixels land at 255..319, 175..239.
    r.OriginX = 315;
    // 315 - 60 = 255 and 235 - 60 = 175, so 320 - 255 = 65 columns and 240 - 175 = 65 rows fit.
    // The screen is not refilled, so the dot drawn before stays and the final count is the sum of
    // both; the two areas do not overlap.
    r.OriginY = 235;
    r.DrawMask(-60, -60, Arrow);
    int visible = 0;
    for (int j = 0; j < 65; ++j)
        for (int i = 0; i < 65; ++i) {
            EXPECT_EQ(r.frame.At(255 + i, 175 + j), Arrow.Pixel(i, j) ? 6 : 5) << i << "," << j;
            visible += Arrow.Pixel(i, j);
        }
    EXPECT_GT(visible, 0);
    EXPECT_EQ(Count(0, 0, kScreenWidth, kScreenHeight, 6), set + visible);
}

TEST_F(RenderFixture, PictureWithoutItsMainParameterDrawsNothing) {
    // The test means something only while id 40 is absent from the list, so it stops here if that
    // ever changes.
    ASSERT_EQ(list.FindParameter(40), nullptr);
    r.FillScreen(0x5555);
    r.DrawSingle(40);
    // The second id names a parameter that exists. It must not be enough by itself: without the
    // first one the whole picture is skipped and even the old screen content stays.
    r.DrawGraphs(0, 12);
    r.DrawArrows(40, 12);
    EXPECT_TRUE(AllOf(0, 0, kScreenWidth, kScreenHeight, 0x5555));
}

TEST_F(RenderFixture, SlotWithoutParameterKeepsItsClearedCell) {
    // Id 0 and the unknown id 40 must behave alike. The screen is filled with 0x5555 first, so
    // finding 0 in those slots proves that DrawX4 clears the canvas before it draws and then skips
    // them.
    const uint8_t x4[4] = {12, 0, 13, 40};
    r.FillScreen(0x5555);
    r.DrawX4(x4);
    EXPECT_TRUE(AllOf(161, 0, 320, 119, 0));   // slot 1 beside slot 0's box, up to the frame line
    EXPECT_TRUE(AllOf(161, 120, 320, 240, 0)); // slot 3
    EXPECT_FALSE(AllOf(0, 0, 159, 119, 0));    // slot 0 is drawn
    // Slots 1 and 8 are empty, the middle of the top row and the last cell. The checked areas
    // leave out the frame lines, which are drawn whether a slot has a parameter or not.
    const uint8_t x9[9] = {12, 0, 12, 12, 12, 12, 12, 12, 0};
    r.DrawX9(x9);
    EXPECT_TRUE(AllOf(107, 0, 212, 79, 0));
    EXPECT_TRUE(AllOf(213, 160, 319, 239, 0));
    // Rows are 32 pixels high from y 8, so empty row 2 covers 8 + 2 * 32 = 72 up to 103, and row 1
    // above it, 40 to 71, must show something.
    const uint8_t x7[7] = {12, 13, 0, 16, 17, 11, 10};
    r.DrawX7(x7);
    EXPECT_TRUE(AllOf(0, 72, 320, 104, 0));
    EXPECT_FALSE(AllOf(0, 40, 320, 72, 0));
}

TEST_F(RenderFixture, DispVar4OneColoursTheCellsAsAChequerboard) {
    const uint8_t ids[4] = {12, 13, 16, 17};
    const uint16_t value = r.E(33), second = r.E(35);
    // With equal colours each comparison below would pass whatever was drawn. The test scheme maps
    // the two elements to palette entries 7 and 5.
    ASSERT_NE(value, second);
    for (int var : {0, 1}) {
        r.DispVar4 = static_cast<uint8_t>(var);
        r.DrawX4(ids);
        for (int s = 0; s < 4; ++s) {
            // Points two pixels inside each 160 x 120 cell, clear of the frame lines; slot 3 gives
            // (162, 122). The second probe, 64 pixels lower, lies in the lower part of the cell.
            // With DispVar4 0 the parts are E[33] above E[35] in each slot; with 1 a slot has one
            // colour throughout, E[33] for slots 0 and 3 and E[35] for slots 1 and 2.
            const int x = (s % 2) * 160 + 2, y = (s / 2) * 120 + 2;
            const bool diag = s == 0 || s == 3;
            EXPECT_EQ(r.frame.At(x, y), var == 1 && !diag ? second : value) << "var " << var << " slot " << s;
            EXPECT_EQ(r.frame.At(x, y + 64), var == 1 && diag ? value : second) << "var " << var << " slot " << s;
        }
    }
}

TEST_F(RenderFixture, StripItemsDrawTheirPicturesInTheirCell) {
    struct Case { uint8_t id; const Picture* pic; int x, y, colorE; };
    // Positions are relative to the item's cell. Ids 55 and 56 are listed twice because their item
    // is made of two pictures, the scale in E[34] and the boat in E[55].
    const Case cases[] = {
        {8, &GasStation, 40, 195, 34}, {10, &Acc, 10, 205, 34},     {55, &BoatScaleT, 7, 140, 34},
        {55, &BoatT, 40, 183, 55},     {56, &BoatScaleC, 10, 140, 34}, {56, &BoatC, 40, 183, 55},
        {91, &BoatMotor, 40, 158, 34},
    };
    // The pictures must differ in colour from E[35], or pixels that were never drawn would pass as
    // correct.
    ASSERT_NE(r.E(34), r.E(35));
    ASSERT_NE(r.E(55), r.E(35));
    for (const auto& c : cases) {
        const uint8_t ids[4] = {0, c.id, 0, 0};  // item 1: the cell at x 80
        r.DrawX1(ids);
        // Only the picture's set pixels are compared, and rows below the canvas are skipped. The
        // lower bound on the number of set pixels keeps an empty or fully cut picture from passing
        // with nothing compared.
        int set = 0, wrong = 0;
        for (int j = 0; j < c.pic->Height && c.y + j < kScreenHeight; ++j)
            for (int i = 0; i < c.pic->Width; ++i)
                if (c.pic->Pixel(i, j)) {
                    ++set;
                    wrong += r.frame.At(80 + c.x + i, c.y + j) != r.E(c.colorE);
                }
        EXPECT_GT(set, 20) << c.pic->Name;
        EXPECT_EQ(wrong, 0) << c.pic->Name;
    }
}

TEST_F(RenderFixture, SingleValueBarIsProportionalToTheSample) {
    // Speed: sample 60 of 0..160 fills 304 * 60 / 160 = 114 pixels past x 8.
    r.DrawSingle(12);
    const uint16_t fore = r.E(34), back = r.E(35);
    // The filled part includes both ends: x 8 and x 8 + 114 = 122 are fore, x 123 is already back.
    // Column 208 lies beyond the fill, so the fore colour there at y 192 can only come from the
    // outline, as at the right edge, x 312. Row 208 is outside the bar.
    EXPECT_EQ(r.frame.At(8, 207), fore);
    EXPECT_EQ(r.frame.At(8 + 114, 207), fore);
    EXPECT_EQ(r.frame.At(8 + 115, 207), back);
    EXPECT_EQ(r.frame.At(8 + 200, 192), fore);  // upper edge of the bar
    EXPECT_EQ(r.frame.At(8 + 304, 207), fore);  // right edge
    EXPECT_EQ(r.frame.At(8 + 200, 208), back);
}

// Row 1 ("Now in tank l     50") is 20 characters after the number: the value must still end
// in the last column, not lose its final digit.
TEST_F(RenderFixture, MenuRowsKeepTheirValueInTheLastColumn) {
    struct Case { bool english; int row; uint8_t last; };
    for (Case c : {Case{true, 0, '0'}, Case{true, 1, '0'}, Case{true, 4, 'n'}, Case{false, 1, '0'}, Case{false, 3, 0xEB /* л */}}) {
        r.English = c.english;
        r.DrawMenu();
        // The last of 20 columns begins at 19 * 16 = 304, and row 4, for example, at y 8 + 4 * 32
        // = 136.
        const int g = Font16x32.GlyphOf(c.last), x0 = 19 * 16, y0 = 8 + 32 * c.row;
        // Counts the pixels where "has the row's value colour" and "is set in the glyph" disagree,
        // so a wrong character, a shifted one and a wrong colour all show. The colour is E[37] for
        // row 0, E[34] for odd rows and E[32] for the other even ones.
        int differ = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 16; ++x)
                differ += (r.frame.At(x0 + x, y0 + y) == r.E(c.row == 0 ? 37 : c.row % 2 ? 34 : 32)) != Font16x32.Pixel(g, x, y);
        EXPECT_EQ(differ, 0) << c.english << " row " << c.row;
    }
}

// Boxes, lines and columns of every picture in the colour their element names; each point lies
// where no glyph or picture pixel can reach.
TEST_F(RenderFixture, PicturesFillTheirAreasInTheirElementColours) {
    // All four items are empty, so no item picture can cover the probed points and only the areas
    // behind them are left.
    const uint8_t twelve4[4] = {0, 0, 0, 0};
    const uint8_t twelve9[9] = {12, 12, 12, 12, 12, 12, 12, 12, 12};
    const uint8_t twelve6[6] = {12, 12, 12, 12, 12, 12};
    const uint8_t x7[7] = {12, 13, 16, 17, 11, 10, 7};
    const uint8_t x3[3] = {12, 13, 16};
    // DrawX9 and DrawX6 share DispVar9, and its value stays in the renderer after a probe. Setting
    // it in the lambda makes each probe independent of its place in the table.
    auto x9 = [&](int var) { r.DispVar9 = uint8_t(var); r.DrawX9(twelve9); };
    auto x6 = [&](int var) { r.DispVar9 = uint8_t(var); r.DrawX6(twelve6); };
    struct Probe { const char* picture; std::function<void()> draw; int x, y; uint16_t want; };
    // The expected colours are read from the scheme when the table is built, the pictures are
    // drawn later in the loop; the scheme must therefore not change in between. Neighbouring
    // probes such as y 136 and 137 of x1 pin the exact line where one area ends and the next
    // begins.
    const Probe probes[] = {
        {"single", [&] { r.DrawSingle(12); }, 2, 2, r.E(33)},
        {"single", [&] { r.DrawSingle(12); }, 2, 122, r.E(35)},
        {"single bar", [&] { r.DrawSingle(12); }, 8 + 50, 200, r.E(34)},
        {"single bar", [&] { r.DrawSingle(12); }, 8 + 200, 200, r.E(35)},
        {"x1", [&] { r.DrawX1(twelve4); }, 2, 136, r.E(33)},
        {"x1", [&] { r.DrawX1(twelve4); }, 2, 137, r.E(35)},
        {"x1", [&] { r.DrawX1(twelve4); }, 2, 239, r.E(35)},
        {"x9 type 2", [&] { x9(1); }, 1, 1, r.E(33)},
        {"x9 type 2", [&] { x9(1); }, 108, 1, r.E(35)},
        {"x9 type 2", [&] { x9(1); }, 1, 50, r.E(33)},
        {"x9 type 2", [&] { x9(1); }, 108, 50, r.E(35)},
        {"x9", [&] { x9(0); }, 108, 1, r.E(33)},
        {"x9", [&] { x9(0); }, 108, 50, r.E(35)},
        {"x9 frame", [&] { x9(0); }, 106, 40, r.E(36)},
        {"x9 frame", [&] { x9(0); }, 319, 40, r.E(36)},
        {"x9 frame", [&] { x9(0); }, 50, 239, r.E(36)},
        {"x6", [&] { x6(0); }, 1, 1, r.E(33)},
        {"x6", [&] { x6(0); }, 2, 79, r.E(33)},
        {"x6", [&] { x6(0); }, 1, 91, r.E(35)},
        {"x6", [&] { x6(0); }, 106, 100, r.E(35)},
        {"x6 frame", [&] { x6(0); }, 212, 10, r.E(36)},
        {"x6 frame", [&] { x6(0); }, 106, 200, r.E(36)},
        {"x6 frame", [&] { x6(0); }, 250, 79, r.E(36)},
        {"x6 frame", [&] { x6(0); }, 10, 159, r.E(36)},
        {"x6 type 2", [&] { x6(1); }, 1, 91, r.E(33)},
        {"x6 type 2", [&] { x6(1); }, 215, 81, r.E(35)},  // grid position 5
        {"x7", [&] { r.DrawX7(x7); }, 160, 4, 0},
        {"x7", [&] { r.DrawX7(x7); }, 160, 8, r.E(33)},
        {"x7", [&] { r.DrawX7(x7); }, 160, 40, r.E(35)},
        {"x7", [&] { r.DrawX7(x7); }, 160, 200, r.E(33)},
        {"x7", [&] { r.DrawX7(x7); }, 160, 235, 0},
        {"x3", [&] { r.DrawX3(x3); }, 1, 1, r.E(33)},
        {"x3", [&] { r.DrawX3(x3); }, 1, 137, r.E(35)},
        {"x3", [&] { r.DrawX3(x3); }, 160, 168, 0xFFFF},
        {"x3", [&] { r.DrawX3(x3); }, 160, 231, 0xFFFF},
        {"x3", [&] { r.DrawX3(x3); }, 160, 235, 0},
        {"arrows", [&] { r.DrawArrows(13, 12); }, 1, 1, r.E(45)},
        {"arrows", [&] { r.DrawArrows(13, 12); }, 318, 1, r.E(45)},
        {"arrows", [&] { r.DrawArrows(13, 12); }, 1, 201, r.E(53)},
        {"graphs", [&] { r.DrawGraphs(14, 13); }, 0, 1, r.E(41)},
        {"graphs", [&] { r.DrawGraphs(14, 13); }, 0, 230, r.E(44)},
        {"graphs", [&] { r.DrawGraphs(14, 13); }, 2, 50, r.E(40)},
        {"graphs", [&] { r.DrawGraphs(14, 13); }, 3, 93, r.E(42)},
        {"graphs", [&] { r.DrawGraphs(14, 13); }, 3, 193, r.E(43)},
        {"one graph", [&] { r.DrawGraphs(14, 0); }, 3, 193, r.E(42)},
        {"menu", [&] { r.DrawMenu(); }, 100, 4, 0},
        {"menu", [&] { r.DrawMenu(); }, 100, 8, r.E(38)},
        {"menu", [&] { r.DrawMenu(); }, 100, 40, r.E(35)},
        {"menu", [&] { r.DrawMenu(); }, 100, 72, r.E(33)},
        {"info", [&] { r.DrawInfoPanel(); }, 40, 1, r.P(7)},
        {"info", [&] { r.DrawInfoPanel(); }, 0, 100, r.P(0)},
        {"info", [&] { r.DrawInfoPanel(); }, 2, 100, r.P(7)},
        {"info", [&] { r.DrawInfoPanel(); }, 79, 100, r.P(7)},
        {"info", [&] { r.DrawInfoPanel(); }, 40, 239, r.P(0)},
        {"info", [&] { r.DrawInfoPanel(); }, 100, 100, 0},
    };
    for (const auto& p : probes) {
        // Without this a colour left by the previous picture could satisfy a probe that the
        // current one does not paint.
        r.FillScreen(0);
        p.draw();
        EXPECT_EQ(r.frame.At(p.x, p.y), p.want) << p.picture << " at " << p.x << "," << p.y;
    }
}

TEST_F(RenderFixture, GraphColumnsAreReproducibleAndFollowTheSeed) {
    r.DrawGraphs(13, 10);
    const uint64_t first = r.frame.Digest();
    // Drawing again over the first picture must give the same frame, so the columns depend on
    // GraphSeed and not on how often the method has run. Changing one bit of the seed must then
    // change the picture.
    r.DrawGraphs(13, 10);
    EXPECT_EQ(r.frame.Digest(), first);
    r.GraphSeed ^= 1;
    r.DrawGraphs(13, 10);
    EXPECT_NE(r.frame.Digest(), first);
}

// Whole pictures pinned by their digest so that an unintended change of a picture shows.
// After an intended change, run with MK_PRINT_DIGESTS=1 and take the new values.
TEST_F(RenderFixture, PicturesMatchTheirDigests) {
    const uint8_t x1[4] = {55, 56, 10, 7};
    const uint8_t x4[4] = {4, 14, 8, 9};
    const uint8_t x9[9] = {12, 13, 16, 17, 1, 4, 11, 10, 7};
    const uint8_t x6[6] = {12, 17, 13, 10, 8, 9};
    const uint8_t x7[7] = {12, 13, 16, 17, 11, 10, 7};
    const uint8_t x3[3] = {12, 13, 16};
    r.InfoPanel = {0, 1, 3, 11};
    // The width limits the digest to the leftmost columns. The info panel is only kInfoPanelWidth
    // wide, so the rest of the canvas is kept out of its digest.
    struct Case { const char* name; std::function<void()> draw; int width; uint64_t digest; };
    const Case cases[] = {
        {"single", [&] { r.DrawSingle(13); }, kScreenWidth, 0x595f396f3259cc21ull},
        {"x1", [&] { r.DrawX1(x1); }, kScreenWidth, 0xd28141349e7b1c86ull},
        {"x4", [&] { r.DrawX4(x4); }, kScreenWidth, 0x3c53613e53ab4977ull},
        {"x9", [&] { r.DrawX9(x9); }, kScreenWidth, 0xdb355eb32f424a39ull},
        {"x6", [&] { r.DrawX6(x6); }, kScreenWidth, 0xfda9c5eaac0164c8ull},
        {"x7", [&] { r.DrawX7(x7); }, kScreenWidth, 0x243f5eed7e9dac89ull},
        {"x3", [&] { r.DrawX3(x3); }, kScreenWidth, 0xb3efd991f5bb5b3dull},
        {"arrows", [&] { r.DrawArrows(14, 12); }, kScreenWidth, 0xd4b64fffe5f808e6ull},
        {"graphs", [&] { r.DrawGraphs(14, 13); }, kScreenWidth, 0xfc12a0da3b4c81afull},
        {"menu", [&] { r.DrawMenu(); }, kScreenWidth, 0x4c2c97a1f485e1f1ull},
        {"info", [&] { r.DrawInfoPanel(); }, kInfoPanelWidth, 0xae97dadbf04bcf1eull},
    };
    // Texts each picture puts where the drawing rules place them, checked on the very frames
    // the digests pin: a digest taken from a wrong picture fails here too.
    const std::string single = Prepared(13).SampleText, x7name = Prepared(16).Name7, x9value = Prepared(13).SampleText;
    struct Text { const char* picture; const FontDef* font; int x, y; std::string text; uint16_t fore, back; };
    // The start of a centred text depends on its length: a value of three characters in
    // Digits40x80 begins at (320 - 120) / 2 = 100, and in x9 slot 1 at 106 + (106 - 48) / 2 = 135.
    const Text texts[] = {
        // Digits40x80, centred in 320 at y 20, E[32] on E[33].
        {"single", &Digits40x80, (320 - int(single.size()) * 40) / 2, 20, single, r.E(32), r.E(33)},
        // x7 row 2 (y 8 + 64): Name7 at column 0, E[32] on E[33].
        {"x7", &Font16x32, 0, 72, x7name, r.E(32), r.E(33)},
        // x9 slot 1: value centred in 106 at cell (106, 0) + 8, E[32] on E[33].
        {"x9", &Font16x32, 106 + (106 - int(x9value.size()) * 16) / 2, 8, x9value, r.E(32), r.E(33)},
        // Menu row 2 from column 1 (y 8 + 64), E[32] on E[33]; its number in E[39] at column 0.
        {"menu", &Font16x32, 16, 72, "Refueling to full   ", r.E(32), r.E(33)},
        {"menu", &Font16x32, 0, 72, "2", r.E(39), r.E(33)},
    };
    const bool print = std::getenv("MK_PRINT_DIGESTS") != nullptr;
    // The pictures are drawn over one another in table order with no clearing between them, so
    // anything a picture left uncovered within its width would enter its digest.
    for (const auto& c : cases) {
        c.draw();
        uint64_t d = r.frame.Digest(c.width);
        // Printing replaces only the digest comparison. The text checks below still run, so new
        // values are not taken over unnoticed from a picture whose texts are wrong.
        if (print) std::printf("        {\"%s\", ..., 0x%016llxull},\n", c.name, static_cast<unsigned long long>(d));
        else EXPECT_EQ(d, c.digest) << c.name << " (MK_PRINT_DIGESTS=1 prints the digests of the pictures as drawn now)";
        for (const auto& t : texts)
            if (std::string_view(t.picture) == c.name)
                EXPECT_EQ(TextDiffers(*t.font, t.x, t.y, PreviewText(t.text), t.fore, t.back), 0) << c.name << " '" << t.text << "'";
    }
}

TEST(InfoPanelCodes, CodesFollowTheCapabilities) {
    CapSet none;
    // Codes run from 0 without gaps, so twelve items have the codes 0 to 11, and an item the
    // capabilities do not provide gives -1.
    InfoPanelItemCodes plain(none);
    EXPECT_EQ(plain.Count(), 12);
    EXPECT_EQ(plain.CodeOf(InfoItem::Tank), 10);
    EXPECT_EQ(plain.CodeOf(InfoItem::FuelKind), 11);
    EXPECT_EQ(plain.CodeOf(InfoItem::Trim), -1);

    CapSet trim;
    // Without gas the fuel kind drops out and the later items move up: Trim gets code 11, which
    // was the fuel kind's above. A code therefore has a meaning only together with the
    // capabilities it was made for.
    SetCap(trim, Cap::NoGas);
    SetCap(trim, Cap::Trim);
    EXPECT_EQ(InfoPanelItemCodes(trim).CodeOf(InfoItem::Trim), 11);

    CapSet all;
    for (Cap c : {Cap::Hybrid, Cap::Marine, Cap::Trim, Cap::Accelerometer}) SetCap(all, c);
    InfoPanelItemCodes full(all);
    EXPECT_EQ(full.Count(), 23);
    EXPECT_EQ(full.CodeOf(InfoItem::HybridDrive), 12);
    EXPECT_EQ(full.CodeOf(InfoItem::EngineTemp), 17);
    EXPECT_EQ(full.CodeOf(InfoItem::Pitch), 22);
    InfoItem item;
    // With 23 items the highest code is 22, so 23 is the first one refused. The next lookup is an
    // ASSERT because item may be read only after ItemOf has succeeded.
    EXPECT_FALSE(full.ItemOf(23, item));
    ASSERT_TRUE(full.ItemOf(20, item));
    EXPECT_EQ(item, InfoItem::Trim);

    CapSet marineOnly;
    // Marine alone does not bring Roll.
    SetCap(marineOnly, Cap::Marine);
    EXPECT_EQ(InfoPanelItemCodes(marineOnly).CodeOf(InfoItem::Roll), -1);

    EXPECT_EQ(InfoItemMenuCaption(InfoItem::HybridDrive, true, false), "Обор/Эл");
    EXPECT_EQ(InfoItemMenuCaption(InfoItem::HybridDrive, false, true), "Eng.sp.");
    EXPECT_EQ(InfoItemMenuCaption(InfoItem::EngineTemp, false, true), "Т eng.");  // Cyrillic Т
}

TEST_F(RenderFixture, InfoPanelRowsShowTheItemsOfTheirCodes) {
    // Row 0: fuel kind (code 11 without NoGas), row 1: a code the model lacks, row 2: engine
    // speed warning, row 3: voltage.
    r.InfoPanel = {11, 40, 1, 9};
    r.DrawInfoPanel();
    const uint16_t p0 = r.P(0);
    EXPECT_EQ(r.frame.At(9, 8), r.P(10));        // fuel kind field on P[10]
    EXPECT_TRUE(AllOf(4, 64, 76, 116, p0));      // nothing in row 1
    EXPECT_EQ(r.frame.At(9, 128), r.P(2));       // warning field on P[2], not the row colour
    EXPECT_EQ(r.frame.At(9, 188), r.P(14));      // row 3 field in its row colour
    EXPECT_EQ(r.frame.At(6, 186), r.P(15));      // the field's frame
    EXPECT_EQ(r.frame.At(40, 237), r.P(7));      // the panel frame stays whole under a caption
    EXPECT_EQ(r.frame.At(40, 238), r.P(7));
}

TEST(FrameRgb, ColourWordsBecomeRgbWithRedInTheLowByte) {
    Frame f;
    // The words hold five bits of red, six of green and five of blue, red highest. Full red,
    // 0xF800, becomes 0x0000FF and full blue, 0x001F, becomes 0xFF0000. White must reach 255 in
    // all three channels, so the narrow values are stretched, not just shifted.
    f.Pixels[0] = 0xF800;
    f.Pixels[1] = 0x001F;
    f.Pixels[2] = 0xFFFF;
    std::vector<uint32_t> rgb = f.ToRgb(kInfoPanelWidth);
    // The result is as wide as the requested part, without the remaining columns of the canvas.
    // Pixel 3 was never set and comes out 0, as a new frame is black.
    ASSERT_EQ(rgb.size(), size_t(kInfoPanelWidth * kScreenHeight));
    EXPECT_EQ(rgb[0], 0x0000FFu);
    EXPECT_EQ(rgb[1], 0xFF0000u);
    EXPECT_EQ(rgb[2], 0xFFFFFFu);
    EXPECT_EQ(rgb[3], 0u);
}

} // namespace
} // namespace mk
