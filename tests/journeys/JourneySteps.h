#pragma once

// What the people at the keyboard do in more than one journey: the client
// taking the test on screen, staff giving the secret code and a new
// client's information.

#include "Journey.h"

#include <QDialog>
#include <QtTest>

const QString kSecretCode = QStringLiteral("K");
const QString kPretestName = QStringLiteral("RIVERA ANA");
const QString kPretestId = QStringLiteral("555-12-3456");
const QString kEnglish = QStringLiteral("English");
const QString kSpanish = QStringLiteral("Spanish");

// The answer the scripted client picks for an on-screen item: every item
// offers at least two, and alternating them shows a shifted answer.
inline int onScreenAnswer(int item)
{
    return 1 + item % 2;
}

inline QString onScreenAnswers()
{
    QString answers;
    for (int item = 1; item <= 148; ++item)
        answers += QString::number(onScreenAnswer(item));
    return answers;
}

inline void typeCode(QDialog& prompt)
{
    typeInto(in(prompt, QStringLiteral("txtInput")), kSecretCode);
    pressOn(in(prompt, QStringLiteral("cmdMenuChoice0")));
}

inline void fillClientInformation(QDialog& info, const QString& name, const QString& id)
{
    const auto field = [&](const char* control, const QString& text) {
        typeInto(in(info, QLatin1String(control)), text);
        QTest::keyClick(focused(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    if (!name.isEmpty())
        field("txtName", name);
    field("txtSSN", id);
    field("txtAge", QStringLiteral("34"));
    field("cmbGender", QStringLiteral("2"));
    field("cmbRace", QStringLiteral("NA"));
    field("cmbMarital", QStringLiteral("1"));
    field("txtEducation", QStringLiteral("12"));
    snap(info, "clientinfo");
    pressOn(in(info, QStringLiteral("cmdMenuChoice0")));
}

// The client at the keyboard, items first to last: Enter past each
// instruction page, the arrow down to the chosen answer, Enter.
inline void answerOnScreen(QDialog& screen, int first = 1, int last = 148)
{
    for (int item = first; item <= last && screen.isVisible(); ++item) {
        while (in(screen, QStringLiteral("fraInstructions"))->isVisible())
            QTest::keyClick(focused(), Qt::Key_Return);
        for (int n = 0; n < onScreenAnswer(item); ++n)
            QTest::keyClick(focused(), Qt::Key_Down);
        if (item == 2)
            snap(screen, "testitem");
        QTest::keyClick(focused(), Qt::Key_Return);
    }
}

inline void takeTestOnScreen(QDialog& screen)
{
    answerOnScreen(screen);
}

// The notes shown as the client answers items first to last: one at the
// end of each part, another at the end of the test, in the test's language.
inline void expectTestNotes(ScriptedPrompter& prompter, const RunState& state, int first = 1,
                            int last = 148, const QString& language = kEnglish)
{
    const bool spanish = language == kSpanish;
    for (int section = 1; section <= 4; ++section) {
        const int end = state.SectionBounds[section];
        if (end < first || end > last)
            continue;
        if (section < 4)
            prompter.expect(spanish ? QStringLiteral("Usted ha terminado esta parte de la prueba.")
                                    : QStringLiteral("You have completed this part of the test."));
        else
            prompter.expect(spanish ? QStringLiteral("Usted ha terminado la prueba.")
                                    : QStringLiteral("You have completed the test."));
    }
}

// The steps from the main menu's first choice to the first item of a new
// pretest on screen in language; notice, when given, is a message staff see
// before the client's test begins.
inline void expectNewPretestOnScreen(Journey& j, const QString& notice = {},
                                     const QString& language = kEnglish)
{
    j.runner.expect(QStringLiteral("frmTypeTest"),
                    [](QDialog& d) { pressOn(in(d, QStringLiteral("cmdPretest"))); });
    j.runner.expect(QStringLiteral("frmSelectEntryMethod"),
                    [](QDialog& d) { pressOn(in(d, QStringLiteral("cmdMenuChoice0"))); });
    j.runner.expect(QStringLiteral("frmClientInfo"),
                    [](QDialog& d) { fillClientInformation(d, kPretestName, kPretestId); });
    // The buttons are captioned from the item bank's tables, in the order
    // it lists them: found by caption, not by place.
    j.runner.expect(QStringLiteral("frmSelectLanguage"), [language](QDialog& d) {
        QPushButton* choice = nullptr;
        for (QPushButton* button : d.findChildren<QPushButton*>())
            if (button->isVisible() && button->text() == language)
                choice = button;
        QVERIFY2(choice, qPrintable(QStringLiteral("no language button ") + language));
        pressOn(choice);
    });
    if (!notice.isEmpty())
        j.prompter.expect(notice);
    j.prompter.expect(language == kSpanish
                          ? QStringLiteral("La prueba comenzará en cuanto oprima la tecla «Enter».")
                          : QStringLiteral("The test will begin as soon as you press Enter."));
}
