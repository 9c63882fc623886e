// mkctl diff: the settings that differ between two settings files.
#include "Command.h"
#include "FieldFormat.h"
#include "ReviewText.h"

#include <algorithm>
#include <cstring>
#include <iostream>

namespace {

// Marks the image bytes that some block record of m was loaded from.
void MarkRecords(const mk::TMK& m, std::vector<bool>& covered) {
    for (int k : mk::kModelBlocks) {
        const size_t n = m.BlockBytes(k);
        const size_t start = m.Block(k).offset;
        // The second bound cuts off a block that would run past the end of the longer image; a
        // block of 0 bytes marks nothing.
        for (size_t i = start; i < start + n && i < covered.size(); ++i) covered[i] = true;
    }
}

// Works in two passes: over the field table, comparing the block records, and then over the images
// for the bytes that no record holds. All output is gathered in one string first, and its being
// empty or not gives the exit status.
int RunDiff(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    bool captions = false;
    for (const auto& a : args) {
        if (a == "--captions") {
            captions = true;
            continue;
        }
        if (!a.empty() && a[0] == '-')
            return mkctl::Fail(mkctl::Msg("неизвестный параметр ", "unknown option ") + a);
        files.push_back(a);
    }
    if (files.size() != 2)
        return mkctl::Fail(mkctl::Msg("нужны два файла настроек", "two settings files are needed"));

    mk::TMK a, b;
    mkctl::LoadWholeFile(a, files[0]);
    mkctl::LoadWholeFile(b, files[1]);
    // PrintChanges adds the model lines and picks the exit status itself, so nothing below runs
    // for --captions.
    if (captions) return mkctl::PrintChanges(a, b);

    std::string out = mkctl::ModelLines(a, b);
    if (a.Image.size() != b.Image.size())
        out += mkctl::Msg("размер образа: ", "image size: ") + std::to_string(a.Image.size()) + " -> " +
               std::to_string(b.Image.size()) + "\n";

    size_t carried = 0;
    for (const auto& f : mk::FieldTable()) {
        const auto& ra = a.Record(f.block);
        const auto& rb = b.Record(f.block);
        size_t w = static_cast<size_t>(mk::EncWidth(f.enc));
        // A stride of 0 means that the elements lie back to back: with w = 2, element 3 is at
        // offset + 6, while a stride of 10 puts it at offset + 30.
        size_t step = f.stride ? f.stride : w;
        const bool inA = mkctl::InFile(a, f), inB = mkctl::InFile(b, f);
        if (!inA && !inB) continue;
        if (inA != inB) {  // a field one file holds and the other does not
            if (f.kind == mk::FieldKind::Carried) continue;
            out += std::string(f.name) + ": " + (inA ? mkctl::FormatValue(ra, f) : mkctl::NotInFile()) + " -> " +
                   (inB ? mkctl::FormatValue(rb, f) : mkctl::NotInFile()) + "\n";
            continue;
        }
        if (f.kind == mk::FieldKind::Carried) {
            // Each comparison adds 0 or 1, so this counts single bytes, not fields.
            for (size_t i = f.offset; i < mkctl::FieldEnd(f); ++i) carried += ra[i] != rb[i];
            continue;
        }
        if (f.enc == mk::Enc::Text) {
            // The raw bytes are compared, not the printed texts, so bytes left over behind the end
            // of a text are noticed too. Both sides then print alike, and the note below tells why
            // the line is there.
            if (std::memcmp(ra.data() + f.offset, rb.data() + f.offset, f.count) == 0) continue;
            std::string ta = mkctl::FormatValue(ra, f), tb = mkctl::FormatValue(rb, f);
            out += std::string(f.name) + ": " + ta + " -> " + tb;
            if (ta == tb) out += mkctl::Msg(" (различаются байты после конца текста)",
                                            " (bytes after the end of the text differ)");
            out += "\n";
            continue;
        }
        for (int i = 0; i < f.count; ++i) {
            size_t at = f.offset + static_cast<size_t>(i) * step;
            // Only the w bytes of the element are compared; with a wider stride the bytes up to
            // the next element are not looked at here.
            if (std::memcmp(ra.data() + at, rb.data() + at, w) == 0) continue;
            out += std::string(f.name);
            // Indexes count from 0, in the form ApplySettingsText takes: "Name[2]: 5 -> 7" sets
            // element 2 to 7.
            if (f.count > 1) out += "[" + std::to_string(i) + "]";
            out += ": " + mkctl::FormatElement(ra, f, i) + " -> " + mkctl::FormatElement(rb, f, i) + "\n";
        }
    }
    // ApplySettingsText recognizes this line and the other count below by their opening words, so
    // the wording must be changed in both places together.
    if (carried)
        out += mkctl::Msg("различных переносимых байтов: ", "carried bytes differing: ") +
               std::to_string(carried) + "\n";

    const size_t longest = std::max(a.Image.size(), b.Image.size());
    // Sized for the longer image, so that the marks of both files fit in it. A byte counts as
    // covered when either file loads it into a record, even if the other does not.
    std::vector<bool> covered(longest, false);
    MarkRecords(a, covered);
    MarkRecords(b, covered);
    size_t other = 0;
    for (size_t i = 0; i < longest; ++i) {
        if (covered[i]) continue;
        // The length tests come first and keep both indexes in range. With images of 100 and 104
        // bytes, bytes 100 to 103 all count unless a record covers them.
        if (i >= a.Image.size() || i >= b.Image.size() || a.Image[i] != b.Image[i]) ++other;
    }
    if (other)
        out += mkctl::Msg("различных прочих байтов образа: ", "other image bytes differing: ") +
               std::to_string(other) + "\n";

    // Flushed before the stream is tested, because a write error may show only once the buffer is
    // really written out.
    std::cout << out << std::flush;
    if (!std::cout) return mkctl::kError;
    return out.empty() ? mkctl::kOk : mkctl::kDiffer;
}

MKCTL_COMMAND("diff", "show the settings that differ between two settings files",
              "A.trvs B.trvs [--captions]\n"
              "Prints every named field whose value differs as 'Name: a -> b' (an array element\n"
              "as 'Name[i]: a -> b'), a DeviceCode, FirmwareVariant or image size that differs\n"
              "(another DeviceCode or FirmwareVariant is another model), then two counts\n"
              "when they are not zero:\n"
              "  carried bytes differing: bytes of the block records that no named field\n"
              "    covers, compared record by record;\n"
              "  other image bytes differing: image bytes that neither file loads into a block\n"
              "    record (the directory, block 12, the four trailing bytes of each block, the\n"
              "    oscilloscope capture, free memory), compared at the same image offset;\n"
              "    bytes beyond the end of the shorter image all count.\n"
              "With --captions it prints the settings as the editor shows them instead: one\n"
              "heading line per editor page, then '  Caption (Field): a -> b' per setting in the\n"
              "language of --lang, cleared or replaced journals as one line each, and under\n"
              "the last heading the settings that A keeps no block for; values the MK writes\n"
              "itself and carried bytes are left out.\n"
              "Exit status: 0 when the files are equal, 1 when they differ, 2 on errors.",
              RunDiff);

} // namespace
