#pragma once

#include "core/FileErrors.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
struct RunState;

// "Select Presentation Language": one button for each language table of
// the item bank, and "Cancel Presentation" (also Esc and the close box),
// which discards the new client entered just before. EntryConfirmed tells
// whether a language was chosen.
class frmSelectLanguage : public QDialog
{
    Q_OBJECT

public:
    explicit frmSelectLanguage(RunState& state, QWidget* parent = nullptr);

    // Shows a button for each of the item bank's language tables, in the
    // order the database lists them, and returns how many there are (0 to
    // 2). Does not show the screen. 0 also when the item bank cannot be
    // read; languageError() then says why.
    int LanguageCount();
    const Status& languageError() const { return m_error; }

    // The language chosen; empty until then.
    const QString& Language() const { return m_language; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseLanguage(int index);

    RunState& m_state;
    QString m_language;
    Status m_error;

    QGroupBox* fraSelectMethod = nullptr;
    std::array<QWidget*, 4> sspMenuChoice{};
    std::array<QPushButton*, 4> cmdMenuChoice{};
    QLabel* MsgPanel = nullptr;
};
