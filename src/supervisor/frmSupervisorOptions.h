#pragma once

#include "scoring/ReportOptions.h"
#include "scoring/SystemReportPrinter.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>

class ModalRunner;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class ReportPrinter;
struct RunState;

// "Supervisor Options": the staff utilities, one tab each (printing
// reports, verifying typed answers, deleting the names on the data disk,
// maintaining the pretest database and its audit trail, changing the secret
// code). "Execute Selection" runs the tab in front and closes the screen,
// except when the report selection is refused. "Go to Main Menu", Esc and
// the close box close it.
class frmSupervisorOptions : public QDialog
{
    Q_OBJECT

public:
    // Shows the pretest list by name (SelectPretestOnly is set meanwhile)
    // and returns whether the user picked the client's pretest, which is
    // then in slot 1 of PretestClients with PretestChosen set.
    using PretestPicker = std::function<bool(QWidget* parent)>;
    // Re-enters the current client's answers and reports the differences.
    using Verifier = std::function<void(QWidget* parent)>;
    // Asks where the CSV export goes: the path, or empty when cancelled.
    using CsvPathChooser = std::function<QString(QWidget* parent)>;
    // Asks for the posttest data disks of a programme outcome summary: their
    // locations, none when cancelled.
    using DiskSetChooser = std::function<QStringList(QWidget* parent)>;

    enum Tab { ReportsTab, VerifyTab, DeleteNamesTab, DatabaseTab, SecretCodeTab };

    frmSupervisorOptions(RunState& state, ModalRunner& runner, ReportPrinter& printer,
                         PdfPathChooser choosePdf, QWidget* parent = nullptr);

    // Until these are set, each says plainly that its screen is missing.
    void setPretestPicker(PretestPicker picker) { m_pickPretest = std::move(picker); }
    void setVerifier(Verifier verifier) { m_verify = std::move(verifier); }
    void setCsvPathChooser(CsvPathChooser chooser) { m_chooseCsv = std::move(chooser); }
    void setDiskSetChooser(DiskSetChooser chooser) { m_chooseDisks = std::move(chooser); }

    // The save dialog for the CSV export.
    static QString ChooseCsvPath(QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildReportsTab();
    QWidget* commentsTab(const QString& text, QGroupBox** frame);
    void placeControls();
    void tabChanged(int index);
    void optionClicked(int option);
    void checkClicked(QCheckBox* box);
    void showCurrentName();
    void executeSelection();
    void runReports();
    void reportCurrentClient(ReportOptions& options);
    void printAllClients(ReportOptions& options);
    // Asks for the secret code unless it was entered during this visit to
    // the screen; true once it has been. Every choice that shows or changes
    // client data, and the code itself, passes here first.
    bool unlock();
    // Ends the visit's unlocking: after the idle time, or when another
    // program takes the screen. The next choice asks for the code again.
    void lock(const QString& why);
    void changeSecretCode(bool codeJustEntered = false);
    void exportCsv();
    // The programme's outcome summary over the posttest disks chosen, in
    // the report viewer.
    void programOutcomes();
    // The audit trail's screen, behind the code, once its viewing is
    // recorded.
    void openAuditTrail();
    bool emptyDatabase(bool empty, const QString& title);
    // Once per settings file, after the code was first entered: says that
    // the code is still the published default and offers to change it.
    void noticeDefaultCode();
    // Says so when CurrentClient holds no client, and returns true then.
    bool noCurrentClient(const QString& title);
    void showError(const Status& status, const QString& title);
    ReportOptions optionsFromBoxes() const;
    void boxesFromOptions(const ReportOptions& options);

    RunState& m_state;
    ModalRunner& m_runner;
    ReportPrinter& m_printer;
    PdfPathChooser m_choosePdf;
    PretestPicker m_pickPretest;
    Verifier m_verify;
    CsvPathChooser m_chooseCsv;
    DiskSetChooser m_chooseDisks;
    int m_printOption = 0;
    int m_lastTab = 0;
    bool m_unlocked = false;
    // Runs while the visit is unlocked; any input restarts it.
    QTimer* timIdle = nullptr;

    QWidget* frControls = nullptr;
    QTabWidget* sstSupervisorOperations = nullptr;
    std::array<QRadioButton*, 3> optPrintOption{};
    QGroupBox* Frame1 = nullptr;
    QCheckBox* chkPostReport = nullptr;
    QCheckBox* chkComparison = nullptr;
    QCheckBox* chkCompPage = nullptr;
    QCheckBox* chkSumPage = nullptr;
    QCheckBox* chkProfileChart = nullptr;
    QPushButton* cmdProgramOutcomes = nullptr;
    QCheckBox* chkOutcomeNoNames = nullptr;
    QPushButton* cmdExportCsv = nullptr;
    QPushButton* cmdAuditTrail = nullptr;
    QGroupBox* frCurrentClient = nullptr;
    QLabel* lblNameDisplay = nullptr;
    std::array<QPushButton*, 2> cmdMenuChoice{};
    std::array<QWidget*, 3> sspMenuChoice{};
    QLabel* MsgPanel = nullptr;
};
