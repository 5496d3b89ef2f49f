#include "MissingPretests.h"

#include "clients/ClientStore.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "supervisor/SecretCodePrompt.h"

#include <QStringList>

namespace {

const QString kTitle = QStringLiteral("Pretest Database");

QString clientLine(const RunState& state, int slot)
{
    const ClientRecord& record = state.Clients[slot];
    return QStringLiteral("Client %1 on the disk: %2, ID number %3")
        .arg(slot)
        .arg(record.Name.trimmed(), record.SSN.trimmed());
}

} // namespace

void OfferMissingPretests(RunState& state, ModalRunner& runner, QWidget* parent)
{
    Prompter& prompter = *state.services.prompter;
    QVector<int> clientSlots;
    if (Status status = PretestsWithoutRow(state, &clientSlots); !status) {
        prompter.ask(QStringLiteral("The pretest database could not be compared with the data "
                                    "disk.\r") +
                         status.message(),
                     kTitle, Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return;
    }
    if (clientSlots.isEmpty())
        return;
    // Names only behind the code: the client may be at the keyboard.
    if (prompter.ask(QStringLiteral("%1 pretest(s) on this data disk have no row in the pretest "
                                    "database, as when the program stopped while saving a "
                                    "client. Without its row, a pretest cannot be picked for "
                                    "its posttest, and its ID number can be given again.\r\r"
                                    "OK: enter the secret code to see them and add them.\r"
                                    "Cancel: leave them for now; they are offered again at the "
                                    "next start.")
                         .arg(clientSlots.size()),
                     kTitle, Prompter::Buttons::OkCancel,
                     Prompter::Icon::Exclamation) != Prompter::Answer::Ok)
        return;
    if (!CheckSecretCode(state, runner, parent))
        return;
    QStringList lines;
    for (int slot : clientSlots)
        lines << clientLine(state, slot);
    if (prompter.ask(lines.join(QLatin1Char('\r')) +
                         QStringLiteral("\r\rYes: add them to the pretest database now.\r"
                                        "No: leave them out (a client deleted from the database "
                                        "on purpose); they are offered again at the next start."),
                     kTitle, Prompter::Buttons::YesNo,
                     Prompter::Icon::Question) != Prompter::Answer::Yes)
        return;
    QVector<int> taken;
    if (Status status = AddPretestRows(state, clientSlots, &taken); !status) {
        prompter.ask(QStringLiteral("The pretests could not all be added:\r") + status.message() +
                         QStringLiteral("\r\rThose not added are offered again at the next "
                                        "start."),
                     kTitle, Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    QString text = QStringLiteral("%1 pretest(s) added to the pretest database.")
                       .arg(clientSlots.size() - taken.size());
    if (!taken.isEmpty()) {
        QStringList kept;
        for (int slot : taken)
            kept << clientLine(state, slot);
        text += QStringLiteral("\r\rNot added, because another client in the pretest database "
                               "has the same ID number:\r") +
                kept.join(QLatin1Char('\r')) +
                QStringLiteral("\rDecide which client keeps the ID number; until then these "
                               "pretests cannot be picked for a posttest.");
    }
    prompter.ask(text, kTitle, Prompter::Buttons::Ok,
                 taken.isEmpty() ? Prompter::Icon::Information : Prompter::Icon::Exclamation);
}
