/*
 * Dialog that shows one client's written report as fixed-width text and, when the report has one,
 * its profile chart as a page image, and lets the user print the report or save it as PDF. The
 * report is loaded once, on first show. Printing and saving each read the report file again and
 * build one ReportJob with the chart. Both are wrapped by recorded and recordOutcome, so the audit
 * log gets an entry before the work and its result after. An event filter links keyboard paging
 * across text and chart, and done deletes the report files whichever way the dialog closes.
 */
#include "frmViewReport.h"

#include "ChartPage.h"
#include "Printing.h"
#include "ReportOutput.h"
#include "clients/Audit.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "ui/ScreenConventions.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kColumns = 80;

// Keys that page or scroll the report; the event filter forwards them from the buttons.
bool movesThroughReport(int key)
{
    return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up ||
           key == Qt::Key_Down;
}

} // namespace

frmViewReport::frmViewReport(RunState& state, ReportPrinter& printer, PdfPathChooser choosePdf,
                             QWidget* parent)
    : QDialog(parent), m_state(state), m_printer(printer), m_choosePdf(std::move(choosePdf))
{
    setObjectName(QStringLiteral("frmViewReport"));
    setWindowTitle(QStringLiteral("Client Report"));

    fraAll = new QFrame(this);
    fraAll->setObjectName(QStringLiteral("fraAll"));
    fraAll->setFrameShape(QFrame::StyledPanel);

    Text1 = new QPlainTextEdit(fraAll);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font = ReportFont();
    font.setPointSize(10);
    Text1->setFont(font);

    cmdPrintReport = new QPushButton(QStringLiteral("&Print Report"), fraAll);
    cmdPrintReport->setObjectName(QStringLiteral("cmdPrintReport"));
    cmdSavePdf = new QPushButton(QStringLiteral("Save as P&DF..."), fraAll);
    cmdSavePdf->setObjectName(QStringLiteral("cmdSavePdf"));
    cmdCancel = new QPushButton(QStringLiteral("&Close"), fraAll);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdChart = new QPushButton(QStringLiteral("Profile C&hart"), fraAll);
    cmdChart->setObjectName(QStringLiteral("cmdChart"));
    cmdChart->setVisible(false);
    scrChart = new QScrollArea(fraAll);
    scrChart->setObjectName(QStringLiteral("scrChart"));
    scrChart->setAlignment(Qt::AlignHCenter);
    scrChart->setBackgroundRole(QPalette::Dark);
    scrChart->setVisible(false);
    imgChart = new QLabel;
    imgChart->setObjectName(QStringLiteral("imgChart"));
    scrChart->setWidget(imgChart);
    for (QPushButton* button : {cmdPrintReport, cmdSavePdf, cmdChart, cmdCancel}) {
        button->setAutoDefault(true);
        button->setMinimumWidth(140);
        // The filter on each button lets paging keys reach the report while a button has the
        // focus.
        button->installEventFilter(this);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdPrintReport);
    buttons->addWidget(cmdSavePdf);
    buttons->addWidget(cmdChart);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(fraAll);
    layout->addWidget(Text1, 1);
    layout->addWidget(scrChart, 1);
    layout->addLayout(buttons);

    // Wide enough for the report's 80 columns beside the scroll bar.
    const QFontMetrics metrics(font);
    // Eighty widths of 'M' give the widest line the report can hold. The scroll bar, both frame
    // edges and 12 pixels of slack are added to that, then 24 for the frame's margins and 40 by 30
    // for the dialog around it.
    const int textWidth = metrics.horizontalAdvance(QString(kColumns, QLatin1Char('M'))) +
                          Text1->verticalScrollBar()->sizeHint().width() + 2 * Text1->frameWidth() +
                          12;
    m_frameSize = QSize(textWidth + 24, 640);
    fraAll->resize(m_frameSize);
    resize(m_frameSize.width() + 40, m_frameSize.height() + 30);

    connect(cmdPrintReport, &QPushButton::clicked, this, &frmViewReport::printReport);
    connect(cmdSavePdf, &QPushButton::clicked, this, &frmViewReport::savePdf);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdChart, &QPushButton::clicked, this, [this] { showChart(!scrChart->isVisible()); });
}

