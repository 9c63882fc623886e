// mkctl preview: one screen of a settings file as the MK would show it, written as a PNG.
#include "Command.h"
#include "FieldFormat.h"

#include "catalog/Prots.h"
#include "model/MK.h"
#include "model/ParameterNames.h"
#include "util/Lang.h"
#include "render/PreviewRenderer.h"
#include "util/Error.h"
#include "util/FileIo.h"

#include <QImage>
#include <QBuffer>
#include <QString>

#include <iostream>
#include <map>

namespace mkctl {
namespace {

// Reads the options, loads a settings file, draws one screen of it and writes the enlarged picture
// as a PNG. ParseScreen turns the value of --screen into a kind and an index in PreviewArgs, which
// RunPreview hands to the renderer. Before drawing, the catalogs, the parameter list and the
// parameter names are prepared in that order for the model stored in the file. The PNG is encoded
// in memory first, so a failed encoding never touches the output file.
struct PreviewArgs {
    std::string file, out;
    mk::ScreenKind kind = mk::ScreenKind::X4;
    int screen = 0;  // 0-based; the parameter identifier for single
    int scheme = 0;
    int scale = 1;
};

// Returns false with error filled when the text is refused. The kind may already be stored in a by
// then, so after a failure the caller must not use it.
bool ParseScreen(const std::string& text, PreviewArgs& a, std::string& error) {
    static const std::map<std::string, mk::ScreenKind> kinds = {
        {"x1", mk::ScreenKind::X1},     {"x4", mk::ScreenKind::X4},       {"x9", mk::ScreenKind::X9},
        {"x7", mk::ScreenKind::X7},     {"x3", mk::ScreenKind::X3},       {"x6", mk::ScreenKind::X6},
        {"graph", mk::ScreenKind::Graph}, {"arrow", mk::ScreenKind::Arrow}, {"menu", mk::ScreenKind::Menu},
        {"info", mk::ScreenKind::Info}, {"single", mk::ScreenKind::Single},
    };
    // Without a colon the position is npos and substr takes the whole text, so "menu" and "x4:2"
    // go through the same lookup; the second gives the kind "x4" and leaves "2" for the number.
    size_t colon = text.find(':');
    auto it = kinds.find(text.substr(0, colon));
    if (it == kinds.end()) {
        error = Msg("неизвестный вид экрана: ", "unknown screen kind: ") + text;
        return false;
    }
    a.kind = it->second;
    // A missing number means the first screen, so "x9" equals "x9:1".
    long long n = 1;
    if (colon != std::string::npos && !ParseNumber(text.substr(colon + 1), n)) {
        error = Msg("неверный номер экрана: ", "bad screen number: ") + text;
        return false;
    }
    // An identifier has no sensible default, so the colon is required here. It is stored as given:
    // single:25 keeps 25, while x4:2 below becomes index 1.
    if (a.kind == mk::ScreenKind::Single) {
        if (colon == std::string::npos || n < 0 || n > 255) {
            error = Msg("single требует идентификатор параметра 0..255: ", "single takes a parameter identifier 0..255: ") + text;
            return false;
        }
        a.screen = static_cast<int>(n);
        return true;
    }
    // The upper limit depends on the kind. With a count of 6 the accepted numbers are 1..6 and the
    // stored indexes 0..5.
    int count = mk::ScreenCount(a.kind);
    if (n < 1 || n > count) {
        error = Msg("номер экрана вне 1..", "screen number outside 1..") + std::to_string(count) + ": " + text;
        return false;
    }
    a.screen = static_cast<int>(n - 1);
    return true;
}

int RunPreview(const std::vector<std::string>& args) {
    PreviewArgs a;
    bool haveScreen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& s = args[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again as an option or file name. At the end of the list it returns false and
        // leaves both v and i alone.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v, error;
        if (s == "--screen") {
            if (!value(v)) return Fail(Msg("--screen без значения", "--screen needs a value"));
            if (!ParseScreen(v, a, error)) return Fail(error);
            haveScreen = true;
        } else if (s == "--scheme") {
            if (!value(v) || (v != "day" && v != "night")) return Fail(Msg("--scheme: day или night", "--scheme takes day or night"));
            a.scheme = v == "night" ? 1 : 0;
        } else if (s == "--scale") {
            long long k = 0;
            // The tests run left to right, so ParseNumber sees a value only if there was one. The
            // upper limit also bounds the image: 320 x 240 at scale 16 is 5120 x 3840 pixels.
            if (!value(v) || !ParseNumber(v, k) || k < 1 || k > 16)
                return Fail(Msg("--scale: целое 1..16", "--scale takes a whole number 1..16"));
            a.scale = static_cast<int>(k);
        } else if (s == "-o") {
            if (!value(a.out)) return Fail(Msg("-o без имени файла", "-o needs a file name"));
        } else if (!s.empty() && s[0] == '-') {
            // Known options are handled above, so whatever still starts with a dash is refused
            // instead of being taken for a file name.
            return Fail(Msg("неизвестный параметр ", "unknown option ") + s);
        } else if (a.file.empty()) {
            a.file = s;
        } else {
            return Fail(Msg("лишний аргумент ", "extra argument ") + s);
        }
    }
    if (a.file.empty()) return Fail(Msg("не указан файл настроек", "no settings file given"));
    if (!haveScreen) return Fail(Msg("не указан --screen", "--screen is required"));
    if (a.out.empty()) return Fail(Msg("не указан -o OUT.png", "-o OUT.png is required"));

    mk::TMK m;
    LoadWholeFile(m, a.file);
    // No picture from defaults: the screens come from block 10, the info panel from block 14.
    const int block = a.kind == mk::ScreenKind::Info ? 14 : 10;
    if (m.BlockBytes(block) == 0)
        return Fail(Msg("блок ", "block ") + std::to_string(block) + " " + NotInFile());
    // The catalogs of the image's own model, as the editor builds them before its previews.
    try {
        // Both values are narrowed to a byte. Of the firmware variant only the low byte selects
        // the catalog: 0x0103 gives 3.
        mk::BuildCatalog(m.DeviceCode, static_cast<uint8_t>(m.Get("Protocol")),
                         static_cast<uint8_t>(m.FirmwareVariant() & 0xFF));
    } catch (const mk::MkError& e) {
        // The capabilities are built even when the protocol index is outside the list.
        std::cerr << "mkctl: " << Msg("предупреждение: ", "warning: ") << e.what() << "\n";
    }
    // This runs after a catalog warning too, so a protocol index outside the list still yields a
    // picture.
    m.BuildParameterList();
    // EnglishVersion was set from --lang before the command started, so the parameter names follow
    // that choice.
    mk::RenameParameters(m, mk::EnglishVersion);

    mk::PreviewRenderer r;
    r.Bind(m, a.scheme);
    r.DrawScreen(m, a.kind, a.screen);

    // The info panel is narrower than a screen. The same width must serve the conversion, the
    // image size and the row step of the index below, or the rows would shear.
    const int width = a.kind == mk::ScreenKind::Info ? mk::kInfoPanelWidth : mk::kScreenWidth;
    const std::vector<uint32_t> rgb = r.frame.ToRgb(width);
    QImage img(width * a.scale, mk::kScreenHeight * a.scale, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        // The row address is asked for each time because QImage may pad its rows. The cast fits
        // Format_RGB32, which holds one 32-bit QRgb per pixel.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Integer division repeats each source pixel scale times both ways. At width 320 and
            // scale 3, the target pixel x 7, y 4 comes from column 2, row 1, which is index 322.
            uint32_t c = rgb[static_cast<size_t>((y / a.scale) * width + x / a.scale)];
            // The source has red in its low byte and QRgb has blue there, so the channels are
            // taken apart and put together again: 0x00C08040 is red 0x40, green 0x80, blue 0xC0.
            line[x] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
    }
    QByteArray png;
    // The buffer writes into png without owning it, so png has to outlive it.
    QBuffer buf(&png);
    std::string reason;
    if (!buf.open(QIODevice::WriteOnly) || !img.save(&buf, "PNG"))
        return Fail(Msg("не удалось записать ", "cannot write ") + a.out);
    // The length is passed explicitly because PNG data contains zero bytes and cannot be handled
    // as a C string.
    if (!mk::WriteFileAtomically(a.out, {png.constData(), static_cast<size_t>(png.size())}, reason))
        return Fail(Msg("не удалось записать ", "cannot write ") + a.out + ": " + reason);
    return kOk;
}

} // namespace

MKCTL_COMMAND("preview", "draw one screen of a settings file as a PNG",
              "FILE.trvs --screen KIND[:N] [--scheme day|night] [--lang ru|en] [--scale K] -o OUT.png\n"
              "  Draws screen N (1-based, default 1) of the kind x1, x4 (1..6), x9 (1..3), x7 (1..4),\n"
              "  x3 (1..3), x6 (1..2), graph (1..8), arrow (1..8), menu or info, as the settings file\n"
              "  lays it out, or single:ID, the one-value screen of parameter ID. The picture uses the\n"
              "  file's colour scheme (day by default), its layouts, and the catalogs of its model,\n"
              "  firmware variant and protocol; texts in the language of --lang. Writes a PNG of\n"
              "  320 x 240 pixels (80 x 240 for info), each pixel K x K times (K 1..16, default 1).",
              RunPreview);

} // namespace mkctl
