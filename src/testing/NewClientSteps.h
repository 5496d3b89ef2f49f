#pragma once

#include <QString>

class ModalRunner;
class QWidget;
struct RunState;

// The screens that take a client's answers, as the new-client and edit
// flows reach them. Each step is one call here, so the flows do not know
// which screens stand behind it.
class NewClientSteps
{
public:
    NewClientSteps(RunState& state, ModalRunner& runner) : m_state(state), m_runner(runner) {}
    virtual ~NewClientSteps() = default;

    // The on-screen test of the new client at CurrentClient in language:
    // the warning that it begins, the test itself, and, once it is
    // completed, the lock that only the secret code lifts. Returns when all
    // of that is over; EntryConfirmed tells whether the test was completed.
    virtual void administerTest(const QString& language, QWidget* owner);
    // The answer grids for the new client at CurrentClient, typed from a
    // paper answer sheet.
    virtual void enterAnswerSheet(QWidget* owner);
    // The answer grids for the client being edited at CurrentClient.
    virtual void editAnswers(QWidget* owner);

protected:
    RunState& m_state;
    ModalRunner& m_runner;

private:
    void notYetAvailable(const QString& what, const QString& outcome);
};
