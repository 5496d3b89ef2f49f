/*
 * Finds pretests on the data disk that have no row in the pretest database and offers to add them
 * or to leave them out for good. OfferMissingPretests gets the client slots from
 * PretestsWithoutRow, drops those whose ID numbers the disk's keep-out file lists, and asks the
 * user once. Both "Add them" and "Never for this disk" require the secret code before names are
 * shown and a second confirmation is asked. Adding goes through AddPretestRows, which reports the
 * slots it refused; leaving out merges the slots' IDs into the keep-out file through keepOut. "Not
 * now", a failed code check or a No at confirmation changes nothing, so the offer returns at the
 * next start.
 */
#include "MissingPretests.h"

#include "clients/ClientStore.h"
#include "core/DataLocation.h"
#include "core/Prompter.h"
#include "core/RunState.h"
#include "core/WholeFile.h"
#include "supervisor/SecretCodePrompt.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("Pretest Database");
// On the data disk: the ID numbers of its pretests that stay out of this
// computer's pretest database, one a line. The demo disk ships with its own.
const QString kKeptOut = QStringLiteral("\\CVNNODB.TXT");

QString clientLine(const RunState& state, int slot)
{
    // The slot index is shown as the client number, so slot 3 reads "Client 3 on the disk: ..."
    // with the name and ID trimmed.
    const ClientRecord& record = state.Clients[slot];
    return QStringLiteral("Client %1 on the disk: %2, ID number %3")
        .arg(slot)
        .arg(record.Name.trimmed(), record.SSN.trimmed());
}

QString keptOutPath(const RunState& state)
{
    // With no data folder the path is empty, and keptOut then lists nothing.
    return state.DataFolder.isNull() ? QString()
                                     : DataLocation::FilePath(state.DataFolder, kKeptOut);
}

QSet<QString> keptOut(const RunState& state)
{
    QSet<QString> ids;
    QFile file(keptOutPath(state));
    // A missing or unreadable file gives an empty set, so every missing pretest is offered.
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return ids;
    // Lines are split on '\n' only, and trimming drops the '\r' of CRLF lines. Lines starting with
    // '#', such as the header keepOut writes, are skipped.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString id = QString::fromLatin1(line).trimmed();
        if (!id.isEmpty() && !id.startsWith(QLatin1Char('#')))
            ids.insert(id);
    }
    return ids;
}

Status keepOut(const RunState& state, const QVector<int>& clientSlots)
{
    // New IDs are merged with those already listed, then duplicates are removed and the list is
    // sorted. Listed {"B","A"} plus new "A" and "C" are written as A, B, C.
    QStringList ids(keptOut(state).values());
    for (int slot : clientSlots)
        ids << state.Clients[slot].SSN.trimmed();
    ids.removeDuplicates();
    ids.sort();
    const QByteArray text = "# Pretests of this data disk left out of the pretest database on "
                            "purpose: not offered again.\n" +
                            ids.join(QLatin1Char('\n')).toLatin1() + '\n';
    // The file is written whole rather than appended to, so its header line stays single.
    return ReplaceFileWhole(keptOutPath(state), text);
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
    const QSet<QString> left = keptOut(state);
    // Kept-out slots are dropped by comparing trimmed ID numbers with the set.
    clientSlots.erase(
        std::remove_if(clientSlots.begin(), clientSlots.end(),
                       [&](int slot) { return left.contains(state.Clients[slot].SSN.trimmed()); }),
        clientSlots.end());
    // When nothing is left to offer, no question is asked at all.
    if (clientSlots.isEmpty())
        return;
    // Names only behind the code: the client may be at the keyboard.
    Prompter::Message offer;
    offer.text =
        QStringLiteral("%1 pretest(s) on this data disk are not in this computer's pretest "
                       "database.\r\rMost often they were given on another workstation, and "
                       "that workstation's pretest database has them. More rarely the program "
                       "stopped while it was saving a client.\rWithout its row here, a pretest "
                       "cannot be picked for its posttest on this computer, and its ID number "
                       "could be given again.\r\rAdd them: enter the secret code to see them "
                       "and add them.\rNot now: leave them; they are offered again at the next "
                       "start.\rNever for this disk: enter the secret code to see them and "
                       "leave them out for good.")
            .arg(clientSlots.size());
    offer.title = kTitle;
    offer.buttons = Prompter::Buttons::YesNoCancel;
    offer.icon = Prompter::Icon::Question;
    // The captions follow the YesNoCancel order: Yes is "Add them", No is "Never for this disk"
    // and Cancel is "Not now". The tests below depend on that mapping.
    offer.captions = {QStringLiteral("Add them"), QStringLiteral("Never for this disk"),
                      QStringLiteral("Not now")};
    const Prompter::Answer choice = prompter.ask(offer);
    if (choice != Prompter::Answer::Yes && choice != Prompter::Answer::No)
        return;
    // The code is checked before any names are shown, whichever way the user chose.
    if (!CheckSecretCode(state, runner, parent))
        return;
    QStringList lines;
    for (int slot : clientSlots)
        lines << clientLine(state, slot);
    if (choice == Prompter::Answer::No) {
        if (prompter.ask(lines.join(QLatin1Char('\r')) +
                             QStringLiteral("\r\rYes: leave them out of the pretest database "
                                            "and never offer them again for this disk.\r"
                                            "No: leave them for now; they are offered again at "
                                            "the next start."),
                         kTitle, Prompter::Buttons::YesNo,
                         Prompter::Icon::Question) != Prompter::Answer::Yes)
            return;
        if (Status status = keepOut(state, clientSlots); !status)
            prompter.ask(QStringLiteral("The data disk could not note that these pretests stay "
                                        "out:\r") +
                             status.message() +
                             QStringLiteral("\r\rThey are offered again at the next start."),
                         kTitle, Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return;
    }
    if (prompter.ask(lines.join(QLatin1Char('\r')) +
                         QStringLiteral("\r\rYes: add them to the pretest database now.\r"
                                        "No: leave them for now; they are offered again at the "
                                        "next start."),
                     kTitle, Prompter::Buttons::YesNo,
                     Prompter::Icon::Question) != Prompter::Answer::Yes)
        return;
    QVector<int> taken;
    // taken receives the slots refused because their ID number is already in the database. These
    // refusals are not a failure of the call.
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
    // The exclamation icon marks that some pretests were refused.
    prompter.ask(text, kTitle, Prompter::Buttons::Ok,
                 taken.isEmpty() ? Prompter::Icon::Information : Prompter::Icon::Exclamation);
}
