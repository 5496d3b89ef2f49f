#pragma once

#include <QObject>

class QLabel;
class QListView;
class QWidget;

// The column labels "ID Number" and "Client Name" over a list of pretest
// rows ("n-", the 11-character ID number, a blank, the name) in a fixed
// pitch font. The row numbers are right-aligned in the width of the largest,
// so every row's ID number and name start in the same column, and the
// labels stand exactly over them: on a white strip above the list, black,
// readable whatever colour the list's frame takes as it gains and loses
// the focus. The labels follow the list when it is laid out again.
class PretestListColumns : public QObject
{
    Q_OBJECT

public:
    // Makes the strip (objectName "namesHeader", child of parent, to be put
    // in the layout right above list) and its labels "lblIDNumber" and
    // "lblclientNames", and sets the list's item delegate.
    PretestListColumns(QListView* list, QWidget* parent);

    QWidget* header() const { return m_header; }
    QLabel* idLabel() const { return m_id; }
    QLabel* nameLabel() const { return m_name; }

    // The list now holds rows rows: the numbers take that many digits.
    void setRowCount(int rows);
    // Puts the labels over the columns as the list now lies.
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListView* m_list;
    QWidget* m_header;
    QLabel* m_id;
    QLabel* m_name;
    int m_digits = 1;
};
