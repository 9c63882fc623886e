#include "app/MainLink.h"

#include "gui/Messages.h"
#include "app/ChangesView.h"
#include "app/PortDialog.h"
#include "app/ProgressForm.h"
#include "exchange/SequenceUi.h"
#include "exchange/Sequences.h"
#include "model/MK.h"
#include "platform/AppSettings.h"
#include "platform/DeviceSession.h"
#include "util/Lang.h"

#include <QCoreApplication>
#include <QPointer>

namespace mk::gui {
namespace {

QString U(const std::string& s) { return QString::fromUtf8(s); }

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
    GuiSequenceUi(QWidget* owner, platform::SystemSerialPort& port, bool& cancelRequest)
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
        if (!port_.PermissionRefused()) return text;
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
    platform::SystemSerialPort& port_;
    bool& cancelRequest_;
    QPointer<TProgressForm> form_;
};

} // namespace

struct MainLink::Impl {
    GuiLinkUi linkUi;
    platform::DeviceSession session{&linkUi};
    TZQ_RS& link = session.Link();
    bool cancelRequest = false;
    int wantedPort = 0;  // the "Port" of the settings file

    // What is wrong with the port the next exchange would use, as far as the system tells
    // without opening it (the port table, the device file and its rights).
    struct StartNote {
        int port = 0;  // 0 with a refusal: no port at all
        platform::PortRefusal refusal;
    } note;

    void NoteStart(bool autoSearch) {
        linkUi.atStart = false;
        note = {};
        std::vector<int> ports;
        if (autoSearch) ports = session.UsbPorts();
        else if (const int n = wantedPort > 0 ? wantedPort : link.PortNumber; n > 0) ports.push_back(n);
        if (!autoSearch && ports.empty()) {
            note.refusal.kind = platform::PortRefusalKind::Missing;
            return;
        }
        for (int n : ports) {
            const std::string path = session.DevicePath(n);
            const platform::PortRefusal r = path.empty() ? platform::PortRefusal{platform::PortRefusalKind::Missing, {}}
                                                         : platform::PortRefusalWithoutOpening(path);
            if (r.kind == platform::PortRefusalKind::None) return;
            if (note.refusal.kind == platform::PortRefusalKind::None) note = {n, r};
        }
    }

    // Locates the MK's port through its USB entry when the automatic search is on; the port
    // chosen by hand otherwise, not a stand-in for it. A port the system refuses is named
    // with the reason.
    bool FindDevice(bool autoSearch) {
        std::vector<int> ports;
        if (autoSearch) ports = session.UsbPorts();
        else if (const int n = wantedPort > 0 ? wantedPort : link.PortNumber; n > 0) ports.push_back(n);
        if (ports.empty()) {
            gui::ShowError(U(autoSearch ? kTextNotFound.str() : std::string(kErrNoFreePort)));
            return false;
        }
        platform::PortRefusal first;
        for (int n : ports) {
            const platform::PortRefusal r = session.OpenForExchange(n);
            if (r.kind == platform::PortRefusalKind::None) return true;
            if (n == ports.front()) first = r;
        }
        gui::ShowError(U(session.RefusalText(ports.front(), first, EnglishVersion)));
        return false;
    }
};

MainLink::MainLink() : d_(std::make_unique<Impl>()) { d_->link.Observer = &d_->session.Log(); }

ExchangeLog& MainLink::Log() { return d_->session.Log(); }
MainLink::~MainLink() = default;

TZQ_RS& MainLink::Link() { return d_->link; }

void MainLink::LoadPortSettings(IniStore& ini) {
    const platform::AppSettings settings = platform::AppSettings::Read(ini, {});
    d_->wantedPort = settings.port;
    d_->session.UseSettings(ini, settings);
}

void MainLink::SavePortSettings(IniStore& ini) { d_->link.SavePortSettings(ini); }

void MainLink::CloseAtStart(bool autoSearch) {
    d_->link.SetBaudRate(115200);
    d_->link.ClosePort();
    d_->NoteStart(autoSearch);
}

QString MainLink::StartNote(bool english) const {
    const Impl::StartNote& n = d_->note;
    if (n.refusal.kind == platform::PortRefusalKind::None) return {};
    return U(d_->session.RefusalText(n.port, n.refusal, english));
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
    d_->session.ChoosePortNumber(chosen > 0 ? chosen : link.PortNumber);
    if (link.PortNumber > 0) d_->wantedPort = link.PortNumber;
}

void MainLink::RequestCancel() { d_->cancelRequest = true; }

MainLink::Outcome MainLink::ReadSettings(QWidget* owner, TMK& mk, bool autoSearch) {
    GuiSequenceUi ui(owner, d_->session.Port(), d_->cancelRequest);
    d_->session.Log().Note("read settings");
    SequenceOutcome r = mk::ReadSettings(d_->link, mk, ui, [&] { return d_->FindDevice(autoSearch); });
    switch (r.result) {
    case SequenceResult::Done: return Outcome::Done;
    case SequenceResult::Failed: return Outcome::Failed;
    case SequenceResult::Cancelled: return Outcome::Cancelled;
    default: return Outcome::Unchanged;
    }
}

QString MainLink::PortPath() { return QString::fromStdString(d_->session.DevicePath(d_->link.PortNumber)); }

SequenceOutcome MainLink::WriteSettings(QWidget* owner, TMK& mk, bool autoSearch, const QString& iniPath) {
    GuiSequenceUi ui(owner, d_->session.Port(), d_->cancelRequest);
    d_->session.Log().Note("write settings");
    const platform::AppSettings settings = platform::AppSettings::Read(iniPath);
    const WriteOptions options = d_->session.WriteOptionsFor(settings);
    ui.review = settings.reviewWrite;
    ui.deviceCode = mk.DeviceCode;
    SequenceOutcome r = mk::WriteSettings(d_->link, mk, ui, [&] { return d_->FindDevice(autoSearch); }, options);
    // Old backups go once this write has its own, which stays whatever the outcome.
    if (!r.backupPath.empty()) platform::DeviceSession::PruneBackups(options.backupFolder, settings, r.backupPath);
    return r;
}

QString MainLink::BackupFolder(const QString& iniPath) const {
    platform::AppSettings settings;
    settings.path = iniPath;
    return settings.BackupFolder();
}

QStringList MainLink::BackupFolders(const QString& iniPath) const {
    platform::AppSettings settings;
    settings.path = iniPath;
    return settings.BackupFolders();
}

} // namespace mk::gui
