#pragma once
// What the settings editor shows, kept apart from any widget: one row per control (its kind,
// field, range, conversion between the stored and the shown value, captions in both languages,
// item texts), one table per editor page in the page's order. The editor builds its widgets
// from these rows; the command line and the review of changes read the same captions here.
#include "util/Lang.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mk {

enum class Ctl {
    Spin,    // number edit with arrows; written when left
    Radio,   // group of choices; written on click (or when left, see writeOnLeave)
    Check,   // check box; written on click
    Combo,   // closed drop-down list; written on change
    Text,    // fixed text field; written when left
    Date,    // date edit (Conv::Date); written when left or on Enter
    Time,    // time edit hh:mm (Conv::Time); written when left or on Enter
    Custom,  // built by its page (colour grids, names, x1 boxes): caption and field only
};

enum class Conv {
    Plain,       // stored = round(shown x factor) (spin) / item index + offset (radio, combo) / 0-1 (check)
    Values,      // radio/combo: stored = values[item]; an unknown value shows `otherItem`
    OptionBit,   // check: bit `bit` of OptionBits (inverse when `inverse`); radio: bit set = item 1
    MaskBit,     // check: bit `bit` of the 16-bit mask in `field`
    CorrFactor,  // spin: float factor = 1 + percent / 100, shown by the per-mille rule
    Time,        // custom: minutes since midnight shown as h:mm
    Date,        // custom: a day number, shown as dd.mm.yy
    BitField,    // radio: item index = `width` bits from bit `bit` of `field`
    None,        // the page's own handler does the work; `field` (if any) names what it writes
};

struct ControlRow {
    std::string_view name;          // control (object) name, e.g. "seVelocityLimit"
    Ctl kind = Ctl::Spin;
    BiText caption;                 // label text / group title / check-box text
    std::vector<BiText> items;      // radio and combo items (one text for both languages: en empty)
    std::string_view field;         // field-table name ("" when the page's handler decides)
    int element = 0;                // array element
    Conv conv = Conv::Plain;
    double factor = 1;              // spin: stored = round(shown x factor)
    double min = 0, max = 0, step = 1;
    int decimals = 0;
    bool spinOnly = false;          // typed text is not accepted
    bool real = false;              // spin: a decimal edit even where no decimals are shown at first
    int offset = 0;                 // radio/combo: stored = index + offset
    int bit = -1;                   // option or mask bit; first bit of a bit field
    int width = 0;                  // bits of a bit field (Conv::BitField, and the handler rows it shows)
    bool inverse = false;           // option check box shows the inverse of the bit
    std::vector<int> values;        // Conv::Values
    int otherItem = -1;             // Conv::Values: item shown for a value not in `values`
    bool writeOnLeave = false;      // radio group or check box written when left instead of clicked
    int columns = 0;                // radio group columns (0: one row per item)
    BiText unit;                    // shown after the value in tooltips and lists ("" for none)
    BiText listCaption;             // names the control in lists where its own caption does not
                                    // (no caption, or one its neighbours share)
    std::string_view page;          // the editor page holding it (filled by the tables)
    std::string_view subPage;       // inner page within it, "" for none
};

struct PageTable {
    std::string_view page;          // page name ("tsCorr", "tsColor", ...)
    std::string_view tabs;          // the page control holding it: "pcMain" or "pcDisp"
    BiText caption;                 // tab caption
    std::vector<ControlRow> rows;   // the page's controls in reading order
};

// The screen check boxes of one 16-bit mask on the "Разное" page.
struct DisplayMask {
    const char* box;                // group box name
    const char* ru;                 // group title
    const char* en;
    const char* field;
    const char* prefix;             // control name = prefix + bit
    int count;
    std::vector<BiText> captions;   // empty: "#1" ...
};
const std::vector<DisplayMask>& DisplayMasks();

// Every editor page in tab order (pcMain first, then the display pages of pcDisp).
const std::vector<PageTable>& ControlTables();
const PageTable* FindPage(std::string_view page);
// Caption of a page in a language ("" for an unknown page).
std::string_view PageCaption(std::string_view page, bool english);

// The row of a control name (nullptr for none).
const ControlRow* FindControl(std::string_view name);
// Every row showing (part of) a field's element, in page order: a bit set field such as
// OptionBits has one row per bit.
std::vector<const ControlRow*> ControlsOfField(std::string_view field, int element = 0);
// The row showing a bit of a field (option and mask bits), or for other fields the first row
// of the field's element.
const ControlRow* ControlOfField(std::string_view field, int element = 0, int bit = -1);

// The caption naming a control in lists and searches: `listCaption`, else `caption`, else "".
std::string_view ListCaption(const ControlRow& r, bool english);

// Texts of the grids and previews the display pages build themselves (colour tables, layouts,
// hot menus): the pages and every list of settings name their cells with these.
struct ColourElement {
    int offset;      // byte of a colour-scheme record: a palette index
    BiText caption;  // row caption of its table
};
struct ColourSheet {
    BiText caption;                      // sub-page of the colour page
    std::vector<ColourElement> elements;  // rows in table order
};
const std::vector<ColourSheet>& ColourSheets();  // digital displays, menu, graphics, arrow display
std::string PaletteRowCaption(int n, bool english);  // "Цвет #n" / "Color #n"
BiText ColourSchemeCaption(int scheme);               // "День" / "Day", "Ночь" / "Night"
BiText HotMenuCaption(int list);                      // "Параметры" / "Parameters", ...
std::string ScreenCaption(int screen, bool english);  // "Дисплей n" / "Display n", n from 1
std::string InfoPanelRowCaption(int row, bool english);  // "Строка n" / "Row n", n from 1 at the top

// A layout field: which page edits it, how many places one screen has, and what each is.
struct LayoutField {
    std::string_view field, page;
    int places;
    std::vector<BiText> placeCaptions;  // the first places; the others "место n" / "place n"
};
const std::vector<LayoutField>& LayoutFields();
const LayoutField* FindLayoutField(std::string_view field);
std::string PlaceCaption(const LayoutField& l, int place, bool english);

// Stored <-> shown for the numbers of a row. `stored` is the whole field value (the function
// takes the bit of bit rows). Spin: stored / factor (correction factors by the per-mille rule);
// radio and combo: the item index (-1 when no item shows it); check: 0 or 1.
double StoredToShown(const ControlRow& r, double stored);
// Shown -> stored for spin rows (round half to even for integer fields).
double ShownToStored(const ControlRow& r, double shown);
// Whether the control can show a stored value as it is (inside its range, an item for it).
bool CanShow(const ControlRow& r, double stored);
// The stored value as the control shows it, in a language: "12,5 л", an item text, "вкл"/"on",
// "7:30". A value the control cannot show is given as the stored number with a note.
std::string FormatStored(const ControlRow& r, double stored, bool english);
// Range and unit of a spin row as a tooltip line would give it: "3..99 л/час" ("" otherwise).
std::string RangeText(const ControlRow& r, bool english);

// Per-mille rule of the correction factors.
double CorrFactorToPercent(float stored);
float PercentToCorrFactor(double percent);

} // namespace mk
