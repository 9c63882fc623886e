#pragma once
// The charts of the journals on one page: a list of charts, the chart chosen, and the record
// under the mouse beside it. It only draws: the series come from the core (JournalCharts.h).
#include "journals/JournalCharts.h"

#include <QWidget>

#include <vector>

class QChartView;
class QComboBox;
class QLabel;
class QPushButton;

namespace mk::gui {

class TJournalChartsPage : public QWidget {
    Q_OBJECT
public:
    TJournalChartsPage(bool english, QWidget* parent = nullptr);

    // Replaces the list; the chart shown stays when the new list has one of its id.
    void SetCharts(std::vector<ChartData> charts);
    const std::vector<ChartData>& Charts() const { return charts_; }
    const ChartData* Current() const;
    void ShowChart(int index);

    QComboBox* cbChart() const { return cbChart_; }
    QChartView* View() const { return view_; }
    QLabel* lChartRecord() const { return record_; }
    QPushButton* bChartPng() const { return bChartPng_; }

    // Where the point or bar of `series` at `category` is drawn, in the view's viewport.
    QPoint PointPos(int series, int category) const;
    // The chart as shown, for saving.
    QImage Picture() const;

private:
    void Draw(const ChartData& c);
    void ShowRecord(int category);

    const bool english_;
    std::vector<ChartData> charts_;
    QComboBox* cbChart_ = nullptr;
    QChartView* view_ = nullptr;
    QLabel* record_ = nullptr;
    QPushButton* bChartPng_ = nullptr;
};

} // namespace mk::gui
