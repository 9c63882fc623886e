#pragma once
// The journals viewer: a modal dialog on the model's records of blocks 1, 7 and 13 (totals,
// trip and refuelling journals, error journal with freeze frames); clearing and text export.
#include "gui/SaveFiles.h"
#include "journals/FaultCode.h"
#include "journals/JournalCharts.h"
#include "journals/JournalRecords.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace mk {
class TMK;
}

namespace mk::gui {

class TJournalChartsPage;

// Where the archived reads of the vehicle of these settings come from, for the long-term
// charts; without a source the viewer shows the charts of this read alone.
using JournalHistorySource = std::function<std::vector<ArchivedRead>(const TMK& mk)>;

class TMK_ViewJournalsDlg : public QDialog {
    Q_OBJECT
public:
    // The language is taken from EnglishVersion here; the records are the model's own.
    explicit TMK_ViewJournalsDlg(TMK& mk, QWidget* parent = nullptr);

    TMK& Model() { return mk_; }
    QTabWidget* pcMain() const { return pcMain_; }
    // A grid by its object name (sgTrip, sgTank, sgAllSum ..., sgErrors, sgStopCadr).
    QTableWidget* Grid(const QString& name) const;
    QPushButton* Button(const QString& name) const;
    TJournalChartsPage* Charts() const { return charts_; }

    // Fillings.
    void FillTripJournal();
    void FillTankJournal();
    void FillErrorList();
    void FillFreezeFrame();
    void FillTotals(TotalsGroup g);
    void FillCharts();

    // Handlers.
    void bTripClick(QTableWidget* grid);  // text export of the grid
    void bTripResetClick();
    void bTankResetClick();
    void bErrrJResetClick();
    void TotalsDblClick(TotalsGroup g);
    void bChartPngClick();  // the chart shown, as PNG
    void bCsvClick();       // the journal of the page (or of the chart) for a spreadsheet

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildControls();
    void FormShow();
    void FillJournal(QTableWidget* grid, bool tank);

    TMK& mk_;
    const bool english_;
    FaultFormat faultFormat_;
    QString saveFolder_;
    QTabWidget* pcMain_ = nullptr;
    QTableWidget* sgTrip_ = nullptr;
    QTableWidget* sgTank_ = nullptr;
    QTableWidget* sgErrors_ = nullptr;
    QTableWidget* sgStopCadr_ = nullptr;
    QTableWidget* totals_[kTotalsGroupCount] = {};
    QLabel* totalsLabels_[kTotalsGroupCount] = {};
    QLabel* Label9_ = nullptr;
    QPushButton* bTripReset_ = nullptr;
    QPushButton* bTrip_ = nullptr;
    QPushButton* bTankReset_ = nullptr;
    QPushButton* bTank_ = nullptr;
    QPushButton* bErrrJReset_ = nullptr;
    QPushButton* bCsv_ = nullptr;
    TJournalChartsPage* charts_ = nullptr;
    QPushButton* OKBtn_ = nullptr;
    QPushButton* CancelBtn_ = nullptr;
    bool shown_ = false;
};

// The model's operation behind "Просмотреть журналы": loads blocks 7, 1 and 13, shows the
// dialog modally; OK stores the three blocks into the image and returns true. Cancel (button,
// Esc, close box) loads them back from the image, so a cancelled clearing leaves no trace.
// Throws MkError when the blocks cannot be loaded.
// `history` gives the archived reads of the vehicle for the long-term charts (none without).
bool ViewJournals(TMK& mk, QWidget* parent, JournalHistorySource history = {});

// Tests: called with the dialog once it is shown, instead of waiting for the user; the
// callback closes it (accept or reject).
void SetJournalsTestHook(std::function<void(TMK_ViewJournalsDlg&)> hook);

// The file chooser of the viewer's saves (text export, spreadsheet export, chart pictures):
// SetSaveChooser of SaveFiles.h.
SaveFileChooser SetJournalsSaveChooser(SaveFileChooser chooser);

// Tests: the archived reads for every opening that is given none.
void SetJournalsHistorySource(JournalHistorySource source);

} // namespace mk::gui
