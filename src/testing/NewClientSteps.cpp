#include "NewClientSteps.h"

#include "OnScreenTest.h"
#include "core/Prompter.h"
#include "core/RunState.h"

#include <QLabel>

void NewClientSteps::administerTest(const QString& language, QWidget* owner)
{
    m_state.services.prompter->ask(
        QStringLiteral("The test will begin as soon as you press Enter."),
        QStringLiteral("On Screen Presentation"), Prompter::Buttons::Ok, Prompter::Icon::None);
    AdministerTestOnScreen(m_state, m_runner, language, owner, [owner] {
        if (auto* help = owner ? owner->findChild<QLabel*>(QStringLiteral("MsgPanel")) : nullptr)
            help->setText(QStringLiteral("Enter secret code to continue."));
    });
}

bool NewClientSteps::offerInterruptedTest(QWidget* owner)
{
    return OfferInterruptedTest(m_state, m_runner, owner);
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
