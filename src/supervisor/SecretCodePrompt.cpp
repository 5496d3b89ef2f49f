#include "SecretCodePrompt.h"

#include "SecretCode.h"
#include "ui/ModalRunner.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "frmMyInputBox.h"

bool CheckSecretCode(RunState& state, ModalRunner& runner, QWidget* parent)
{
    Prompter& prompter = *state.services.prompter;
    for (;;) {
        // A fresh prompt each pass, so that nothing of a refused entry remains.
        frmMyInputBox prompt(prompter, parent);
        prompt.setInputLength(SecretCodeMaxLength);
        prompt.setHelpMessage(QStringLiteral("Enter the Secret Code to continue.  For security, "
                                             "asterisks (*) will show as you type."));
        prompt.setWindowTitle(QStringLiteral("Secret Code"));
        prompt.setPasswordInput(true);
        runner.run(prompt);
        if (prompt.Cancelled())
            return false;
        Status kept;
        if (AcceptSecretCode(state.settings, prompt.InputValue(), &kept)) {
            if (!kept)
                prompter.ask(QStringLiteral("The secret code could not be stored as a hash; it "
                                            "stays readable in the settings file.\r") +
                                 kept.message(),
                             QStringLiteral("Secret Code"), Prompter::Buttons::Ok,
                             Prompter::Icon::Exclamation);
            return true;
        }
        prompter.ask(QStringLiteral("Incorrect Secret Code.  Please try again."),
                     QStringLiteral("Secret Code"), Prompter::Buttons::Ok,
                     Prompter::Icon::Critical);
    }
}
