// How the review names a setting: the editor's control table row that shows the field element
// (one row per bit for bit sets, per bit field for packed values), its page and list caption;
// the value through the row's own stored -> shown conversion.
#include "review/Changes.h"

#include "catalog/MeasPars.h"
#include "catalog/MenuItems.h"
#include "catalog/ProtsTables.h"
#include "model/ControlResolve.h"
#include "model/ControlTable.h"
#include "model/ControlValues.h"
#include "model/MK.h"
#include "model/ModelItems.h"
#include "model/ParameterNames.h"
#include "render/InfoPanel.h"
#include "util/Lang.h"

#include <algorithm>
#include <bitset>
#include <set>
#include <utility>

namespace mk {

namespace {

uint64_t BitsOf(const ControlRow& r) {
    if (r.bit < 0) return 0;
    // A single alarm group stores its reaction in both halves of its slot.
    if (const AlarmGroup* g = FindAlarmGroup(r.name); g && !g->next) return 0x3F;
    if (r.conv == Conv::OptionBit || r.conv == Conv::MaskBit) return uint64_t(1) << r.bit;
    if (r.width > 0) return ((uint64_t(1) << r.width) - 1) << r.bit;
    return 0;
}

// The heading of a page: a display sub-page under the display page's caption.
std::string PageHeading(const PageTable& p, std::string_view subPage, bool english) {
    std::string h(p.caption.get(english));
    if (p.tabs == "pcDisp") {
        const std::string_view display = PageCaption("tsDisp", english);
        if (!display.empty()) h = std::string(display) + " › " + h;
    }
    // The sub-page is added only when it has a caption that differs from the page's, so a heading
    // never repeats itself as "X › X".
    const std::string_view sub = PageCaption(subPage, english);
    if (!sub.empty() && sub != p.caption.get(english)) h += " › " + std::string(sub);
    return h;
}

// Page k's place in the editor's tab order: the main pages in turn, each sub-page of the
// display page right after the display page itself (the tables list the sub-pages last).
int TabOrder(size_t k) {
    const std::vector<PageTable>& pages = ControlTables();
    int main = 0, display = 0, sub = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        const bool isSub = pages[i].tabs == "pcDisp";
        if (!isSub) ++main;
        if (pages[i].page == "tsDisp") display = main;
        if (isSub) ++sub;
        if (i == k) return isSub ? display * 1000 + sub : main * 1000;
    }
    return int(k);
}

// A part on a page the display pages build themselves, in the page's place among the pages.
SettingPart GridPart(std::string_view page, int element, int order, std::string caption, bool english) {
    SettingPart p;
    p.element = element;
    p.order = order;
    p.caption = std::move(caption);
    const std::vector<PageTable>& pages = ControlTables();
    for (size_t k = 0; k < pages.size(); ++k)
        if (pages[k].page == page) {
            p.page = PageHeading(pages[k], "", english);
            p.pageOrder = TabOrder(k);
        }
    return p;
}

// A control's place among the pages: its page heading, the page's and its own order.
void Place(SettingPart& p, const ControlRow* r, bool english) {
    const std::vector<PageTable>& pages = ControlTables();
    for (size_t k = 0; k < pages.size(); ++k) {
        const auto& rows = pages[k].rows;
        if (rows.empty() || r < &rows.front() || r > &rows.back()) continue;
        p.page = PageHeading(pages[k], r->subPage, english);
        p.pageOrder = TabOrder(k);
        p.order = int(r - &rows.front());
    }
}

// A grid the page builds itself: one part per element, named by its number.
bool IsGrid(const ControlRow& r, const FieldDef& f) {
    return r.kind == Ctl::Custom && r.conv == Conv::None && f.enc != Enc::Text && f.count > 1 && r.bit < 0;
}

// A part's value as the row shows it.
std::string RowValue(const ControlRow& r, const FieldDef& f, const SettingPart& p, std::span<const uint8_t> record,
                     bool english) {
    const bool bytes = f.enc == Enc::Bytes || f.enc == Enc::Bits;
    if (bytes && p.element < 0) return FieldNameTexts().Value(f, p, record);
    const int element = p.element < 0 ? 0 : p.element;
    double stored = f.enc == Enc::F32 ? GetFloat(record, f, element) : double(GetInt(record, f, element));
    // The row counts bits from byte 0; a byte past the eighth holds no bit a row can show (and
    // shifting by 64 or more is undefined).
    if (bytes) stored = element < 8 ? double(uint64_t(GetInt(record, f, element)) << (8 * element)) : 0.0;
    return FormatStored(r, stored, english);
}

// A setting the editor does not show, and why: another setting the user can change may bring
// it back, which "for this model" would deny.
std::string NotShown(bool english, HiddenBy why = HiddenBy::Model) {
    if (why == HiddenBy::Settings)
        return english ? " (not shown with these settings)" : " (не показывается при этих настройках)";
    return english ? " (not shown for this model)" : " (не показывается для этой модели)";
}

// Fallback for a stored number that the model's catalogs do not know, so the reader still sees the
// value: 300 in a hot menu reads "no. 300 (not in the model's menu)".
std::string Numbered(long long n, bool english, std::string_view where) {
    return (english ? "no. " : "№ ") + std::to_string(n) + " (" + std::string(where) + ")";
}

// Field value read from an image through its directory (0 when the image lacks it).
int64_t StoredIn(const std::vector<uint8_t>& image, std::string_view name) {
    const FieldDef* f = FindField(name);
    if (!f) return 0;
    const BlockSpan b = LocateBlock(image, f->block);
    if (!b.located) return 0;
    // The record starts zeroed at its full size, so a block stored shorter than the record reads
    // as zeros in its tail: 20 stored bytes of a 32-byte record leave 12 zeros.
    std::vector<uint8_t> rec(size_t(RecordSize(f->block)), 0);
    // The copy is limited by the block length in the directory, the record size and the bytes left
    // in the image, since the directory may promise more than the image holds.
    const size_t n = std::min({b.length, rec.size(), b.offset < image.size() ? image.size() - b.offset : 0});
    std::copy_n(image.begin() + long(b.offset), n, rec.begin());
    return GetInt(rec, *f, 0);
}

// Sizes within ColorSchemes, in bytes: a scheme takes 56, and its first 32 are the palette of 16
// two-byte colours.
constexpr int kSchemeSize = 56;
constexpr int kPaletteSize = 16;
constexpr int kHotLists = 4;
constexpr int kHotEntries = 10;

} // namespace

