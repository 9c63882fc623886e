// mkctl info: what a settings file holds: model code, sizes, firmware variant, protocol and
// the directory of blocks.
#include "Command.h"
#include "FieldFormat.h"

#include "model/MK.h"
#include "model/SettingsFile.h"

#include <cstdio>
#include <iostream>
#include <sstream>

namespace mkctl {
namespace {

// Prints what a settings file says about itself: its codes, sizes, protocol and block directory.
// RunInfo accepts exactly one path, loads the file into a model, derives the memory size from the
// image size and collects the report in a string stream. That stream is written in one go at the
// end, so a failure on the way prints no partial report. Hex gives the codes and addresses a fixed
// minimum width.
std::string Hex(unsigned long long v, int digits) {
    char buf[24];
    // The width is a minimum: 0x40 with 4 digits gives "0x0040", and a longer value is not cut.
    // The buffer holds "0x", the 16 digits of the largest value and the terminator.
    std::snprintf(buf, sizeof buf, "0x%0*llX", digits, v);
    return buf;
}

int RunInfo(const std::vector<std::string>& args) {
    std::string path;
    for (const auto& a : args) {
        // There are no options here, so a leading dash is refused rather than opened as a file. An
        // empty argument passes but leaves path empty, which is reported below.
        if (!a.empty() && a[0] == '-')
            return Fail(Msg("неизвестный параметр ", "unknown option ") + a);
        if (!path.empty()) return Fail(Msg("лишний аргумент ", "extra argument ") + a);
        path = a;
    }
    if (path.empty()) return Fail(Msg("не указан файл настроек", "no settings file given"));

    mk::TMK m;
    mk::LoadSettingsFile(m, path);  // refuses a file of a wrong length, naming it
    mk::Geometry g{};
    mk::GeometryForImageSize(m.Image.size(), g);  // always one of the two: the file was accepted

    const std::string bytes = Msg(" байт", " bytes");
    std::ostringstream out;
    out << "DeviceCode: " << Hex(m.DeviceCode, 4) << "\n";
    out << Msg("Размер образа: ", "Image size: ") << m.Image.size() << bytes << "\n";
    // A memory of 8192 bytes is shown as 8 KB.
    out << Msg("Размер памяти: ", "Memory size: ") << g.memorySize << bytes << " (" << g.memorySize / 1024
        << Msg(" КБ)", " KB)") << "\n";
    out << "FirmwareVariant: " << m.FirmwareVariant() << " (" << Hex(m.FirmwareVariant(), 8) << ")\n";
    out << "Protocol: ";
    // The value is fetched only if the file holds the field; otherwise the report says that it is
    // missing instead of showing a default.
    if (InFile(m, *mk::FindField("Protocol"))) out << m.Get("Protocol") << "\n";
    else out << NotInFile() << "\n";
    out << "BlockCount: " << m.Dir.BlockCount << "\n";
    // All 14 directory entries are printed whatever BlockCount says, counting from 1. An entry is
    // marked as not in the file if it lies beyond BlockCount or has no bytes; block 12 is excused
    // from the second test. With a BlockCount of 11, entries 12 to 14 are marked.
    for (int k = 1; k <= 14; ++k)
        out << Msg("Блок ", "Block ") << k << Msg(": адрес ", ": address ") << Hex(m.Dir.BlockAddress[k], 4)
            << Msg(", длина ", ", length ") << m.Dir.BlockLength[k]
            << (k > int(m.Dir.BlockCount) || (k != 12 && m.BlockBytes(k) == 0) ? " " + NotInFile() : std::string())
            << "\n";
    std::cout << out.str() << std::flush;
    // The flush above makes a failed write show in the stream state before the exit code is
    // chosen.
    return std::cout ? kOk : kError;
}

MKCTL_COMMAND("info", "model code, sizes, firmware variant and directory of a settings file",
              "FILE.trvs\n"
              "Prints the DeviceCode of the settings file (hex), the sizes of its settings image\n"
              "and of the MK's memory, the FirmwareVariant and BlockCount of the image's\n"
              "directory, the Protocol setting of block 11, and one line per directory entry\n"
              "1..14 with its memory address (hex) and BlockLength (4 more than its data).\n"
              "A file that is not 8130 or 32706 bytes long is refused.",
              RunInfo);

} // namespace
} // namespace mkctl
