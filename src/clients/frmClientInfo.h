#pragma once

#include "ClientInfoRules.h"
#include "ClientRecord.h"

#include <QDialog>

#include <array>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct RunState;

// "Client Information": a new client's identifying and demographic
// information, or an existing client's (EditingClient), checked field by
// field. A new client's accepted information goes into slot ClientCount + 1,
// which becomes CurrentClient, and is saved by the administration that
// follows; an edited client's is saved here. EntryConfirmed tells the
// caller whether the information was accepted. The close box, and Esc in a
// field, do what "Cancel Input" does; on the two buttons every key but Enter,
// Space and the moving keys is ignored, Esc included.
class frmClientInfo : public QDialog
{
    Q_OBJECT

public:
    explicit frmClientInfo(RunState& state, QWidget* parent = nullptr);

    // For a new client: the screen starts from record's information
    // instead of a blank one (or the linked pretest's), its ID Number left
    // for staff to give. Used when a test kept in a journal needs another ID.
    void setStartingRecord(const ClientRecord& record);

    // The counted changes so far (edit mode).
    int editCount() const { return m_edits.editCount(); }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void RecordToScreen();
    void activate();
    void DisableFields();
    void ShowEditLimit();
    void CheckFieldEdit(InfoField field);
    void informationOk();

    bool isNewPretest() const;
    ClientRecord& workedRecord();
    ClientInfoValues screenValues() const;
    int listPosition(InfoField list) const;
    QComboBox* list(InfoField field) const;
    QLineEdit* text(InfoField field) const;
    QWidget* control(InfoField field) const { return m_fields[int(field)]; }
    InfoField fieldOf(QObject* control) const;
    void problem(InfoField field);
    bool enterInField(InfoField field);
    void focusAfter(InfoField field);
    void leaveField(InfoField field);
    bool listKey(InfoField field, QKeyEvent* key);
    void matchListText(InfoField field);
    void textEdited(InfoField field, QLineEdit* edit, const QString& text);
    void updateOkHelp();

    RunState& m_state;
    EditTracker m_edits;
    int m_storedEditCount = 0;
    std::optional<ClientRecord> m_startingRecord;
    bool m_activated = false;
    bool m_matching = false;
    std::array<QString, InfoFieldCount> m_lastStorable;

    QGroupBox* frClient = nullptr;
    std::array<QLabel*, InfoFieldCount> lblInfo{};
    std::array<QWidget*, InfoFieldCount> m_fields{};
    QLineEdit* txtName = nullptr;
    QLineEdit* txtSSN = nullptr;
    QLineEdit* txtAge = nullptr;
    QComboBox* cmbGender = nullptr;
    QComboBox* cmbRace = nullptr;
    QComboBox* cmbMarital = nullptr;
    QLineEdit* txtEducation = nullptr;
    std::array<QWidget*, 2> sspMenuChoice{};
    std::array<QPushButton*, 2> cmdMenuChoice{};
    QLabel* MsgPanel = nullptr;
};