struct ModelTexts::Catalog {
    bool english = false;
    CapSet caps;
    ProtocolListType protocols;
    MenuItemList menu;
    TMeasParList params;
    InfoPanelItemCodes infoPanel;
    std::vector<uint8_t> numbers;  // of the protocol list
    int protocol = 0;  // of the image to be written
    std::vector<uint8_t> image;  // the image to be written: its settings decide as in the editor

    const TProtBase* Protocol(int64_t index) const {
        return index >= 0 && size_t(index) < protocols.size() ? protocols[size_t(index)].get() : nullptr;
    }
    ControlContext Context() const {
        ControlContext c;
        c.caps = caps;
        c.protocolNumbers = numbers;
        c.protocol = Protocol(protocol);
        c.value = [this](std::string_view field) { return StoredIn(image, field); };
        c.parameterName = [this](int id) {
            const TMeasParBase* m = params.FindParameter(id);
            return m ? m->Caption : std::string();
        };
        return c;
    }
    // The row a control shows for this model, with the lists the editor fills for it.
    ControlRow Resolved(const ControlRow& r, const TProtBase* prot) const {
        ControlContext c = Context();
        if (prot) c.protocol = prot;
        ControlRow row = ResolveControl(r, c).row;
        if (auto items = ModelItemsOf(r.name, {caps, numbers, c.protocol})) row.items = std::move(*items);
        return row;
    }
};

ModelTexts::ModelTexts(uint16_t deviceCode, const std::vector<uint8_t>& image) : c_(std::make_unique<Catalog>()) {
    c_->english = EnglishVersion;
    const auto variant = uint8_t(ReadDirectoryOf(image).FirmwareVariant & 0xFF);
    std::bitset<256> available;
    if (const prots::ModelRow* m = prots::FindModelRow(deviceCode, variant)) {
        c_->caps = CapSet(m->caps);
        for (uint8_t n : prots::ParseNumbers(m->protocols)) available.set(n);
    }
    c_->protocols = prots::BuildProtocolList(c_->caps, available);
    for (const auto& p : c_->protocols) c_->numbers.push_back(p->Number);
    c_->menu = MakeMenuItems(c_->caps, c_->numbers, c_->english);
    c_->params.BuildParameterList(c_->caps, c_->english);
    // The parameter names the editor gives at opening, for the image being written.
    RenameParameters(c_->params, c_->caps, StoredIn(image, "AirWaterShow"), c_->english);
    c_->infoPanel = InfoPanelItemCodes(c_->caps);
    c_->protocol = int(StoredIn(image, "Protocol"));
    c_->image = image;
}

// Defined here because unique_ptr needs the complete Catalog to delete it, and the header only
// declares that type.
ModelTexts::~ModelTexts() = default;

