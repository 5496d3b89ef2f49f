#pragma once

#include "scoring/SystemReportPrinter.h"

#include <QDialog>

class ModalRunner;
class PretestListModel;
class QGroupBox;
class PretestListColumns;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class ReportPrinter;
struct RunState;

// "Maintain Database": the clients of the pretest database, listed page by
// page as the user scrolls, so a table of any length opens at once. A
// picked client can be deleted from the database (its data disk records
// stay), and the list can be printed through the report viewer. Cancel,
// Esc and the close box set EntryConfirmed False and close.
class frmMaintain : public QDialog
{
    Q_OBJECT

public:
    frmMaintain(RunState& state, ModalRunner& runner, ReportPrinter& printer,
                PdfPathChooser choosePdf, QWidget* parent = nullptr);

    // Refills the list from the first row and recounts PretestCount.
    void RefreshNameDisplay();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pickName(const QModelIndex& index);
    void deleteClient();
    void printList();
    void showError(const Status& status, const QString& title);

    RunState& m_state;
    ModalRunner& m_runner;
    ReportPrinter& m_printer;
    PdfPathChooser m_choosePdf;
    PretestListModel* m_model = nullptr;
    PretestListColumns* m_columns = nullptr;
    bool m_shown = false;

    QGroupBox* fraNames = nullptr;
    QListView* lbNames = nullptr;
    QLabel* lblIDNumber = nullptr;
    QLabel* lblclientNames = nullptr;
    QPushButton* cmdNamesOK = nullptr;
    QPushButton* cmdNamesCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QLabel* MsgPanel = nullptr;
};
