#pragma once

#include "AuditTrail.h"

#include <QAbstractTableModel>
#include <QVector>

// The entries of the audit trail a filter lets through, newest first, as
// rows of a table: local time, host, user, disk, client no., ID, action and
// detail; the row's heading is the entry's place in the trail. Rows are read
// a page at a time as a view asks for more, so a trail of any length opens
// at once, and every page is read below the newest entry listed first, so
// entries recorded while the list is open never push rows from one page
// into the next.
class AuditTrailModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // As the pretest lists: the same number of rows a page.
    static constexpr int PageSize = 256;

    enum Column { LocalTime, Host, User, Disk, ClientNo, ClientId, Action, Detail, ColumnCount };

    explicit AuditTrailModel(const AuditTrail& trail, QObject* parent = nullptr);

    // Lists the first page of the entries filter lets through and counts
    // them. Returns how many there are, or -1 with *error set when the
    // trail cannot be read (the list is then empty). The count may take in
    // entries recorded after the first page was read, which the list does
    // not show.
    int refresh(const AuditTrail::Filter& filter, Status* error = nullptr);
    int totalRows() const { return m_total; }
    const AuditEntry& entry(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    const AuditTrail& m_trail;
    AuditTrail::Filter m_filter;
    QVector<AuditEntry> m_rows;
    int m_total = 0;
};
