#pragma once

#include <QDialog>

#include <array>

class ModalRunner;
class NewClientSteps;
class QGroupBox;
class QLabel;
class QPushButton;
struct RunState;

// "Entry Method": how a new client's answers will be had. Either way the
// client's information is entered first (frmClientInfo); then the on-screen
// test (after the language, when the item bank has two) or the answer
// sheet entry runs through steps. The close box and Esc do what "Cancel New
// Client Entry" does.
class frmSelectEntryMethod : public QDialog
{
    Q_OBJECT

public:
    frmSelectEntryMethod(RunState& state, ModalRunner& runner, NewClientSteps& steps,
                         QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void administerTest();
    void enterFromAnswerSheet();
    bool enterClientInfo();
    void discardNewClient();

    RunState& m_state;
    ModalRunner& m_runner;
    NewClientSteps& m_steps;

    QGroupBox* fraSelectMethod = nullptr;
    QGroupBox* frBlank = nullptr;
    std::array<QWidget*, 4> sspMenuChoice{};
    std::array<QPushButton*, 4> cmdMenuChoice{};
    QLabel* MsgPanel = nullptr;
};
