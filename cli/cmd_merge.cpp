// mkctl merge: chosen settings of one settings file taken into another.
#include "Command.h"
#include "FieldFormat.h"

#include "model/ControlTable.h"
#include "model/ControlValues.h"
#include "model/SettingsFile.h"

#include <algorithm>
#include <set>

namespace {

using mkctl::Msg;

// The field's bytes of `from` put into `into` (both records of the field's block).
void TakeField(mk::TMK& into, const mk::TMK& from, const mk::FieldDef& f) {
    auto& a = into.Record(f.block);
    const auto& b = from.Record(f.block);
    const size_t end = mkctl::FieldEnd(f);
    std::copy(b.begin() + long(f.offset), b.begin() + long(end), a.begin() + long(f.offset));
}

int RunMerge(const std::vector<std::string>& args) {
    std::vector<std::string> files, only;
    std::string out;
    bool onlyGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o" || a == "--output") {
            if (i + 1 >= args.size()) return mkctl::Fail(a + Msg(": нужен файл", ": needs a file"));
            out = args[++i];
        } else if (a == "--only") {
            onlyGiven = true;
            while (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0) only.push_back(args[++i]);
        } else if (!a.empty() && a[0] == '-') {
            return mkctl::Fail(Msg("неизвестный параметр ", "unknown option ") + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return mkctl::Fail(Msg("нужны два файла настроек", "two settings files are needed"));
    if (out.empty()) return mkctl::Fail(Msg("не указан выходной файл (-o)", "no output file given (-o)"));
    if (!onlyGiven || only.empty())
        return mkctl::Fail(Msg("не указано, что взять (--only)", "nothing chosen to take (--only)"));

    mk::TMK base, from;
    mkctl::LoadWholeFile(base, files[0]);
    mkctl::LoadWholeFile(from, files[1]);
    std::set<int> blocks;
    auto take = [&](const mk::FieldDef& f) -> std::string {
        if (f.kind == mk::FieldKind::Carried) return std::string(f.name) + Msg(": переносимые байты", ": carried bytes");
        if (!mkctl::InFile(base, f) || !mkctl::InFile(from, f))
            return std::string(f.name) + Msg(": поля нет в одном из файлов", ": the field is not in one of the files");
        TakeField(base, from, f);
        blocks.insert(f.block);
        return {};
    };
    for (const std::string& name : only) {
        if (const mk::PageTable* page = mk::FindPage(name)) {
            // A page: each of its controls' parts (bits of shared bit sets stay the base's).
            for (const mk::ControlRow& r : page->rows) {
                const mk::FieldDef* f = mk::FindField(r.field);
                if (!f || f->kind != mk::FieldKind::Setting || !mkctl::InFile(base, *f) || !mkctl::InFile(from, *f)) continue;
                if (r.bit >= 0 && f->enc != mk::Enc::Text) {
                    mk::StoreElement(base, r, mk::WithPartOf(r, mk::StoredOf(base, r), mk::StoredOf(from, r)));
                    blocks.insert(f->block);
                } else {
                    take(*f);
                }
            }
            for (const mk::LayoutField& l : mk::LayoutFields())
                if (l.page == name)
                    if (const mk::FieldDef* f = mk::FindField(l.field)) take(*f);
            if (name == "tsHotMenu") take(*mk::FindField("HotMenus"));
            continue;
        }
        const mk::FieldDef* f = mk::FindField(name);
        if (!f) return mkctl::Fail(Msg("нет страницы или поля '", "no page or field named '") + name + "'" +
                                   Msg("; ничего не записано", "; nothing written"));
        if (std::string e = take(*f); !e.empty()) return mkctl::Fail(e + Msg("; ничего не записано", "; nothing written"));
    }
    for (int k : blocks) base.StoreBlock(k);
    mk::SaveSettingsFile(base, out);
    return mkctl::kOk;
}

MKCTL_COMMAND("merge", "take chosen settings of one settings file into another",
              "BASE.trvs FROM.trvs --only PAGE|FIELD [PAGE|FIELD ...] -o OUT.trvs\n"
              "Writes BASE.trvs to OUT.trvs with the named settings taken from FROM.trvs:\n"
              "a page by its name (tsLim, tsHotMenu, tsParams4, ...: every setting its\n"
              "controls and grids show; single bits of shared bit sets only), or a field by\n"
              "its name as mkctl dump prints it (the whole field). Everything else, the\n"
              "unit's own totals, journals and calibrations included, stays BASE's.\n"
              "Unknown names are refused; then nothing is written.",
              RunMerge);

} // namespace
