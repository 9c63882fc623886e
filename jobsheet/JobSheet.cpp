/*
 * Paints a PDF report of one settings change: the vehicle and device data, the list of settings
 * that differ, and pictures of the screens that look different. WriteJobSheetPdf sets up an A4
 * page in memory, lets PaintJobSheet fill it and then writes the bytes to disk. PaintJobSheet
 * sends its text and pictures through Flow, which holds the vertical position and starts new
 * pages. For the pictures, DrawAll renders the images from before and after the change, and the
 * two lists are compared entry by entry.
 */
#include "jobsheet/JobSheet.h"

#include "catalog/Prots.h"
#include "model/MK.h"
#include "model/ParameterNames.h"
#include "render/PreviewRenderer.h"
#include "review/Changes.h"
#include "util/FileIo.h"
#include "util/Lang.h"

#include <QBuffer>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <utility>

namespace mk::jobsheet {
namespace {

QString L(const char* ru, const char* en) { return QString::fromUtf8(EnglishVersion ? en : ru); }

struct Screen {
    ScreenKind kind;
    int index;
    QImage image;
};

// Frame colours carry red in the lowest byte, the reverse of QRgb, so each pixel is repacked:
// 0x332211 becomes red 0x11, green 0x22, blue 0x33.
QImage ImageOf(const Frame& frame, int width) {
    const std::vector<uint32_t> rgb = frame.ToRgb(width);
    QImage img(width, kScreenHeight, QImage::Format_RGB32);
    for (int y = 0; y < kScreenHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uint32_t c = rgb[static_cast<size_t>(y * width + x)];
            line[x] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
    }
    return img;
}

// Draws every screen of an image (day scheme); a screen whose block the image lacks is empty.
std::vector<Screen> DrawAll(uint16_t code, const std::vector<uint8_t>& image) {
    std::vector<Screen> out;
    TMK m;
    m.DeviceCode = code;
    m.Image = image;
    try {
        m.LoadBlocksAfterRead();
        m.LoadBlock(14);
        BuildCatalog(m.DeviceCode, static_cast<uint8_t>(m.Get("Protocol")), static_cast<uint8_t>(m.FirmwareVariant() & 0xFF));
    } catch (const std::exception&) {
        // An unknown protocol still leaves the model's capabilities.
    }
    m.BuildParameterList();
    RenameParameters(m, EnglishVersion);
    for (ScreenKind k : {ScreenKind::X1, ScreenKind::X4, ScreenKind::X9, ScreenKind::X7, ScreenKind::X3, ScreenKind::X6,
                         ScreenKind::Graph, ScreenKind::Arrow, ScreenKind::Menu, ScreenKind::Info}) {
        // The info panel is drawn from block 14, the other screens from block 10.
        const int block = k == ScreenKind::Info ? 14 : 10;
        for (int i = 0; i < ScreenCount(k); ++i) {
            if (m.BlockBytes(block) == 0) {
                // The empty entry keeps the place of the missing screen, so the same index means
                // the same screen in the lists from before and after.
                out.push_back({k, i, QImage()});
                continue;
            }
            // A new renderer for each screen keeps anything drawn earlier out of the next picture.
            PreviewRenderer r;
            r.Bind(m, 0);
            r.DrawScreen(m, k, i);
            out.push_back({k, i, ImageOf(r.frame, k == ScreenKind::Info ? kInfoPanelWidth : kScreenWidth)});
        }
    }
    return out;
}

QString KindName(ScreenKind k) {
    switch (k) {
    case ScreenKind::X1: return "x1";
    case ScreenKind::X4: return "x4";
    case ScreenKind::X9: return "x9";
    case ScreenKind::X7: return "x7";
    case ScreenKind::X3: return "x3";
    case ScreenKind::X6: return "x6";
    case ScreenKind::Graph: return L("графики", "graphs");
    case ScreenKind::Arrow: return L("стрелки", "dials");
    case ScreenKind::Menu: return L("меню", "menu");
    case ScreenKind::Info: return L("инфопанель", "info panel");
    case ScreenKind::Single: return "single";
    }
    return {};
}

// Text flowing down the pages.
class Flow {
public:
    // The painter must already be active on the device, because the page size is taken from its
    // viewport once and used for all pages.
    Flow(QPagedPaintDevice& d, QPainter& p) : d_(d), p_(p) {
        const QRect r = p_.viewport();
        width_ = r.width();
        height_ = r.height();
    }
    // Set the font before calling Line, Pair or Pictures: they measure with the painter's current
    // font.
    void Font(int points, bool bold) {
        QFont f = p_.font();
        f.setPointSize(points);
        f.setBold(bold);
        p_.setFont(f);
    }
    // Starts a new page when h no longer fits. With a height of 3000 and y_ at 2900, 100 still
    // fits and 101 moves to the top of the next page. Callers must read y_ only after this call.
    void Need(int h) {
        if (y_ + h <= height_) return;
        d_.newPage();
        y_ = 0;
    }
    void Line(const QString& text, int indent = 0) {
        // Metrics are taken for the output device; screen metrics would give heights that do not
        // match text drawn at the PDF's resolution.
        const QFontMetrics fm(p_.font(), &d_);
        const QRect box(indent, 0, width_ - indent, height_);
        const QRect need = fm.boundingRect(box, Qt::TextWordWrap, text);
        Need(need.height());
        p_.drawText(QRect(indent, y_, width_ - indent, need.height()), Qt::TextWordWrap, text);
        y_ += need.height();
    }
    // The key gets the left third and the value the rest, where it may wrap; the value's height
    // sets the height of the row.
    void Pair(const QString& key, const QString& value) {
        const QFontMetrics fm(p_.font(), &d_);
        const int keyWidth = width_ / 3;
        const QRect need = fm.boundingRect(QRect(0, 0, width_ - keyWidth, height_), Qt::TextWordWrap, value);
        Need(need.height());
        p_.drawText(QRect(0, y_, keyWidth, need.height()), Qt::AlignLeft, key);
        p_.drawText(QRect(keyWidth, y_, width_ - keyWidth, need.height()), Qt::TextWordWrap, value);
        y_ += need.height();
    }
    // No page check here: a gap running past the bottom makes the next Need start a new page.
    void Gap(int h) { y_ += h; }
    int Width() const { return width_; }
    // Lays pictures out in rows, left to right. With a width of 2000 the gap is 50 and a screen
    // 633 wide, so three start at 0, 683 and 1366 and end at 1999; a fourth would start at 2049
    // and wraps. Images must not be null, since the height is divided by the image width.
    void Pictures(const std::vector<std::pair<QString, QImage>>& shots) {
        const QFontMetrics fm(p_.font(), &d_);
        const int gap = width_ / 40;
        const int w = (width_ - 2 * gap) / 3;  // three screens a row
        int x = 0;
        int rowHeight = 0;
        for (const auto& [caption, img] : shots) {
            // An info panel gets a quarter of a screen's width, so several can share a row.
            const int iw = img.width() == kInfoPanelWidth ? w / 4 : w;
            const int ih = iw * img.height() / img.width();
            const int h = fm.height() + ih + gap;
            if (x > 0 && x + iw > width_) {
                y_ += rowHeight;
                x = 0;
                rowHeight = 0;
            }
            // Room is checked only at the start of a row; a new page in mid-row would reset y_ and
            // tear the row apart.
            if (x == 0) Need(h);
            p_.drawText(QRect(x, y_, iw, fm.height()), Qt::AlignLeft, caption);
            p_.drawImage(QRect(x, y_ + fm.height(), iw, ih), img);
            rowHeight = std::max(rowHeight, h);
            x += iw + gap;
        }
        // The last row never reaches the wrap above, so its height is added here.
        y_ += rowHeight;
    }

private:
    QPagedPaintDevice& d_;
    QPainter& p_;
    int width_ = 0, height_ = 0, y_ = 0;
};

} // namespace

// Turns a check result code into report text; an unlisted code, the empty one included, reads as
// not known. PaintJobSheet does not call this and prints its check field as given.
QString CheckText(const std::string& verify) {
    if (verify == "ok") return L("все настройки файла совпадают с памятью МК", "every setting of the file matches the MK's memory");
    if (verify == "partial")
        return L("все записанные настройки совпадают с памятью МК; настройки, для которых в МК нет блока, не записаны",
                 "every setting written matches the MK's memory; the settings the MK keeps no block for were not written");
    if (verify == "failed") return L("не совпадают настройки, см. сообщение программы", "some settings differ, see the program's message");
    if (verify == "off") return L("не проводилась", "not made");
    if (verify == "unfinished")
        return L("запись не завершена: в МК могут быть новые настройки, старые или смесь",
                 "the write did not finish: the MK may hold the new settings, the old or a mix");
    return L("неизвестен", "not known");
}

bool PaintJobSheet(QPagedPaintDevice& device, const JobSheet& s) {
    QPainter p;
    if (!p.begin(&device)) return false;
    Flow f(device, p);
    // Measured before any font is set, this height serves as the unit for gaps and also as the
    // indent of the rows.
    const int line = QFontMetrics(p.font(), &device).height();
    f.Font(16, true);
    f.Line(L("Лист работ: настройка МК", "Job sheet: MK settings"));
    f.Gap(line / 2);
    f.Font(10, false);
    const QString label = s.label.isEmpty() ? L("(без метки)", "(unlabelled)") : s.label;
    std::string model;
    // An exception while loading the image or building the catalog does not stop the sheet; the
    // name is still asked for below, and an empty one is printed as unknown.
    try {
        TMK m;
        m.Image = s.after;
        m.LoadBlocksAfterRead();
        BuildCatalog(s.deviceCode, static_cast<uint8_t>(m.Get("Protocol")),
                     static_cast<uint8_t>(ReadDirectoryOf(s.after).FirmwareVariant & 0xFF));
    } catch (const std::exception&) {
    }
    model = ProjectName();
    Geometry g{};
    const bool known = GeometryForImageSize(s.after.size(), g);
    f.Pair(L("Машина", "Vehicle"), label);
    f.Pair(L("Дата и время", "Date and time"), QDateTime::fromSecsSinceEpoch(s.time).toString("dd.MM.yyyy HH:mm"));
    f.Pair(L("Модель МК", "MK model"), model.empty() ? L("неизвестна", "unknown") : QString::fromStdString(model));
    // toUpper also raises the prefix, which the replace puts back: 0x1f goes through 0X001F to
    // 0x001F.
    f.Pair("DeviceCode", QString("0x%1").arg(s.deviceCode, 4, 16, QChar('0')).toUpper().replace("0X", "0x"));
    // An image shorter than the directory has no variant to read, so a dash is printed.
    f.Pair(L("Вариант прошивки", "Firmware variant"),
           s.after.size() >= static_cast<size_t>(kDirectorySize) ? QString::number(ReadDirectoryOf(s.after).FirmwareVariant & 0xFF) : "-");
    f.Pair(L("Память", "Memory"), known ? QString::number(g.memorySize / 1024) + L(" КБ", " KB") : "-");
    if (!s.port.isEmpty()) f.Pair(L("Порт", "Port"), s.port);
    f.Pair(L("Резервная копия", "Backup"), s.backupFile.isEmpty() ? "-" : s.backupFile);
    f.Pair(L("Проверка после записи", "Check after writing"), s.check.isEmpty() ? "-" : s.check);
    f.Gap(line);

    const auto rows = ListChanges(s.before, s.after, ModelTexts(s.deviceCode, s.after));
    f.Font(12, true);
    f.Line(L("Изменённые настройки", "Settings changed") + QString(" (%1)").arg(rows.size()));
    f.Font(10, false);
    if (rows.empty()) f.Line(QString::fromStdString(NothingDiffers()), line);
    QString heading;
    for (const ChangeRow& r : rows) {
        const QString h = QString::fromStdString(GroupHeading(r));
        // A heading is printed only when it differs from the previous row's, so rows of one group
        // must be adjacent or their heading repeats.
        if (h != heading) {
            f.Gap(line / 3);
            f.Font(10, true);
            f.Line(h);
            f.Font(10, false);
            heading = h;
        }
        // Journal and not-written rows show only the later text; the others show before and after
        // with an arrow. Only the first two kinds can therefore be empty, and then the colon is
        // dropped too.
        const QString value = r.kind == ChangeKind::Journal || r.kind == ChangeKind::NotWritten
                                  ? QString::fromStdString(r.after)
                                  : QString::fromStdString(r.before) + QString::fromUtf8(" → ") + QString::fromStdString(r.after);
        f.Line(QString::fromStdString(r.caption) + (value.isEmpty() ? QString() : ": " + value), line);
    }

    // The screens whose picture changed.
    const auto was = DrawAll(s.deviceCode, s.before), now = DrawAll(s.deviceCode, s.after);
    std::vector<std::pair<QString, QImage>> shots;
    for (size_t i = 0; i < now.size() && i < was.size(); ++i) {
        // A null picture must be skipped, as Pictures divides by its width. A screen that had no
        // picture before but has one now counts as changed.
        if (now[i].image.isNull() || now[i].image == was[i].image) continue;
        // The number is added only when the kind has several screens, counting from one: index 1
        // of x4 is captioned "x4 2".
        const int count = ScreenCount(now[i].kind);
        shots.push_back({KindName(now[i].kind) + (count > 1 ? QString(" %1").arg(now[i].index + 1) : QString()),
                         now[i].image});
    }
    if (!shots.empty()) {
        f.Gap(line);
        f.Font(12, true);
        f.Line(L("Экраны, вид которых изменён", "Screens whose layout changed"));
        f.Font(9, false);
        f.Pictures(shots);
    }
    // Ending the painter can fail too, and the caller then gets false.
    return p.end();
}

bool WriteJobSheetPdf(const JobSheet& sheet, const std::string& path, std::string& reason) {
    QByteArray bytes;
    {
        // The inner scope destroys the writer and then the buffer before the bytes are used, so
        // the PDF is complete when it goes to disk.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        pdf.setResolution(300);
        pdf.setTitle(L("Лист работ", "Job sheet"));
        pdf.setCreator("mkconfig");
        if (!PaintJobSheet(pdf, sheet)) {
            reason = EnglishVersion ? "cannot paint the PDF" : "не удалось нарисовать PDF";
            return false;
        }
    }
    // Reached only after painting succeeded, so a failed paint leaves an existing file at this
    // path untouched.
    return WriteFileAtomically(path, {bytes.constData(), static_cast<size_t>(bytes.size())}, reason);
}

} // namespace mk::jobsheet
