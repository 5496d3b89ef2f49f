#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class Prompter;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The general-purpose input screen: one entry field, a help message and
// "Information OK" / "Cancel Input". The caller sets the properties and the
// caption, runs the screen modally, then reads Cancelled() and
// InputValue(), which keep their values after the screen has closed.
//
// An empty entry is not accepted: "Information OK" then asks for input
// through the prompter and the screen stays open. Esc, the window's close
// button and "Cancel Input" all cancel.
class frmMyInputBox : public QDialog
{
    Q_OBJECT

public:
    explicit frmMyInputBox(Prompter& prompter, QWidget* parent = nullptr);

    // Shows every character as "*".
    void setPasswordInput(bool password);
    bool PasswordInput() const { return m_passwordInput; }
    // The most characters the field takes.
    void setInputLength(int length);
    int InputLength() const { return m_inputLength; }
    void setHelpMessage(const QString& text);
    const QString& HelpMessage() const { return m_helpMessage; }

    // Makes the screen wait while secondsLeft() is above 0: the entry field
    // and "Information OK" are disabled and the help line counts the
    // seconds down. The count is looked at again every quarter second.
    void setWait(std::function<int()> secondsLeft);
    // Looks at the wait again now (the timer does this by itself).
    void updateWait();
    // Whether the screen is waiting.
    bool Waiting() const { return m_waiting; }

    // The text accepted by "Information OK"; empty until then.
    const QString& InputValue() const { return m_inputValue; }
    bool Cancelled() const { return m_cancelled; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void informationOk();

    Prompter& m_prompter;
    bool m_passwordInput = false;
    int m_inputLength;
    QString m_helpMessage;
    QString m_inputValue;
    bool m_cancelled = false;
    std::function<int()> m_secondsLeft;
    bool m_waiting = false;
    QTimer* m_waitTimer = nullptr;

    QLabel* m_lblHelpMsg;
    QLineEdit* m_txtInput;
    std::array<QWidget*, 2> m_sspMenuChoice{};
    std::array<QPushButton*, 2> m_cmdMenuChoice{};
};