void frmViewReport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent comes again each time the dialog is shown, and the flag keeps the report from
    // being loaded and the form re-centred more than once.
    if (m_loaded)
        return;
    m_loaded = true;
    CenterForm(this);
    loadReport();
    MouseDefault();
}

void frmViewReport::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The frame keeps the report's width and grows with the form's height.
    const int frameHeight = qMax(qMin(m_frameSize.height(), height()), height() - 30);
    fraAll->resize(qMin(m_frameSize.width(), width()), frameHeight);
    fraAll->move((width() - fraAll->width()) / 2, (height() - fraAll->height()) / 2);
}

bool frmViewReport::eventFilter(QObject* watched, QEvent* event)
{
    // Past the text's last page comes the chart's, and back.
    if (event->type() == QEvent::KeyPress && m_chart) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QScrollBar* textBar = Text1->verticalScrollBar();
        const QScrollBar* chartBar = scrChart->verticalScrollBar();
        if (key == Qt::Key_PageDown && !scrChart->isVisible() &&
            textBar->value() == textBar->maximum()) {
            showChart(true);
            return true;
        }
        if (key == Qt::Key_PageUp && scrChart->isVisible() &&
            chartBar->value() == chartBar->minimum()) {
            showChart(false);
            return true;
        }
    }
    // The page and arrow keys always scroll the report, wherever the focus is.
    QWidget* page = scrChart->isVisible() ? static_cast<QWidget*>(scrChart) : Text1;
    // Keys arriving at Text1 or scrChart are left to them. From a button, a paging key moves the
    // focus to the visible page and is sent there as a new event instead of going to the button.
    if (event->type() == QEvent::KeyPress && watched != Text1 && watched != scrChart) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (movesThroughReport(key->key())) {
            page->setFocus(Qt::OtherFocusReason);
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers());
            QCoreApplication::sendEvent(page, &copy);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmViewReport::loadReport()
{
    QString text;
    // A failed read still fills the view with what the read left in text; the error is shown only
    // after the chart is set up.
    const Status status = ReadReportFile(m_state, &text);
    Text1->setPlainText(ReportDisplayText(text));
    m_chart = ReportChartOf(m_state, m_state.siteFile(ReportFiles::Report));
    cmdChart->setVisible(m_chart.has_value());
    if (m_chart) {
        // The page as wide as the text beside it; at 1024x768 that keeps
        // the chart's smallest type at about ten pixels.
        const QPageSize paper = DefaultPdfPaper();
        const int width =
            qMax(400, Text1->width() - scrChart->verticalScrollBar()->sizeHint().width() - 8);
        // Scales the page so that its width in points fills the pixel width: for 700 pixels on a
        // page 595 points wide, 72 × 700 / 595 ≈ 84.7 dots per inch.
        const double dpi = 72.0 * width / paper.size(QPageSize::Point).width();
        imgChart->setPixmap(QPixmap::fromImage(RenderChartPage(*m_chart, paper, dpi)));
        imgChart->adjustSize();
        // The page-key handoff between text and chart needs these two filters, so they are
        // installed only when there is a chart to hand off to.
        Text1->installEventFilter(this);
        scrChart->installEventFilter(this);
    }
    if (!status)
        showError(status, QStringLiteral("Client Report"));
}

void frmViewReport::showChart(bool shown)
{
    Text1->setVisible(!shown);
    scrChart->setVisible(shown);
    cmdChart->setText(shown ? QStringLiteral("Report &Text") : QStringLiteral("Profile C&hart"));
    QWidget* focus = shown ? static_cast<QWidget*>(scrChart) : Text1;
    focus->setFocus(Qt::OtherFocusReason);
    if (shown)
        scrChart->verticalScrollBar()->setValue(0);
}

