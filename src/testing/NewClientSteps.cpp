/*
 * Passes each new-client step to the OnScreenTest and PaperEntry functions with the shared
 * RunState and ModalRunner. Only administerTest adds to them: a staff warning when a waiting
 * journal means this test runs without one, then the client's Enter prompt in the test's language,
 * then the test, whose beforeLock callback rewrites the owner's MsgPanel help line as the lock
 * begins.
 */
#include "NewClientSteps.h"

#include "OnScreenTest.h"
#include "PaperEntry.h"
#include "core/Prompter.h"
#include "core/RunState.h"

#include <QLabel>

void NewClientSteps::administerTest(const QString& language, QWidget* owner)
{
    // Said while staff are still at the keyboard, before the client is.
    if (WaitingJournal(m_state))
        m_state.services.prompter->ask(
            QStringLiteral("A test cut short earlier is still kept on this data disk, and its "
                           "answers stay there. This test is given without a journal: should "
                           "the computer fail during it, its answers are lost.\r\r"
                           "Take up or discard the test cut short (Add New Client offers it) "
                           "to have the next tests kept safe again."),
            QStringLiteral("On Screen Presentation"), Prompter::Buttons::Ok,
            Prompter::Icon::Exclamation);
    // The client presses Enter here: it is the first thing of the test the
    // client reads, so it is in the test's language.
    const bool spanish = language.compare(QLatin1String("Spanish"), Qt::CaseInsensitive) == 0;
    // Any language other than Spanish, matched in any case, gets the English prompt.
    Prompter::Message begin;
    begin.text = spanish ? QStringLiteral("La prueba comenzará en cuanto oprima la tecla «Enter».")
                         : QStringLiteral("The test will begin as soon as you press Enter.");
    begin.title = spanish ? QStringLiteral("Presentación en pantalla")
                          : QStringLiteral("On Screen Presentation");
    begin.spanish = spanish;
    begin.client = true;
    m_state.services.prompter->ask(begin);
    AdministerTestOnScreen(m_state, m_runner, language, owner, [owner] {
        // With no owner, or no child label named MsgPanel, the help line is left as it is.
        if (auto* help = owner ? owner->findChild<QLabel*>(QStringLiteral("MsgPanel")) : nullptr)
            help->setText(QStringLiteral("Enter secret code to continue."));
    });
}

// True only when a test cut short was taken up and completed.
bool NewClientSteps::offerInterruptedTest(QWidget* owner)
{
    return OfferInterruptedTest(m_state, m_runner, owner);
}

void NewClientSteps::enterAnswerSheet(QWidget* owner)
{
    EnterSheetAnswers(m_state, m_runner, owner);
}

void NewClientSteps::editAnswers(QWidget* owner)
{
    EditSheetAnswers(m_state, m_runner, owner);
}
