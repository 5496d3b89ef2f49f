#pragma once

#include "clients/AuditTrail.h"

#include <QDialog>

#include <functional>

class AuditTrailModel;
class ModalRunner;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class ReportPrinter;
struct RunState;

// "Audit Trail": the supervisor's view of the audit trail, newest entry
// first, paged as the user scrolls and filtered by client ID and a range
// of days; a line says whether the trail is intact or names the first entry
// that does not verify. The filtered list can be printed and exported to
// CSV, and old entries can be removed once exported. The caller has asked
// for the secret code and recorded the viewing; printing, exporting and
// removing record their own entries and are not done when that fails.
// "Close", Esc and the close box close it.
class frmAuditTrail : public QDialog
{
    Q_OBJECT

public:
    // Asks where a CSV export goes: the path, or empty when cancelled.
    using CsvPathChooser = std::function<QString(QWidget* parent)>;

    frmAuditTrail(RunState& state, ModalRunner& runner, ReportPrinter& printer,
                  QWidget* parent = nullptr);

    void setCsvPathChooser(CsvPathChooser chooser) { m_chooseCsv = std::move(chooser); }
    // The save dialog for the export.
    static QString ChooseCsvPath(QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes the filter from the fields and lists its entries; a field that
    // holds no day is said and the list stays as it was.
    void applyFilter();
    void refreshList();
    // Keeps the Detail column on the screen.
    void fitColumns();
    void verifyTrail();
    void printList();
    void exportCsv();
    void removeOldEntries();
    // Writes the entries filter lets through, as they are now, to path
    // after recording so; *rows says how many. False when nothing was
    // written (the user was told why).
    bool exportEntries(const AuditTrail::Filter& filter, const QString& path, int* rows);
    QDate today() const;
    void showError(const Status& status, const QString& title);

    RunState& m_state;
    ModalRunner& m_runner;
    ReportPrinter& m_printer;
    CsvPathChooser m_chooseCsv;
    AuditTrail::Filter m_filter;
    AuditTrailModel* m_model = nullptr;
    // The newest entry as the last check found it, for the printed list.
    QString m_newest;
    bool m_shown = false;

    QGroupBox* fraFilter = nullptr;
    QLineEdit* txtClientId = nullptr;
    QLineEdit* txtFrom = nullptr;
    QLineEdit* txtTo = nullptr;
    QPushButton* cmdFilter = nullptr;
    QGroupBox* fraEntries = nullptr;
    QTableView* grdEntries = nullptr;
    QLabel* lblEntries = nullptr;
    QLabel* lblVerify = nullptr;
    QLabel* lblNewest = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExportCsv = nullptr;
    QPushButton* cmdRemoveOld = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* MsgPanel = nullptr;
};
