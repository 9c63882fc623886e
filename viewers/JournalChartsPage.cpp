/*
 * Shows one chart at a time, chosen from a list, with the text of the record under the pointer
 * beside it. SetCharts() takes over the data and fills the list; ShowChart() then selects a row
 * and has Draw() build a new QChart for it. The selection is kept in the combo box alone, and
 * Current() turns its row into chart data for the other methods. Hovering leads back from the
 * drawing to the data: the category number of a bar or point picks the text in ShowRecord().
 * PointPos() goes the other way, from series and category to a position in the view.
 */
#include "viewers/JournalChartsPage.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace mk::gui {
namespace {

QString U(const std::string& s) { return QString::fromStdString(s); }

} // namespace

TJournalChartsPage::TJournalChartsPage(bool english, QWidget* parent) : QWidget(parent), english_(english) {
    setObjectName("JournalChartsPage");
    cbChart_ = new QComboBox(this);
    cbChart_->setObjectName("cbChart");
    cbChart_->setGeometry(8, 6, 480, 22);
    cbChart_->setMaxVisibleItems(30);
    view_ = new QChartView(this);
    view_->setObjectName("cvChart");
    view_->setGeometry(0, 32, 770, 429);
    view_->setRenderHint(QPainter::Antialiasing);
    // Without tracking, mouse moves would arrive only while a button is held, and hovering would
    // show no record.
    view_->setMouseTracking(true);
    record_ = new QLabel(this);
    record_->setObjectName("lChartRecord");
    record_->setGeometry(778, 36, 226, 390);
    record_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    record_->setWordWrap(true);
    // Plain text keeps a "<" in a record from being read as markup.
    record_->setTextFormat(Qt::PlainText);
    QFont plain = record_->font();
    plain.setBold(false);
    record_->setFont(plain);
    bChartPng_ = new QPushButton(this);
    bChartPng_->setObjectName("bChartPng");
    bChartPng_->setGeometry(824, 432, 177, 25);
    // Keeps Enter in the surrounding dialog from pressing this button.
    bChartPng_->setAutoDefault(false);
    bChartPng_->setText(english_ ? QStringLiteral("Save picture...") : QString::fromUtf8("Сохранить рисунок..."));
    connect(cbChart_, &QComboBox::currentIndexChanged, this, [this](int i) { ShowChart(i); });
}

// Keeps the chosen chart across a refill by its id, not its row: a chart that moves from row 3 to
// row 1 stays selected, and one that is gone gives way to row 0. The id is copied before charts_
// is replaced, since Current() points into it.
void TJournalChartsPage::SetCharts(std::vector<ChartData> charts) {
    const std::string keep = Current() ? Current()->id : std::string();
    charts_ = std::move(charts);
    int select = 0;
    {
        // Clearing and filling the list changes its current index; unblocked, each change would
        // run ShowChart() on a half-filled list. ShowChart() is therefore called once, below.
        const QSignalBlocker block(cbChart_);
        cbChart_->clear();
        for (size_t i = 0; i < charts_.size(); ++i) {
            cbChart_->addItem(U(charts_[i].title), U(charts_[i].id));
            if (charts_[i].id == keep) select = int(i);
        }
        cbChart_->setCurrentIndex(charts_.empty() ? -1 : select);
    }
    ShowChart(charts_.empty() ? -1 : select);
}

// Null when no row is selected. The pointer goes into charts_, so it must not be kept past the
// next SetCharts().
const ChartData* TJournalChartsPage::Current() const {
    const int i = cbChart_->currentIndex();
    return i >= 0 && size_t(i) < charts_.size() ? &charts_[size_t(i)] : nullptr;
}

void TJournalChartsPage::ShowChart(int index) {
    // True when the call comes from code and not from the list. The signal is blocked so that
    // moving the list does not call this method a second time.
    if (cbChart_->currentIndex() != index) {
        const QSignalBlocker block(cbChart_);
        cbChart_->setCurrentIndex(index);
    }
    record_->setText(english_ ? QStringLiteral("Point at a bar or a point to see its record.")
                              : QString::fromUtf8("Наведите указатель на столбец или точку, чтобы увидеть запись."));
    if (const ChartData* c = Current()) Draw(*c);
}

