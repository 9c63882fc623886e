#include "app/MainLink.h"

#include "gui/Messages.h"
#include "app/ChangesView.h"
#include "app/PortDialog.h"
#include "app/ProgressForm.h"
#include "exchange/Backups.h"
#include "exchange/SequenceUi.h"
#include "exchange/Sequences.h"
#include "link/ExchangeLog.h"
#include "link/SystemClock.h"
#include "link/ZQ_RS232.h"
#include "model/MK.h"
#include "platform/PortRefusal.h"
#include "platform/PortTable.h"
#include "platform/SerialPortQt.h"
#include "platform/QtIniStore.h"
#include "platform/UsbSearch.h"
#include "util/Lang.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace mk::gui {
namespace {

QString U(const std::string& s) { return QString::fromUtf8(s); }

class QtEventPump : public EventPump {
public:
    void ProcessEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
};

class GuiLinkUi : public LinkUi {
public:
    QWidget* owner = nullptr;
    // At start the link's complaints (no free port) are not boxes: the window says in its
    // status line what is wrong with the port, and the box comes when an exchange needs it.
    bool atStart = true;
    void ShowError(const std::string& text) override {
        if (!atStart) gui::ShowError(U(text));
    }
    int ChoosePort(const std::vector<PortChoice>& items, int selected) override {
        QList<int> numbers;
        QStringList texts;
        for (const PortChoice& c : items) {
            numbers << c.number;
            texts << U(c.text);
        }
        int current = selected >= 0 && selected < numbers.size() ? numbers[selected] : -1;
        return RunPortDialog(owner, numbers, texts, current);
    }
};

// The sequences' window: the progress window and the shared message boxes. An error about a
// port that the system refused to open gets a second line with the reason and the fix.
class GuiSequenceUi : public SequenceUi {
public:
    GuiSequenceUi(QWidget* owner, platform::SerialPortQt& port, bool& cancelRequest)
        : owner_(owner), port_(port), cancelRequest_(cancelRequest) {}
    ~GuiSequenceUi() override { CloseProgress(); }

    void OpenProgress() override {
        CloseProgress();
        cancelRequest_ = false;
        form_ = new TProgressForm(owner_);
        form_->show();
        form_->raise();
    }
    void CloseProgress() override {
        if (form_) {
            form_->hide();
            delete form_.data();
        }
    }
    void SetLabel(const std::string& text) override {
        if (form_) form_->SetLabel(U(text));
    }
    void SetGauge(int percent) override {
        if (form_) form_->SetGauge(percent);
    }
    void ShowGauge(bool visible) override {
        if (form_) form_->ShowGauge(visible);
    }
    void ShowCancel(bool visible) override {
        if (form_) form_->ShowCancel(visible);
    }
    bool Cancelled() override { return cancelRequest_ || (form_ && form_->Cancelled()); }
    void ProcessEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
    void ShowError(const std::string& text) override { gui::ShowError(WithPortReason(U(text))); }
    void ShowInfo(const std::string& text) override { gui::ShowInfo(U(text)); }
    void ShowWarning(const std::string& text) override { gui::ShowWarning(U(text)); }
    bool AskYesNo(const std::string& text) override { return gui::AskYesNo(U(text)); }
    // The review of the changes, with the progress window out of its way.
    bool ConfirmWrite(const std::vector<uint8_t>& onDevice, const std::vector<uint8_t>& toWrite) override {
        if (!review) return true;
        if (form_) form_->hide();
        const bool write = ReviewChanges(owner_, ListChanges(onDevice, toWrite, ModelTexts(deviceCode, toWrite)));
        if (form_) form_->show();
        return write;
    }
    bool review = false;
    uint16_t deviceCode = 1;  // the model whose catalogs name the settings

private:
    QString WithPortReason(const QString& text) const {
        if (port_.Native().error() != QSerialPort::PermissionError &&
            !port_.LastError().contains("ermission", Qt::CaseInsensitive))
            return text;
        return text + "\n" +
               QString::fromUtf8(EnglishVersion
                                     ? "The system refused access to the serial port. Add your user to the "
                                       "\"dialout\" group (sudo usermod -aG dialout $USER, then log in again) or "
                                       "install the udev rule described in the README."
                                     : "Система не дала доступа к последовательному порту. Добавьте пользователя в "
                                       "группу \"dialout\" (sudo usermod -aG dialout $USER, затем войдите заново) "
                                       "или установите правило udev, описанное в README.");
    }

