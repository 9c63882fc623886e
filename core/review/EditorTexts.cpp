// How the review names a setting: the editor's control table row that shows the field element
// (one row per bit for bit sets, per bit field for packed values), its page and list caption;
// the value through the row's own stored -> shown conversion.
#include "review/Changes.h"

#include "model/ControlTable.h"
#include "util/Lang.h"

#include <set>
#include <utility>

namespace mk {

namespace {

uint64_t BitsOf(const ControlRow& r) {
    if (r.bit < 0) return 0;
    if (r.conv == Conv::OptionBit || r.conv == Conv::MaskBit) return uint64_t(1) << r.bit;
    if (r.width > 0) return ((uint64_t(1) << r.width) - 1) << r.bit;
    return 0;
}

// The heading of a page: a display sub-page under the display page's caption.
std::string PageHeading(const PageTable& p, const ControlRow& r, bool english) {
    std::string h(p.caption.get(english));
    if (p.tabs == "pcDisp") {
        const std::string_view display = PageCaption("tsDisp", english);
        if (!display.empty()) h = std::string(display) + " › " + h;
    }
    const std::string_view sub = PageCaption(r.subPage, english);
    if (!sub.empty() && sub != p.caption.get(english)) h += " › " + std::string(sub);
    return h;
}

} // namespace

std::vector<SettingPart> ControlTableTexts::Parts(const FieldDef& f) const {
    std::vector<SettingPart> parts;
    std::set<std::pair<int, uint64_t>> taken;  // a value shown by two controls is listed once
    const bool english = EnglishVersion;
    const std::vector<PageTable>& pages = ControlTables();
    const bool text = f.enc == Enc::Text;
    const bool bytes = f.enc == Enc::Bytes || f.enc == Enc::Bits;
    const int elements = text || bytes ? 1 : f.count;
    for (int e = 0; e < elements; ++e) {
        for (const ControlRow* r : ControlsOfField(f.name, e)) {
            uint64_t bits = BitsOf(*r);
            int element = text ? -1 : e;
            if (bytes) {
                // A bit of a byte array: its byte is the element.
                element = bits ? r->bit / 8 : -1;
                bits = (bits >> (8 * (element < 0 ? 0 : element))) & 0xFF;
            }
            // A grid the page builds itself shows every element of its array.
            const bool grid = r->kind == Ctl::Custom && r->conv == Conv::None && !text && f.count > 1 && bits == 0;
            for (int i = grid ? 0 : element; i < (grid ? f.count : element + 1); ++i) {
                if (!taken.insert({i, bits}).second) continue;
                SettingPart p;
                p.element = i;
                p.bits = bits;
                p.control = r;
                for (size_t k = 0; k < pages.size(); ++k) {
                    const auto& rows = pages[k].rows;
                    if (rows.empty() || r < &rows.front() || r > &rows.back()) continue;
                    p.page = PageHeading(pages[k], *r, english);
                    p.pageOrder = int(k);
                    p.order = int(r - &rows.front());
                }
                p.caption = std::string(ListCaption(*r, english));
                if (p.caption.empty()) p.caption = std::string(f.name);
                if (grid) p.caption += " #" + std::to_string(i + 1);
                parts.push_back(std::move(p));
            }
        }
    }
    return parts;
}

std::string ControlTableTexts::Value(const FieldDef& f, const SettingPart& p, std::span<const uint8_t> record) const {
    const auto* r = static_cast<const ControlRow*>(p.control);
    const bool bytes = f.enc == Enc::Bytes || f.enc == Enc::Bits;
    if (!r || f.enc == Enc::Text || (bytes && p.element < 0)) return FieldNameTexts().Value(f, p, record);
    const int element = p.element < 0 ? 0 : p.element;
    double stored = f.enc == Enc::F32 ? GetFloat(record, f, element) : double(GetInt(record, f, element));
    if (bytes) stored = double(uint64_t(GetInt(record, f, element)) << (8 * element));  // the row counts bits from byte 0
    return FormatStored(*r, stored, EnglishVersion);
}

} // namespace mk
