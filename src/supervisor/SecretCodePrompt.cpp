#include "SecretCodePrompt.h"

#include "SecretCode.h"
#include "clients/Audit.h"
#include "core/Clock.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "frmMyInputBox.h"
#include "ui/ModalRunner.h"

bool CheckSecretCode(RunState& state, ModalRunner& runner, QWidget* parent,
                     const QString& helpMessage)
{
    Prompter& prompter = *state.services.prompter;
    static const Clock systemClock;
    const Clock& clock = state.services.clock ? *state.services.clock : systemClock;
    const auto waitLeft = [&] { return SecretCodeWaitLeft(state.settings, clock.now()); };
    // Each wrong code goes into the audit trail as it is given (never the
    // code), without standing in the way of the right one: a program ended
    // with the prompt still open has them all recorded.
    int wrong = 0;
    for (;;) {
        // A fresh prompt each pass, so that nothing of a refused entry remains.
        frmMyInputBox prompt(prompter, parent);
        prompt.setInputLength(SecretCodeMaxLength);
        prompt.setHelpMessage(!helpMessage.isEmpty()
                                  ? helpMessage
                                  : QStringLiteral("Enter the Secret Code to continue.  For "
                                                   "security, asterisks (*) will show as you "
                                                   "type."));
        prompt.setWindowTitle(QStringLiteral("Secret Code"));
        prompt.setPasswordInput(true);
        prompt.setWait(waitLeft);
        runner.run(prompt);
        if (prompt.Cancelled())
            return false;
        // An entry made before the wait ended is not tried at all.
        if (waitLeft() > 0)
            continue;
        Status kept;
        if (AcceptSecretCode(state.settings, prompt.InputValue(), &kept)) {
            EndWrongSecretCodes(state.settings);
            if (!kept)
                prompter.ask(QStringLiteral("The secret code could not be stored as a hash; it "
                                            "stays readable in the settings file.\r") +
                                 kept.message(),
                             QStringLiteral("Secret Code"), Prompter::Buttons::Ok,
                             Prompter::Icon::Exclamation);
            return true;
        }
        CountWrongSecretCode(state.settings, clock.now());
        AuditQuietly(state,
                     AuditAbout(state, QStringLiteral("wrong secret code"),
                                QStringLiteral("wrong code %1 at this prompt").arg(++wrong)));
        prompter.ask(QStringLiteral("Incorrect Secret Code.  Please try again."),
                     QStringLiteral("Secret Code"), Prompter::Buttons::Ok,
                     Prompter::Icon::Critical);
    }
}
