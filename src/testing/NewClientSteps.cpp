#include "NewClientSteps.h"

#include "PaperEntry.h"
#include "core/Prompter.h"
#include "core/RunState.h"

void NewClientSteps::administerTest(const QString&, QWidget*)
{
    notYetAvailable(QStringLiteral("The on-screen test"),
                    QStringLiteral("The new client has not been added."));
}

void NewClientSteps::enterAnswerSheet(QWidget* owner)
{
    EnterSheetAnswers(m_state, m_runner, owner);
}

void NewClientSteps::editAnswers(QWidget* owner)
{
    EditSheetAnswers(m_state, m_runner, owner);
}

void NewClientSteps::notYetAvailable(const QString& what, const QString& outcome)
{
    m_state.EntryConfirmed = false;
    m_state.services.prompter->ask(
        QStringLiteral("%1 is not available in this version of Corvane.\r%2").arg(what, outcome),
        QString(), Prompter::Buttons::Ok, Prompter::Icon::Information);
}
