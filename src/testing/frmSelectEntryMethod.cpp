/*
 * Builds the entry method menu from four caption and help pairs and, on a choice, runs the rest of
 * the new client's steps from inside its own click handler. Both working choices first run
 * frmClientInfo through the runner and read RunState::EntryConfirmed to learn whether the client
 * was kept. The on-screen path then asks frmSelectLanguage for the item bank's languages, swaps
 * the buttons for a blank frame and hands control to NewClientSteps. Each handler ends with
 * accept, so the menu closes once its path returns, whatever happened along it.
 */
#include "frmSelectEntryMethod.h"

#include "NewClientSteps.h"
#include "clients/ClientStore.h"
#include "clients/frmClientInfo.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "frmSelectLanguage.h"
#include "ui/ModalRunner.h"
#include "ui/ScreenConventions.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Index of the last choice: the captions and help lines are indexed 0 to 3, in the same order as
// the connections made in the constructor.
constexpr int kLastChoice = 3;
const char* const kCaptions[] = {"Administer Test to Client", "Enter Test Data from Answer Sheet",
                                 "Scan Answer Sheet", "Cancel New Client Entry"};
const char* const kHelp[] = {
    "Onscreen Presentation. Enter client information then present the test on the computer.",
    "Paper-Pencil Presentation. Manually enter test information from completed answer sheet.",
    "Optical Scanner Presentation. Scan completed answer sheet.",
    "Cancel. Do not enter a new client. Return to Main Menu."};

} // namespace

frmSelectEntryMethod::frmSelectEntryMethod(RunState& state, ModalRunner& runner,
                                           NewClientSteps& steps, QWidget* parent)
    : QDialog(parent), m_state(state), m_runner(runner), m_steps(steps)
{
    setObjectName(QStringLiteral("frmSelectEntryMethod"));
    setWindowTitle(QStringLiteral("Entry Method"));

    fraSelectMethod = new QGroupBox(QStringLiteral("Select Client Data Entry Method"), this);
    fraSelectMethod->setObjectName(QStringLiteral("fraSelectMethod"));
    QVBoxLayout* frameLayout = AddChoiceColumn(fraSelectMethod);
    for (int i = 0; i <= kLastChoice; ++i) {
        QPushButton* button =
            AddChoicePanel(fraSelectMethod, frameLayout, i, QString::fromLatin1(kCaptions[i]), 300);
        SetHelpText(button, QString::fromLatin1(kHelp[i]));
        // The panel holding the button is kept so that the whole row can be hidden, as for
        // scanning below.
        sspMenuChoice[i] = button->parentWidget();
        cmdMenuChoice[i] = button;
    }
    // Scanning has no function.
    sspMenuChoice[2]->hide();
    cmdMenuChoice[2]->setEnabled(false);
    connect(cmdMenuChoice[0], &QPushButton::clicked, this, &frmSelectEntryMethod::administerTest);
    connect(cmdMenuChoice[1], &QPushButton::clicked, this,
            &frmSelectEntryMethod::enterFromAnswerSheet);
    connect(cmdMenuChoice[2], &QPushButton::clicked, this, &frmSelectEntryMethod::reject);
    connect(cmdMenuChoice[3], &QPushButton::clicked, this, &frmSelectEntryMethod::reject);

    // What stays in place of the buttons while the test runs.
    frBlank = new QGroupBox(this);
    frBlank->setObjectName(QStringLiteral("frBlank"));
    frBlank->hide();

    MsgPanel = MakeHelpLine(this, QStringLiteral("MsgPanel"), 44, QMargins(8, 2, 8, 2), true);

    auto* stack = new QGridLayout;
    // frBlank and the method frame share grid cell 0,0, so when the frame is hidden the blank one
    // takes exactly its place.
    stack->addWidget(frBlank, 0, 0);
    stack->addWidget(fraSelectMethod, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 10);
    layout->setSpacing(16);
    layout->addLayout(stack);
    layout->addWidget(MsgPanel);
    setMinimumWidth(560);

    InstallMenuButtons(this, kLastChoice, MsgPanel);
    adjustSize();
    CenterForm(this);
}

void frmSelectEntryMethod::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ResetMenuHighlight(this, kLastChoice);
}

bool frmSelectEntryMethod::enterClientInfo()
{
    frmClientInfo info(m_state, this);
    m_runner.run(info);
    return m_state.EntryConfirmed;
}

// Undoes the client just entered when there is no test to give; CurrentClient goes back to 1, as
// frmSelectLanguage::reject also does.
void frmSelectEntryMethod::discardNewClient()
{
    ClearClient(m_state);
    m_state.CurrentClient = 1;
    m_state.EntryConfirmed = false;
}

void frmSelectEntryMethod::administerTest()
{
    // Leaving the client info screen unconfirmed ends the whole entry: the menu closes with
    // accept, not reject.
    if (!enterClientInfo()) {
        accept();
        return;
    }
    QString language = QStringLiteral("English");
    frmSelectLanguage languages(m_state, this);
    const int count = languages.LanguageCount();
    // Status is true on success, so this branch runs only when the item bank could not be opened
    // or its languages read.
    if (!languages.languageError()) {
        // Without the item bank there is no test to give.
        m_state.services.prompter->ask(languages.languageError().message(),
                                       QStringLiteral("Item Bank"), Prompter::Buttons::Ok,
                                       Prompter::Icon::Critical);
        discardNewClient();
        accept();
        return;
    }
    // The language screen appears only with two languages; with zero or one the test is given in
    // English without asking.
    if (count >= 2) {
        // Choosing a language sets EntryConfirmed true and the screen's reject sets it false, so
        // after the run the flag tells which happened.
        m_state.EntryConfirmed = true;
        m_runner.run(languages);
        if (!m_state.EntryConfirmed) {
            accept();
            return;
        }
        language = languages.Language();
    }
    // Fixing frBlank's minimum to the frame's current size keeps the dialog from shrinking while
    // the test runs.
    frBlank->setMinimumSize(fraSelectMethod->size());
    fraSelectMethod->hide();
    frBlank->show();
    MsgPanel->setText(language.compare(QLatin1String("Spanish"), Qt::CaseInsensitive) == 0
                          ? QStringLiteral("Oprima la tecla «Enter» para seguir.")
                          : QStringLiteral("When ready press Enter to continue."));
    m_steps.administerTest(language, this);
    accept();
}

void frmSelectEntryMethod::enterFromAnswerSheet()
{
    if (enterClientInfo()) {
        m_state.EntryConfirmed = false;
        m_steps.enterAnswerSheet(this);
    }
    accept();
}
