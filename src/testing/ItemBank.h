#pragma once

// Folder testing: the item bank, the instruction texts and the
// administration of the test (on screen and from a paper sheet). Uses core
// and clients (screens also use app's conventions).

#include "Question.h"
#include "core/FileErrors.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The item-bank database: one question table per presentation language
// ("English", "Spanish") in a SQLite file opened read-only. Rows are read in
// stored (rowid) order, which is the order the items are presented in.
class ItemBank
{
public:
    ItemBank();
    ~ItemBank();
    ItemBank(const ItemBank&) = delete;
    ItemBank& operator=(const ItemBank&) = delete;

    // Opens the file at path for reading. Fails with 3044 (no such folder),
    // 3024 (no such file) or 3051 (not a database, or unreadable); the
    // Status detail names the file.
    Status open(const QString& path);
    void close();
    bool isOpen() const;
    const QString& path() const { return m_path; }

    // The language tables in the order the database lists them: those of its
    // tables named "English" or "Spanish". Empty with *error set when the
    // list cannot be read.
    QStringList languages(Status* error = nullptr) const;

    // Every row of the language's table in stored order, replacing *rows.
    // The language must be one of languages(); any other name fails with
    // 3051 naming the table, as does a table without the expected columns.
    Status readQuestions(const QString& language, QVector<Question>* rows) const;

    // The file a sound column plays: the value without surrounding blanks
    // followed by ".wav"; "T", "F", "Y" and "N" (any case) give "True.wav",
    // "False.wav", "Yes.wav" and "No.wav". Null or blank gives ".wav",
    // which names no file.
    static QString SoundFileName(const QString& soundColumn);

    // The sound folder of a language, ending in "/": the SndPath setting
    // resolved as a location, then CORVANE/sound/<language>/. Existing
    // folders are found whatever their letter case. Null when SndPath
    // names no folder here (a drive other than C:).
    static QString SoundFolder(const QString& sndPath, const QString& language,
                               const QString& programFolder);

private:
    QString m_connection;
    QString m_path;
};

class QSqlDatabase;

// Creates the question table name in db (the item bank's column layout)
// and writes rows in their order, which becomes the table's stored order.
// Returns false with *error set when a statement fails.
bool WriteQuestionTable(QSqlDatabase& db, const QString& name, const QVector<Question>& rows,
                        QString* error);
