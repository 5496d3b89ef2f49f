/*
 * Fills a table model with audit trail entries from AuditTrail::read: refresh reads the first page
 * and the total, and fetchMore appends older pages as a view scrolls. Both read through m_filter,
 * whose throughSeq refresh pins to the newest entry listed, so every later page lies below that
 * place. canFetchMore compares the rows held against m_total. Until refresh has run, m_total is 0
 * and nothing is fetched.
 */
#include "AuditTrailModel.h"

AuditTrailModel::AuditTrailModel(const AuditTrail& trail, QObject* parent)
    : QAbstractTableModel(parent), m_trail(trail)
{
}

int AuditTrailModel::refresh(const AuditTrail::Filter& filter, Status* error)
{
    // The reset wraps both the clearing and the reads, so a view keeps no index into the old rows,
    // even when a read fails.
    beginResetModel();
    m_rows.clear();
    m_total = 0;
    m_filter = filter;
    Status status = m_trail.read(m_filter, PageSize, &m_rows);
    if (status && !m_rows.isEmpty()) {
        // Pins later pages below the newest entry shown: with entries 900 down to 645 listed,
        // fetchMore asks for places 644 and before, whatever is recorded meanwhile.
        m_filter.throughSeq = m_rows.first().seq;
        // Counted after the first page, so an entry recorded meanwhile can
        // only make the count too high, which the last page puts right;
        // counted without the bound, which the file counts from its index.
        QVector<AuditEntry> none;
        status = m_trail.read(filter, 0, &none, &m_total);
    }
    // A failed count also drops the first page, so the rows and totalRows agree with what was
    // read.
    if (!status)
        m_rows.clear();
    endResetModel();
    if (!status) {
        m_total = 0;
        if (error)
            *error = status;
        return -1;
    }
    return m_total;
}

int AuditTrailModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AuditTrailModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AuditTrailModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const AuditEntry& e = m_rows.at(index.row());
    if (role == Qt::TextAlignmentRole && index.column() == ClientNo)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // A column kept narrow on the screen shows its whole text here.
    if (role == Qt::ToolTipRole)
        role = Qt::DisplayRole;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case LocalTime:
        return e.local;
    case Host:
        return e.host;
    case User:
        return e.user;
    case Disk:
        return e.disk;
    case ClientNo:
        // An entry about no client holds slot 0, shown as a blank cell rather than 0.
        return e.clientNo == 0 ? QString() : QString::number(e.clientNo);
    case ClientId:
        return e.clientId;
    case Action:
        return e.action;
    case Detail:
        return e.detail;
    default:
        return {};
    }
}

QVariant AuditTrailModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section < m_rows.size() ? QVariant(m_rows.at(section).seq) : QVariant();
    static const char* const names[] = {"Local Time", "Host",      "User",   "Disk",
                                        "Client No.", "ID Number", "Action", "Detail"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}

bool AuditTrailModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_rows.size() < m_total;
}

void AuditTrailModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    AuditTrail::Filter next = m_filter;
    // Asks for the places below the oldest entry listed. With the oldest at 1 the bound would be
    // 0, which means no bound at all, so that case stops instead.
    next.throughSeq = m_rows.last().seq - 1;
    QVector<AuditEntry> page;
    if (next.throughSeq <= 0 || !m_trail.read(next, PageSize, &page) || page.isEmpty()) {
        // The trail ended sooner than counted (entries removed meanwhile):
        // list no more than it holds.
        m_total = int(m_rows.size());
        return;
    }
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    m_rows += page;
    endInsertRows();
}