    QWidget* owner_;
    platform::SerialPortQt& port_;
    bool& cancelRequest_;
    QPointer<TProgressForm> form_;
};

} // namespace

struct MainLink::Impl {
    // Scans ask the system for its ports: only the port an exchange needs is ever opened.
    platform::SerialPortQt port{platform::SerialPortQt::Probe::Listing};
    platform::PortTable table;
    SystemClock clock;
    QtEventPump pump;
    GuiLinkUi linkUi;
    platform::UsbSearch usb{table};
    TZQ_RS link{port, table, clock, &pump, &linkUi};
    ExchangeLog log{clock};
    bool cancelRequest = false;
    int wantedPort = 0;  // the "Port" of the settings file

    // The link's choice of a port number (n itself when free, else the lowest free port;
    // n <= 0 changes nothing), without opening it.
    void ChoosePortNumber(int n) {
        if (n <= 0) return;
        const bool free = n <= TZQ_RS::kMaxPorts && link.FreePorts[size_t(n - 1)];
        link.PortNumber = free ? n : link.FirstFreePort();
    }

    // What is wrong with the port the next exchange would use, as far as the system tells
    // without opening it (the port table, the device file and its rights).
    struct StartNote {
        bool noPort = false;
        std::string path;
        platform::PortRefusal refusal;
    } note;

    void NoteStart(bool autoSearch) {
        linkUi.atStart = false;
        note = {};
        std::vector<int> ports;
        if (autoSearch) ports = usb.MatchingPorts();
        else if (const int n = wantedPort > 0 ? wantedPort : link.PortNumber; n > 0) ports.push_back(n);
        if (!autoSearch && ports.empty()) {
            note.noPort = true;
            return;
        }
        for (int n : ports) {
            const std::string path = table.DevicePath(n);
            const platform::PortRefusal r = path.empty() ? platform::PortRefusal{platform::PortRefusalKind::Missing, {}}
                                                         : platform::PortRefusalWithoutOpening(path);
            if (r.kind == platform::PortRefusalKind::None) return;
            if (note.path.empty()) {
                note.path = path.empty() ? "COM" + std::to_string(n) : path;
                note.refusal = r;
            }
        }
    }

    // The port n cannot be opened: says why, once, and true. False when it opens.
    bool Refused(int n) {
        const std::string path = table.DevicePath(n);
        if (path.empty()) return false;
        const platform::PortRefusal r = platform::ProbePort(path);
        if (r.kind == platform::PortRefusalKind::None) return false;
        gui::ShowError(U(platform::PortRefusalText(path, r, EnglishVersion)));
        return true;
    }

    // Locates the MK's port through its USB entry when the automatic search is on; the port
    // chosen by hand otherwise. A port the system refuses is named with the reason.
    bool FindDevice(bool autoSearch) {
        if (!autoSearch) {
            // The port chosen by hand (or named by the settings file), not a stand-in for it:
            // when the system refuses it, the user hears why instead of a search on another
            // port that never ends.
            const int n = wantedPort > 0 ? wantedPort : link.PortNumber;
            if (n <= 0) {
                gui::ShowError(U(kErrNoFreePort));
                return false;
            }
            if (Refused(n)) return false;
            link.ScanPorts();
            link.PortNumber = n;
            log.Note("port " + table.DevicePath(n));
            return true;
        }
        link.ScanPorts();
        const std::vector<int> found = usb.MatchingPorts();
        for (int n : found) {
            link.SelectPort(n);
            link.SetBaudRate(115200);
            if (link.PortNumber == n && link.IsPortOpen()) {
                log.Note("port " + table.DevicePath(n));
                return true;
            }
        }
        link.ClosePort();
        if (!found.empty() && Refused(found.front())) return false;
        gui::ShowError(U(kTextNotFound.str()));
        return false;
    }
};

MainLink::MainLink() : d_(std::make_unique<Impl>()) { d_->link.Observer = &d_->log; }

