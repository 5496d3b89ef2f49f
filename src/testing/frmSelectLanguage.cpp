/*
 * Builds a menu of three hidden language buttons and a Cancel button, and fills the language
 * buttons from the item bank each time LanguageCount is called. LanguageCount has to run before
 * the screen is shown, since until then no language button is visible. A language button records
 * its caption as the chosen language and closes with Accepted; Cancel, Esc and the close box go
 * through reject. Both paths set RunState::EntryConfirmed, which callers read afterwards.
 */
#include "frmSelectLanguage.h"

#include "ItemBank.h"
#include "ui/ScreenConventions.h"
#include "clients/ClientStore.h"
#include "core/RunState.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kLastChoice = 3;
// Three language buttons are built, but LanguageCount shows at most kLanguageButtons - 1 of them.
constexpr int kLanguageButtons = 3;
} // namespace

frmSelectLanguage::frmSelectLanguage(RunState& state, QWidget* parent)
    : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("frmSelectLanguage"));
    setWindowTitle(QStringLiteral("Select Presentation Language"));

    fraSelectMethod = new QGroupBox(QStringLiteral("Select Language to Present"), this);
    fraSelectMethod->setObjectName(QStringLiteral("fraSelectMethod"));
    QVBoxLayout* frameLayout = AddChoiceColumn(fraSelectMethod);
    for (int i = 0; i <= kLastChoice; ++i) {
        QPushButton* button = AddChoicePanel(fraSelectMethod, frameLayout, i, QString(), 220);
        QWidget* panel = button->parentWidget();
        sspMenuChoice[i] = panel;
        cmdMenuChoice[i] = button;
        if (i < kLanguageButtons) {
            panel->hide();
            // The index is captured by value, so each button reports its own slot.
            connect(button, &QPushButton::clicked, this, [this, i] { chooseLanguage(i); });
        }
    }
    cmdMenuChoice[3]->setText(QStringLiteral("Cancel Presentation"));
    SetHelpText(cmdMenuChoice[3], QStringLiteral("Cancel presentation"));
    connect(cmdMenuChoice[3], &QPushButton::clicked, this, &frmSelectLanguage::reject);

    MsgPanel = MakeHelpLine(this, QStringLiteral("MsgPanel"), 44, QMargins(8, 2, 8, 2), true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 10);
    layout->setSpacing(16);
    layout->addWidget(fraSelectMethod, 0, Qt::AlignHCenter);
    layout->addWidget(MsgPanel);
    setMinimumWidth(440);
    InstallMenuButtons(this, kLastChoice, MsgPanel);
    // After the button conventions, so that it sees Esc before they discard it.
    for (QPushButton* button : cmdMenuChoice)
        button->installEventFilter(this);
    adjustSize();
    CenterForm(this);
}

bool frmSelectLanguage::eventFilter(QObject* watched, QEvent* event)
{
    // Esc becomes a click on Cancel, so it takes the same path, and is consumed.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cmdMenuChoice[3]->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

int frmSelectLanguage::LanguageCount()
{
    // Every language row is hidden first, so a second call leaves no button from an earlier read.
    for (int i = 0; i < kLanguageButtons; ++i)
        sspMenuChoice[i]->hide();
    m_error = Status::success();
    ItemBank bank;
    QStringList languages;
    // Languages are read only when the bank opened; m_error keeps the status of the open, or of
    // the read after it.
    if (m_error = bank.open(m_state.ItemDBPath); m_error)
        languages = bank.languages(&m_error);
    bank.close();
    // Capped at two: a bank listing three languages gives a count of 2 and shows the first two
    // buttons.
    const int count = int(qMin<qsizetype>(languages.size(), kLanguageButtons - 1));
    for (int i = 0; i < count; ++i) {
        cmdMenuChoice[i]->setText(languages.at(i));
        SetHelpText(cmdMenuChoice[i], QStringLiteral("Present in ") + languages.at(i));
        sspMenuChoice[i]->show();
    }
    // Resized and centred again because the number of visible rows has changed.
    adjustSize();
    CenterForm(this);
    return count;
}

void frmSelectLanguage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ResetMenuHighlight(this, kLastChoice);
    cmdMenuChoice[0]->setFocus(Qt::OtherFocusReason);
}

void frmSelectLanguage::chooseLanguage(int index)
{
    // The button's caption is the language name that LanguageCount set.
    m_language = cmdMenuChoice[index]->text();
    m_state.EntryConfirmed = true;
    QDialog::done(QDialog::Accepted);
}

void frmSelectLanguage::reject()
{
    // The new client was entered for this presentation; without it the
    // client is not kept.
    if (!m_state.EditingClient) {
        ClearClient(m_state);
        m_state.CurrentClient = 1;
    }
    m_state.EntryConfirmed = false;
    QDialog::reject();
}
