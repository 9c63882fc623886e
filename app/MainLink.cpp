#include "app/MainLink.h"

#include "gui/Messages.h"
#include "app/PortDialog.h"
#include "app/ProgressForm.h"
#include "exchange/SequenceUi.h"
#include "exchange/Sequences.h"
#include "link/SystemClock.h"
#include "link/ZQ_RS232.h"
#include "model/MK.h"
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
    // Error boxes wait until the start is over: the link's first scan runs before the port
    // table knows the device paths of the settings file, so its verdict is not the final one.
    bool holdErrors = true;
    std::vector<std::string> held;
    void ShowError(const std::string& text) override {
        if (holdErrors) held.push_back(text);
        else gui::ShowError(U(text));
    }
    // Shows what was held back, or forgets it when `stillTrue` is false.
    void ReleaseErrors(bool stillTrue) {
        holdErrors = false;
        std::vector<std::string> texts;
        texts.swap(held);
        if (stillTrue)
            for (const std::string& t : texts) gui::ShowError(U(t));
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
    bool AskYesNo(const std::string& text) override { return gui::AskYesNo(U(text)); }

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
    platform::SerialPortQt port;
    platform::PortTable table;
    SystemClock clock;
    QtEventPump pump;
    GuiLinkUi linkUi;
    platform::UsbSearch usb{table};
    TZQ_RS link{port, table, clock, &pump, &linkUi};
    bool cancelRequest = false;

    // The verdict of the first scan, once the port table is complete (or never will be).
    void ReleaseStartErrors() {
        if (!linkUi.holdErrors) return;
        linkUi.ReleaseErrors(link.FreePortCount == 0);
    }

    // Locates the MK's port through its USB entry when the automatic search is on.
    bool FindDevice(bool autoSearch) {
        if (!autoSearch) return true;
        link.ScanPorts();
        for (int n : usb.MatchingPorts()) {
            link.SelectPort(n);
            link.SetBaudRate(115200);
            if (link.PortNumber == n && link.IsPortOpen()) return true;
        }
        gui::ShowError(U(kTextNotFound.str()));
        return false;
    }
};

MainLink::MainLink() : d_(std::make_unique<Impl>()) {}
MainLink::~MainLink() = default;

TZQ_RS& MainLink::Link() { return d_->link; }

void MainLink::LoadPortSettings(IniStore& ini) {
    d_->table.SetExtraDevices(platform::PortTable::DevicesFromSettings(ini));
    d_->link.ScanPorts();
    d_->ReleaseStartErrors();
    if (d_->link.PortNumber == 0) d_->link.PortNumber = d_->link.FirstFreePort();
    d_->link.LoadPortSettings(ini);
}

void MainLink::SavePortSettings(IniStore& ini) { d_->link.SavePortSettings(ini); }

void MainLink::CloseAtStart() {
    d_->ReleaseStartErrors();  // when the settings file could not be read
    d_->link.SetBaudRate(115200);
    d_->link.ClosePort();
}

void MainLink::SelectPortDialog(QWidget* owner) {
    d_->linkUi.owner = owner;
    d_->link.SelectPortDialog();
    d_->link.ClosePort();
}

void MainLink::RequestCancel() { d_->cancelRequest = true; }

MainLink::Outcome MainLink::ReadSettings(QWidget* owner, TMK& mk, bool autoSearch) {
    GuiSequenceUi ui(owner, d_->port, d_->cancelRequest);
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
    WriteOptions options;
    options.backupFolder = QDir(QFileInfo(iniPath).absolutePath()).filePath("backups").toStdString();
    {
        platform::QtIniStore ini(iniPath);
        options.verify = ini.ReadBool("Common", "VerifyWrite", true);
    }
    return mk::WriteSettings(d_->link, mk, ui, [&] { return d_->FindDevice(autoSearch); }, options);
}

} // namespace mk::gui
