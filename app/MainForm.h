#pragma once
// The main window: numbered steps from getting a settings image to writing it back.
#include "exchange/Sequences.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <vector>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QMenu;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

namespace mk {
class TMK;
}

namespace mk::gui {

class VehicleArchive;
class MainLink;  // the link object and the exchange sequences, as the window drives them

class TMainForm : public QWidget {
    Q_OBJECT
public:
    // iniPath: the application settings file; empty for the standard location.
    explicit TMainForm(const QString& iniPath = QString(), QWidget* parent = nullptr);
    ~TMainForm() override;

    TMK& Model() { return *mk_; }
    // The image differs from what was last read, loaded or saved.
    bool SettingsChanged() const { return ImageChanged(); }
    bool Auto() const { return auto_; }
    bool ExchangeRunning() const { return busy_; }

    // Replaces the file dialogs (tests): returns the chosen path or an empty string.
    using FileChooser = std::function<QString(bool save)>;
    void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    // A settings file to load once the window is first shown (the command line's FILE).
    void SetStartFile(const QString& path) { startFile_ = path; }
    QString CurrentFile() const { return currentFile_; }
    QStringList RecentFiles() const { return recent_; }
    static constexpr int kRecentFiles = 8;

    void Relabel();

    // The end of the session. CommitData: the session manager asks; with `mayAsk` the usual
    // question (false: Cancel, the session should not end), otherwise the edits go to the
    // recovery file. SaveForSessionEnd (SIGTERM, SIGHUP): no question; the edits in memory go
    // to the recovery file and the application settings are saved. The next start offers the
    // recovered settings.
    bool CommitData(bool mayAsk);
    void SaveForSessionEnd();
    QString RecoveryFile() const;
    // Tests: one setting changed in the image, as a confirmed edit leaves it.
    void MarkChangedForTest();

public slots:
    // A file handed over from outside (a second copy of the program): the window comes
    // forward; after the unsaved-changes question the file is loaded as if chosen in the
    // dialog. An empty path only brings the window forward.
    void OpenFile(const QString& path);
    void cbAutoClick();
    void bRS232Click();
    void bGetParamsClick();
    void bLoadParamsClick();
    void bEditParamsClick();
    void bViewJournalsClick();
    void bViewOscClick();
    void bSaveParamsClick();
    void bSetParamsClick();
    void cbEnglishVersionClick();
    void bCompareFileClick();
    void bCompareMKClick();
    void bSaveLogClick();
    void bBackupsClick();
    void bHistoryClick();
    void bJobSheetClick();
    void VehicleTyped();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildControls();
    void FitTexts();
    void FormShow();
    void FormClose();
    void SetImageCommands(bool enabled);
    void UpdateCommandStates();
    bool SaveSettingsFile();  // false when cancelled or failed
    QString ChooseFile(bool save);
    QString RunFileDialog(bool save);
    void RunExchange(const std::function<void()>& body);
    bool AskToSaveChanges();
    // Loading a file from outside the dialog (hand-over, drop, recent, backup) waits while
    // an exchange runs or any modal window is open, so nothing is replaced under it.
    void RequestOpen(const QString& path, bool checkFirst);
    void OpenPending();
    bool WriteRecovery();
    void OfferRecovery();
    bool LoadFile(const QString& path);  // false when refused (the model is then unchanged)
    void AddRecent(const QString& path);
    void FillRecent();
    void OpenRecent(const QString& path);
    void AddShortcuts();
    bool ImageChanged() const;
    // The status line and the window title; `confirmation` (in the current language) is the
    // short report of the last read, load, save or write.
    void RefreshStatus();
    void ElideStatus();
    QString statusText_;
    void Confirm(std::function<QString()> confirmation);
    void BuildCompareButtons();  // MainFormCompare.cpp
    void RelabelCompareButtons();
    // Values taken from a comparison can be put back while the settings are as the take left them.
    void Took(std::vector<uint8_t> before);
    void UpdateUndoTake();
    void bUndoTakeClick();
    std::vector<uint8_t> beforeTake_, afterTake_;

    QString iniPath_;
    std::unique_ptr<TMK> mk_;
    std::unique_ptr<MainLink> link_;
    FileChooser chooser_;
    QString startFile_;
    QString currentFile_;  // the settings file last loaded or saved; empty after a read
    QString lastPort_;     // device path of the port of the last exchange
    QStringList recent_;
    struct PendingOpen {
        QString path;
        bool checkFirst;
    };
    QList<PendingOpen> pending_;
    QTimer* pendingTimer_ = nullptr;
    std::vector<uint8_t> baseline_;  // the image as last read, loaded or saved
    bool haveImage_ = false;
    std::function<QString()> confirmation_;
    bool shown_ = false;
    bool auto_ = true;
    bool imageCommands_ = false;
    bool busy_ = false;
    bool closeAfterExchange_ = false;
    bool sessionAnswered_ = false;  // the session manager's question was answered: close asks no more

    QLabel *lStatus_, *lConfirm_;
    QPushButton *bRecent_, *bBackups_, *bHistory_, *bJobSheet_, *bSaveLog_;
    QLabel* lVehicle_;
    QComboBox* cbVehicle_;
    // The vehicle of the settings at hand, and the history's side of the exchanges.
    QString vehicle_;
    std::unique_ptr<VehicleArchive> archive_;
    // The job sheet of the last write (empty `after` until one was made).
    std::unique_ptr<struct LastWriteSheet> lastSheet_;
    void SetVehicle(const QString& label);
    void KeepJobSheet(const SequenceOutcome& r);
    QMenu* mRecent_;
    QLabel *Label5_, *Label1_, *Label2_, *Label3_, *Label4_, *Label6_, *Label7_, *Label8_, *lQW_, *Image1_;
    QCheckBox *cbAuto_, *cbEnglishVersion_;
    QPushButton *bRS232_, *bGetParams_, *bLoadParams_, *bEditParams_, *bViewJournals_, *bViewOsc_,
        *bSaveParams_, *bSetParams_;
    QPushButton *bCompareFile_ = nullptr, *bCompareMK_ = nullptr, *bUndoTake_ = nullptr;
    QGroupBox *GroupBox1_, *GroupBox2_, *GroupBox3_, *GroupBox4_, *GroupBox5_, *GroupBox6_;
};

} // namespace mk::gui