void TJournalChartsPage::Draw(const ChartData& c) {
    auto* chart = new QChart;
    chart->setTitle(c.categories.empty() ? U(c.title) + (english_ ? " — no records" : QString::fromUtf8(" — нет записей"))
                                         : U(c.title));
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPixelSize(13);
    chart->setTitleFont(titleFont);
    chart->legend()->setVisible(c.series.size() > 1);
    chart->legend()->setAlignment(Qt::AlignBottom);

    // Category i sits at x = i on this axis, which is why a point's category number serves as its
    // x value below.
    auto* x = new QBarCategoryAxis;
    for (const std::string& cat : c.categories) x->append(U(cat));
    if (c.categories.size() > 8) x->setLabelsAngle(-60);
    chart->addAxis(x, Qt::AlignBottom);

    QAbstractAxis* y = nullptr;
    if (c.kind == ChartKind::Timeline) {
        auto* levels = new QCategoryAxis;
        levels->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        for (size_t i = 0; i < c.levels.size(); ++i) levels->append(U(c.levels[i]), double(i));
        // Level i lies at y = i, with half a step of room at both ends: three levels give -0.5 to
        // 2.5. The lower bound of 0.5 keeps the range from being empty when there are no levels.
        levels->setRange(-0.5, std::max<double>(0.5, double(c.levels.size()) - 0.5));
        levels->setStartValue(-0.5);
        y = levels;
    } else {
        auto* values = new QValueAxis;
        double top = 0;
        // Stacked bars reach the sum of their category, so the axis must fit the highest sum and
        // not the highest point: 3 and 4 in one category need 7. Negative values add nothing.
        if (c.kind == ChartKind::StackedBars) {
            for (size_t i = 0; i < c.categories.size(); ++i) {
                double sum = 0;
                for (const ChartSeriesData& s : c.series)
                    for (const ChartPoint& p : s.points)
                        if (p.category == int(i)) sum += std::max(0.0, p.value);
                top = std::max(top, sum);
            }
        } else {
            for (const ChartSeriesData& s : c.series)
                for (const ChartPoint& p : s.points) top = std::max(top, p.value);
        }
        // Leaves 8 % above the highest value, so 50 gives 54 before the rounding to nice numbers.
        // With no value above zero the axis runs to 1, as a range from 0 to 0 would have no
        // height.
        values->setRange(0, top > 0 ? top * 1.08 : 1);
        values->applyNiceNumbers();
        values->setLabelFormat("%g");
        y = values;
    }
    y->setTitleText(U(c.unit));
    chart->addAxis(y, Qt::AlignLeft);

    const int n = int(c.categories.size());
    if (c.kind == ChartKind::Bars || c.kind == ChartKind::StackedBars) {
        QAbstractBarSeries* bars = c.kind == ChartKind::Bars ? static_cast<QAbstractBarSeries*>(new QBarSeries)
                                                             : new QStackedBarSeries;
        for (const ChartSeriesData& s : c.series) {
            auto* set = new QBarSet(U(s.name));
            // A bar set goes by position, so it needs a value for each category. Those without a
            // point stay 0, and a point outside the range is dropped: with n = 4, points at 1 and
            // 3 give 0, a, 0, b.
            QList<qreal> values(n, 0.0);
            for (const ChartPoint& p : s.points)
                if (p.category >= 0 && p.category < n) values[p.category] = p.value;
            set->append(values);
            // The index in the set equals the category, because the list above has no gaps.
            connect(set, &QBarSet::hovered, this, [this](bool on, int i) {
                if (on) ShowRecord(i);
            });
            bars->append(set);
        }
        // A series has to be in the chart before axes can be attached to it. The chart then owns
        // the series, and the series its sets.
        chart->addSeries(bars);
        bars->attachAxis(x);
        bars->attachAxis(y);
    } else {
        for (const ChartSeriesData& s : c.series) {
            QXYSeries* xy;
            if (c.kind == ChartKind::Lines) {
                auto* line = new QLineSeries;
                line->setPointsVisible(true);
                xy = line;
            } else {
                auto* dots = new QScatterSeries;
                dots->setMarkerSize(11);
                xy = dots;
            }
            xy->setName(U(s.name));
            // Unlike bars, missing categories are not filled with 0; a line runs straight from one
            // existing point to the next.
            for (const ChartPoint& p : s.points) xy->append(p.category, p.value);
            // On a line the pointer can be between two points, so x is rounded to the nearest
            // category: 2.4 shows record 2.
            connect(xy, &QXYSeries::hovered, this, [this](const QPointF& p, bool on) {
                if (on) ShowRecord(int(std::lround(p.x())));
            });
            chart->addSeries(xy);
            xy->attachAxis(x);
            xy->attachAxis(y);
        }
    }
    // setChart() hands the previous chart back to the caller, so it is deleted here, after the
    // view has let go of it. Its series and axes go with it.
    QChart* old = view_->chart();
    view_->setChart(chart);
    delete old;
}

void TJournalChartsPage::ShowRecord(int category) {
    const ChartData* c = Current();
    // The texts are a list of their own, so the category is checked against its length and not
    // against the number of categories.
    if (!c || category < 0 || size_t(category) >= c->details.size()) return;
    const QString text = U(c->details[size_t(category)]);
    record_->setText(text);
    QToolTip::showText(QCursor::pos(), text, view_);
}

// Gives the place of a point, or of the middle of a bar's height, in the coordinates of view_. A
// null QPoint means there is no such series or no point in that category.
QPoint TJournalChartsPage::PointPos(int series, int category) const {
    const ChartData* c = Current();
    QChart* chart = view_->chart();
    if (!c || !chart || chart->series().isEmpty() || series < 0 || size_t(series) >= c->series.size()) return {};
    double value = 0, below = 0;
    bool found = false;
    for (const ChartPoint& p : c->series[size_t(series)].points)
        if (p.category == category) {
            value = p.value;
            found = true;
        }
    if (!found) return {};
    if (c->kind == ChartKind::StackedBars)
        for (int s = 0; s < series; ++s)
            for (const ChartPoint& p : c->series[size_t(s)].points)
                if (p.category == category) below += p.value;
    const bool bars = c->kind == ChartKind::Bars || c->kind == ChartKind::StackedBars;
    // A stacked bar starts where the ones below it end: with 3, 4 and 5 in a category, series 2
    // starts at 7 and its middle is at 9.5.
    const QPointF at(category, bars ? below + value / 2 : value);
    // Draw() puts the bar sets into one chart series, but gives lines and dots a series each.
    QAbstractSeries* s = chart->series().at(bars ? 0 : series);
    return view_->mapFromScene(chart->mapToScene(chart->mapToPosition(at, s)));
}

// Takes the chart view alone, without the list and the record text.
QImage TJournalChartsPage::Picture() const { return view_->grab().toImage(); }

} // namespace mk::gui
