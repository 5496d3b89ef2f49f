#pragma once

#include <QDialog>

#include <array>

class DriveChooser;
class PretestListColumns;
class PretestListModel;
class QGroupBox;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
struct RunState;

// "Type of Test": the first step of adding a client. "Pre-Test" and
// "Post-Test" check the data disk against the choice and mark slot
// ClientCount + 1 with its TAdmin; a posttest then picks the client's
// pretest from "ClientTable" ("Select Pretest Name"), which links the two.
// With SelectPretestOnly set the window opens on the pretest list alone.
// EntryConfirmed tells the caller whether to go on. The close box and Esc
// do what the Cancel of the frame in view does.
class frmTypeTest : public QDialog
{
    Q_OBJECT

public:
    frmTypeTest(RunState& state, DriveChooser& chooser, QWidget* parent = nullptr);

    // True when no data disk could be had while checking it: the caller
    // must end the program.
    bool programMustEnd() const { return m_endProgram; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void choosePretest();
    void choosePosttest();
    void cancelType();
    void showNames();
    int RefreshNameDisplay();
    void pickName(const QModelIndex& index);
    void namesOk();
    void namesCancel();
    void finish(bool confirmed);

    RunState& m_state;
    DriveChooser& m_chooser;
    PretestListModel* m_model = nullptr;
    PretestListColumns* m_columns = nullptr;
    bool m_endProgram = false;
    bool m_activated = false;

    QGroupBox* frTypeTest = nullptr;
    QPushButton* cmdPretest = nullptr;
    QPushButton* cmdPosttest = nullptr;
    QPushButton* cmdCancel = nullptr;
    std::array<QWidget*, 3> sspMenuItem{};
    QGroupBox* fraNames = nullptr;
    QListView* lbNames = nullptr;
    QLabel* lblIDNumber = nullptr;
    QLabel* lblclientNames = nullptr;
    QPushButton* cmdNamesOK = nullptr;
    QPushButton* cmdNamesCancel = nullptr;
    QLabel* MsgPanel = nullptr;
};
