#pragma once

#include "Verification.h"

#include <QDialog>

struct RunState;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Test Data Input Verification": the current client's answers typed a
// second time from the answer sheet, then the differing questions a third
// time. The final answers replace the record's and the record is saved as
// an edit of an existing client (its "ClientTable" row is rewritten, never
// added). Cancel and the close box store nothing. A save that fails is
// reported and leaves the record as it was.
class frmVerify : public QDialog
{
    Q_OBJECT

public:
    // Verifies Clients[CurrentClient]; messages and beeps go through the
    // state's prompter.
    explicit frmVerify(RunState& state, QWidget* parent = nullptr);

    // Whether the verification ended and the record was saved.
    bool Completed() const { return m_completed; }
    const Verification& verification() const { return m_verification; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void key(QKeyEvent* event);
    void ShowQuestion();
    void CompareAnswers(Verification::Outcome outcome);
    void finish(const QString& answers, const QString& text, const QString& title);

    RunState& m_state;
    Verification m_verification;
    bool m_completed = false;

    QGroupBox* m_frAll = nullptr;
    QGroupBox* m_frame1 = nullptr;
    QGroupBox* m_frame2 = nullptr;
    QLabel* m_lblCurQuestion = nullptr;
    QLineEdit* m_txtCurQuestion = nullptr;
    QLabel* m_lblPrevQuestion = nullptr;
    QLineEdit* m_txtPrevQuestion = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QLabel* m_pnlMessage = nullptr;
};
