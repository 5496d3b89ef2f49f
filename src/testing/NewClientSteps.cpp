#include "NewClientSteps.h"

#include "core/Prompter.h"
#include "core/RunState.h"

void NewClientSteps::administerTest(const QString&, QWidget*)
{
    notYetAvailable(QStringLiteral("The on-screen test"),
                    QStringLiteral("The new client has not been added."));
}

void NewClientSteps::enterAnswerSheet(QWidget*)
{
    notYetAvailable(QStringLiteral("Answer sheet entry"),
                    QStringLiteral("The new client has not been added."));
}

void NewClientSteps::editAnswers(QWidget*)
{
    notYetAvailable(QStringLiteral("Editing the answers"),
                    QStringLiteral("The client's answers are unchanged."));
}

void NewClientSteps::notYetAvailable(const QString& what, const QString& outcome)
{
    m_state.EntryConfirmed = false;
    m_state.services.prompter->ask(
        QStringLiteral("%1 is not available in this version of Corvane.\r%2").arg(what, outcome),
        QString(), Prompter::Buttons::Ok, Prompter::Icon::Information);
}
