/*
 * Lists the client database's rows a page at a time. refresh counts the rows and loads the first
 * page. A view's fetchMore calls then read each next page, continuing from the last rowid held,
 * until m_total rows are loaded or the table runs out.
 */
#include "PretestListModel.h"

#include "FixedText.h"

PretestListModel::PretestListModel(const ClientDatabase& db, QObject* parent)
    : QAbstractListModel(parent), m_db(db)
{
}

int PretestListModel::refresh(Status* error)
{
    const int total = m_db.rowCount(error);
    // A zero or negative count is returned before the reset, so the rows already listed stay
    // shown.
    if (total <= 0)
        return total;
    beginResetModel();
    m_rows.clear();
    m_total = total;
    Status status = m_db.readListPage(0, PageSize, &m_rows);
    endResetModel();
    if (!status) {
        if (error)
            *error = status;
        return -1;
    }
    return total;
}

int PretestListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PretestListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const ClientDatabase::ListRow& row = m_rows.at(index.row());
    return QString::number(index.row() + 1) + QLatin1Char('-') + FixedText<11>(row.ssn).str() +
           QLatin1Char(' ') + FixedText<25>(row.name).str();
}

bool PretestListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_rows.size() < m_total;
}

void PretestListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    QVector<ClientDatabase::ListRow> page;
    // Paging continues from the last rowid held rather than from a row position; with none held it
    // passes 0, as refresh does.
    const qint64 after = m_rows.isEmpty() ? 0 : m_rows.last().rowid;
    if (!m_db.readListPage(after, PageSize, &page) || page.isEmpty()) {
        // The table ended sooner than counted: list no more than it holds.
        m_total = int(m_rows.size());
        return;
    }
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    m_rows += page;
    endInsertRows();
}
