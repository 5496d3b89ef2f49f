#pragma once

#include "ClientDatabase.h"

#include <QAbstractListModel>
#include <QVector>

// The rows of "ClientTable" as list items: for the n-th row in stored
// order, n, "-", its ID number (11 characters), a blank and its name (25
// characters). Rows are read a page at a time as a view asks for more, so
// a table of any length opens at once.
class PretestListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int PageSize = 256;

    explicit PretestListModel(const ClientDatabase& db, QObject* parent = nullptr);

    // Counts the table's rows and lists the first page. An empty table
    // leaves the list as it was. Returns the number of rows, or -1 with
    // *error set when the table cannot be read.
    int refresh(Status* error = nullptr);
    int totalRows() const { return m_total; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    const ClientDatabase& m_db;
    QVector<ClientDatabase::ListRow> m_rows;
    int m_total = 0;
};