ResolvedControl ModelTexts::Resolve(const ControlRow& r, std::function<int64_t(std::string_view)> value) const {
    ControlContext c = c_->Context();
    if (value) {
        c.value = std::move(value);
        c.protocol = c_->Protocol(c.value("Protocol"));
    }
    ResolvedControl rc = ResolveControl(r, c);
    if (auto items = ModelItemsOf(r.name, {c_->caps, c_->numbers, c.protocol})) rc.row.items = std::move(*items);
    return rc;
}

std::vector<SettingPart> ModelTexts::Parts(const FieldDef& f) const {
    const bool en = c_->english;
    std::vector<SettingPart> parts;
    if (f.name == "HotMenus") {
        for (int e = 0; e < kHotLists * kHotEntries && e < f.count; ++e) {
            const int list = e / kHotEntries;
            std::string caption = std::string(HotMenuCaption(list).get(en)) + (en ? ", row " : ", строка ") +
                                  std::to_string(e % kHotEntries);
            const bool hidden = (list == 2 && !Has(c_->caps, Cap::Taximeter)) ||
                                (list == 3 && Has(c_->caps, Cap::NoParktronic));
            if (hidden) caption += NotShown(en);
            parts.push_back(GridPart("tsHotMenu", e, e, std::move(caption), en));
        }
        return parts;
    }
    if (f.name == "InfoPanel") {
        for (int e = 0; e < f.count; ++e) parts.push_back(GridPart("tsInfoPanel", e, e, InfoPanelRowCaption(e + 1, en), en));
        return parts;
    }
    if (const LayoutField* l = FindLayoutField(f.name)) {
        // Under the page the model edits the cell on (the x1 and x3 screens keep theirs in the x7 field).
        for (int e = 0; e < f.count; ++e) {
            const LayoutCell cell = ResolveLayoutCell(*l, e, c_->caps);
            std::string caption = LayoutCellCaption(*l, cell, en);
            if (!cell.shown) caption += NotShown(en);
            parts.push_back(GridPart(cell.page, e, e, std::move(caption), en));
        }
        return parts;
    }
    if (f.name == "ColorSchemes") {
        for (int s = 0; s * kSchemeSize + kSchemeSize <= f.count; ++s) {
            const int base = s * kSchemeSize;
            const std::string scheme(ColourSchemeCaption(s).get(en));
            for (int n = 0; n < kPaletteSize; ++n) {
                SettingPart p = GridPart("tsColor", base + 2 * n, base + n, scheme + ", " + PaletteRowCaption(n, en), en);
                p.span = 2;
                parts.push_back(std::move(p));
            }
            int order = base + kPaletteSize;
            for (const ColourSheet& sheet : ColourSheets())
                for (const ColourElement& el : sheet.elements)
                    parts.push_back(GridPart("tsColor", base + el.offset, order++,
                                             scheme + ", " + std::string(sheet.caption.get(en)) + ": " +
                                                 std::string(el.caption.get(en)),
                                             en));
        }
        return parts;
    }
    parts = ControlTableTexts::Parts(f);
    // A setting is named by the control that shows it for this model: where several rows show
    // the same part (a trim limit in a hybrid temperature's field), the one shown.
    const ControlContext context = c_->Context();
    std::set<std::pair<const void*, int>> named;  // a control stands for one part of an element
    for (auto it = parts.begin(); it != parts.end();) {
        SettingPart& part = *it;
        const auto* r = static_cast<const ControlRow*>(part.control);
        if (!r || IsGrid(*r, f)) {
            ++it;
            continue;
        }
        ResolvedControl chosen = ResolveControl(*r, context);
        const ControlRow* row = r;
        if (!chosen.shown)
            for (const ControlRow* o : ControlsOfField(f.name, r->element)) {
                if (o == r || PartMask(*o) != PartMask(*r) || ElementOf(*o) != ElementOf(*r)) continue;
                ResolvedControl other = ResolveControl(*o, context);
                if (!other.shown) continue;
                chosen = std::move(other);
                row = o;
                break;
            }
        if (!named.insert({row, part.element}).second) {
            it = parts.erase(it);
            continue;
        }
        part.control = row;
        Place(part, row, en);
        part.caption = std::string(ListCaption(chosen.row, en));
        if (part.caption.empty()) part.caption = std::string(f.name);
        if (!chosen.shown) part.caption += NotShown(en, chosen.hiddenBy);
        ++it;
    }
    if (f.name == "BlocksMask") {
        // Each known system is its bit, named as the page lists it, in the page's order.
        const std::vector<AdditionalSystem> offered = AdditionalSystems(c_->caps, c_->Protocol(c_->protocol));
        const int base = int(parts.size());
        for (int code = 8; code < 8 * f.count; ++code) {
            const std::string_view name = AdditionalSystemName(code);
            if (name.empty()) continue;
            const auto at = std::find_if(offered.begin(), offered.end(), [&](const AdditionalSystem& s) { return s.code == code; });
            std::string caption(name);
            if (at == offered.end()) caption += NotShown(en);
            const int order = base + (at == offered.end() ? int(offered.size()) + code : int(at - offered.begin()));
            SettingPart part = GridPart("tsBlocks", code / 8, order, std::move(caption), en);
            part.bits = uint64_t(1) << (code % 8);
            parts.push_back(std::move(part));
        }
    }
    return parts;
}