ExchangeLog& MainLink::Log() { return d_->log; }
MainLink::~MainLink() = default;

TZQ_RS& MainLink::Link() { return d_->link; }

void MainLink::LoadPortSettings(IniStore& ini) {
    d_->table.SetExtraDevices(platform::PortTable::DevicesFromSettings(ini));
    d_->link.ScanPorts();
    if (d_->link.PortNumber == 0) d_->link.PortNumber = d_->link.FirstFreePort();
    d_->wantedPort = ini.ReadInteger(d_->link.SectionName, "Port", 0);
    // The link's own LoadPortSettings would open the port: only the number is taken here.
    d_->link.LoadLastAddress(ini);
    d_->ChoosePortNumber(ini.ReadInteger(d_->link.SectionName, "Port", d_->link.PortNumber));
}

void MainLink::SavePortSettings(IniStore& ini) { d_->link.SavePortSettings(ini); }

void MainLink::CloseAtStart(bool autoSearch) {
    d_->link.SetBaudRate(115200);
    d_->link.ClosePort();
    d_->NoteStart(autoSearch);
}

QString MainLink::StartNote(bool english) const {
    const Impl::StartNote& n = d_->note;
    if (n.noPort) return U(kErrNoFreePort);
    return U(platform::PortRefusalText(n.path, n.refusal, english));
}

void MainLink::SelectPortDialog(QWidget* owner) {
    d_->linkUi.owner = owner;
    // As the link's own dialog, but the port chosen is opened by the next exchange, not now.
    TZQ_RS& link = d_->link;
    link.ScanPorts();
    if (link.FreePortCount == 0) {
        d_->linkUi.ShowError(kErrNoFreePort);
        return;
    }
    const std::vector<PortChoice> items = link.FreePortChoices();
    int selected = -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].number == link.PortNumber) selected = static_cast<int>(i);
    const int chosen = d_->linkUi.ChoosePort(items, selected);
    d_->ChoosePortNumber(chosen > 0 ? chosen : link.PortNumber);
    if (link.PortNumber > 0) d_->wantedPort = link.PortNumber;
}

void MainLink::RequestCancel() { d_->cancelRequest = true; }

MainLink::Outcome MainLink::ReadSettings(QWidget* owner, TMK& mk, bool autoSearch) {
    GuiSequenceUi ui(owner, d_->port, d_->cancelRequest);
    d_->log.Note("read settings");
    SequenceOutcome r = mk::ReadSettings(d_->link, mk, ui, [&] { return d_->FindDevice(autoSearch); });
    switch (r.result) {
    case SequenceResult::Done: return Outcome::Done;
    case SequenceResult::Failed: return Outcome::Failed;
    default: return Outcome::Unchanged;
    }
}

QString MainLink::PortPath() {
    return d_->link.PortNumber > 0 ? QString::fromStdString(d_->table.DevicePath(d_->link.PortNumber)) : QString();
}

SequenceOutcome MainLink::WriteSettings(QWidget* owner, TMK& mk, bool autoSearch, const QString& iniPath) {
    GuiSequenceUi ui(owner, d_->port, d_->cancelRequest);
    d_->log.Note("write settings");
    WriteOptions options;
    options.backupFolder = BackupFolder(iniPath).toStdString();
    int keep = kDefaultKeepBackups;
    {
        platform::QtIniStore ini(iniPath);
        options.verify = ini.ReadBool("Common", "VerifyWrite", true);
        ui.review = ini.ReadBool("Common", "ReviewWrite", true);
        ui.deviceCode = mk.DeviceCode;
        keep = ini.ReadInteger("Common", "KeepBackups", kDefaultKeepBackups);
    }
    SequenceOutcome r = mk::WriteSettings(d_->link, mk, ui, [&] { return d_->FindDevice(autoSearch); }, options);
    // Old backups go once this write has its own, which stays whatever the outcome.
    if (!r.backupPath.empty()) PruneBackups(options.backupFolder, keep, r.backupPath);
    return r;
}

QString MainLink::BackupFolder(const QString& iniPath) const {
    return QDir(QFileInfo(iniPath).absolutePath()).filePath("backups");
}

} // namespace mk::gui