bool frmViewReport::recorded(const QString& done, const QString& detail)
{
    // Cleared first so that an earlier, unfinished entry is never completed with this action's
    // outcome.
    m_recorded.reset();
    // Without an audit template, nothing is recorded and the action goes ahead.
    if (!m_audit)
        return true;
    AuditEvent event = *m_audit;
    // The verb is appended to the action name, and detail is joined to any existing detail with ";
    // ".
    event.action += done;
    if (!detail.isEmpty())
        event.detail += (event.detail.isEmpty() ? QString() : QStringLiteral("; ")) + detail;
    // When the entry before the work cannot be written, the action is not carried out.
    if (!AuditBefore(m_state, event))
        return false;
    m_recorded = event;
    return true;
}

void frmViewReport::recordOutcome(const QString& outcome)
{
    if (m_recorded)
        AuditOutcome(m_state, *m_recorded, outcome);
    m_recorded.reset();
}

Status frmViewReport::jobs(QVector<ReportJob>* jobs) const
{
    QString text;
    // The report is read from its file rather than taken from the view, whose text is the display
    // form of it.
    if (Status status = ReadReportFile(m_state, &text); !status)
        return status;
    *jobs = {ReportJob{text, m_chart, m_outcomeCharts}};
    return Status::success();
}

void frmViewReport::printReport()
{
    if (!recorded(QStringLiteral(" printed")))
        return;
    setButtonsEnabled(false);
    MouseWait();
    QVector<ReportJob> all;
    Status status = jobs(&all);
    if (status)
        status = m_printer.PrintReportJobs(all);
    MouseDefault();
    setButtonsEnabled(true);
    recordOutcome(status ? m_printer.LastOutcome().text()
                         : QStringLiteral("not printed: ") + status.message());
    if (!status)
        showError(status, QStringLiteral("Print Report"));
}

void frmViewReport::savePdf()
{
    const QString path = m_choosePdf ? m_choosePdf(this, m_pdfName) : QString();
    // A cancelled dialog or a missing chooser gives an empty path and ends here, before anything
    // is audited.
    if (path.isEmpty())
        return;
    if (!recorded(QStringLiteral(" saved as PDF"), QStringLiteral("file ") + path))
        return;
    setButtonsEnabled(false);
    MouseWait();
    QVector<ReportJob> all;
    Status status = jobs(&all);
    if (status)
        status = WriteReportJobsPdf(path, all);
    MouseDefault();
    setButtonsEnabled(true);
    recordOutcome(status ? QStringLiteral("saved as PDF ") + path
                         : QStringLiteral("not saved: ") + status.message());
    if (!status)
        showError(status, QStringLiteral("Save as PDF"));
}

void frmViewReport::setButtonsEnabled(bool enabled)
{
    cmdPrintReport->setEnabled(enabled);
    cmdSavePdf->setEnabled(enabled);
    cmdCancel->setEnabled(enabled);
}

void frmViewReport::showError(const Status& status, const QString& title)
{
    m_state.services.prompter->ask(status.message(), title, Prompter::Buttons::Ok,
                                   Prompter::Icon::Exclamation);
}

// accept, reject and the Close button all end here, so the report and scratch files and the chart
// cached under the report's path are cleared however the dialog closes.
void frmViewReport::done(int result)
{
    // The report on screen was for this client only: it must not be printed
    // later as if it were current.
    for (const QString& name : {ReportFiles::Report, ReportFiles::Scratch}) {
        const QString path = m_state.siteFile(name);
        if (QFile::exists(path))
            QFile::remove(path);
    }
    m_state.ReportCharts.remove(m_state.siteFile(ReportFiles::Report));
    QDialog::done(result);
}