std::string ModelTexts::Value(const FieldDef& f, const SettingPart& p, std::span<const uint8_t> record) const {
    const bool en = c_->english;
    const int e = p.element;
    if (e < 0) return ControlTableTexts::Value(f, p, record);
    if (f.name == "HotMenus") {
        const int64_t n = GetInt(record, f, e);
        if (n == 0) return "—";
        for (const auto& item : c_->menu)
            if (item->Number == n) return item->Caption;
        return Numbered(n, en, en ? "not in the model's menu" : "нет в меню модели");
    }
    if (f.name == "InfoPanel") {
        const int64_t code = GetInt(record, f, e);
        InfoItem item{};
        if (!c_->infoPanel.ItemOf(int(code), item))
            return Numbered(code, en, en ? "not an item of this model" : "нет такого пункта у модели");
        const TProtBase* prot = c_->Protocol(c_->protocol);
        return InfoItemMenuCaption(item, prot && prot->HybridSystem, en);
    }
    if (const LayoutField* l = FindLayoutField(f.name)) {
        const int64_t id = GetInt(record, f, e);
        if (id == 0 && f.name == "DispParamsG" && e % l->places == 1) return en ? "Absent" : "Отсутствует";
        if (const TMeasParBase* m = c_->params.FindParameter(int(id))) return m->Caption;
        return Numbered(id, en, en ? "not a parameter of this model" : "нет такого параметра у модели");
    }
    if (f.name == "ColorSchemes") {
        const size_t at = f.offset + size_t(e);
        auto rgb = [&](size_t word) {
            int r = 0, g = 0, b = 0;
            SplitColor(uint16_t(record[word] | record[word + 1] << 8), r, g, b);
            return "R " + std::to_string(r) + ", G " + std::to_string(g) + ", B " + std::to_string(b);
        };
        if (p.span == 2) return rgb(at);
        const int index = record[at];
        if (index >= kPaletteSize) return Numbered(index, en, en ? "no such palette colour" : "нет такого цвета палитры");
        const size_t palette = f.offset + size_t(e / kSchemeSize * kSchemeSize) + size_t(2 * index);
        return PaletteRowCaption(index, en) + " (" + rgb(palette) + ")";
    }
    if (f.name == "BlocksMask" && !p.control && p.bits) {
        const bool on = (uint64_t(GetInt(record, f, e)) & p.bits) != 0;
        return std::string(on ? BiText{"выбрана", "selected"}.get(en) : BiText{"не выбрана", "not selected"}.get(en));
    }
    if (f.name == "Protocol") {
        const int64_t index = GetInt(record, f, 0);
        if (const TProtBase* prot = c_->Protocol(index)) return prot->Name;
        return Numbered(index, en, en ? "not in the model's list" : "нет в списке модели");
    }
    if (const int k = ProtocolOptionSlot(f.name); k >= 0) {
        // The option's items are those of the protocol stored beside it.
        const FieldDef* protocol = FindField("Protocol");
        const TProtBase* prot = protocol && protocol->block == f.block ? c_->Protocol(GetInt(record, *protocol, 0)) : nullptr;
        const int64_t v = GetInt(record, f, 0);
        if (prot && v >= 0 && v < prot->OptionCount[size_t(k)]) return prot->OptionItems[size_t(k)][size_t(v)];
        return std::to_string(v);
    }
    if (const auto* r = static_cast<const ControlRow*>(p.control); r && f.enc != Enc::Text) {
        // Lists the editor fills for the model: the protocol stored beside the value decides.
        const FieldDef* protocol = FindField("Protocol");
        const TProtBase* prot = protocol && protocol->block == f.block ? c_->Protocol(GetInt(record, *protocol, 0))
                                                                         : c_->Protocol(c_->protocol);
        return RowValue(c_->Resolved(*r, prot), f, p, record, en);
    }
    return ControlTableTexts::Value(f, p, record);
}

std::vector<SettingPart> ControlTableTexts::Parts(const FieldDef& f) const {
    std::vector<SettingPart> parts;
    std::set<std::pair<int, uint64_t>> taken;  // a value shown by two controls is listed once
    const bool english = EnglishVersion;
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
                Place(p, r, english);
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
    return RowValue(*r, f, p, record, EnglishVersion);
}

} // namespace mk
