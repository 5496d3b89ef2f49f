/*
 * Puts two column labels on a white strip over a fixed-pitch list and pads each row's leading
 * number so that the ID numbers line up beneath them. The delegate reads the row-number width
 * through a pointer to m_digits, so setRowCount only changes that count and repaints. place then
 * works out the label positions from where the viewport's text starts and from the width of one
 * digit. The event filter, installed on both the list and the strip, calls place on every resize,
 * move or show, so the labels follow any new layout.
 */
#include "PretestListColumns.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// The ID number takes 11 characters; the name column starts after it and one blank.
constexpr int kSsnWidth = 11;

class AlignedNumbers : public QStyledItemDelegate
{
public:
    explicit AlignedNumbers(const int* digits, QObject* parent)
        : QStyledItemDelegate(parent), m_digits(digits)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int dash = int(option->text.indexOf(QLatin1Char('-')));
        // Prepends spaces so that the dash lands at column m_digits: with 3 digits, "7-" has its
        // dash at 1 and gets two spaces, "  7-". Text with no dash, or with the dash already at or
        // past m_digits, is shown unchanged.
        if (dash >= 0 && dash < *m_digits)
            option->text.prepend(QString(*m_digits - dash, QLatin1Char(' ')));
    }

private:
    // Points at the owner's digit count, so a new count takes effect on the next paint without
    // replacing the delegate.
    const int* m_digits;
};

} // namespace

PretestListColumns::PretestListColumns(QListView* list, QWidget* parent)
    : QObject(parent), m_list(list)
{
    m_header = new QWidget(parent);
    m_header->setObjectName(QStringLiteral("namesHeader"));
    m_header->setAutoFillBackground(true);
    QPalette palette = m_header->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    m_header->setPalette(palette);
    m_id = new QLabel(QStringLiteral("ID Number"), m_header);
    m_id->setObjectName(QStringLiteral("lblIDNumber"));
    m_name = new QLabel(QStringLiteral("Client Name"), m_header);
    m_name->setObjectName(QStringLiteral("lblclientNames"));
    for (QLabel* label : {m_id, m_name}) {
        // The labels keep their colours when the frame around them is
        // painted by a style sheet.
        label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
        label->adjustSize();
    }
    m_header->setFixedHeight(m_id->sizeHint().height() + 4);
    list->setItemDelegate(new AlignedNumbers(&m_digits, list));
    list->installEventFilter(this);
    m_header->installEventFilter(this);
}

void PretestListColumns::setRowCount(int rows)
{
    // The digits of the largest row number; zero or negative counts still take one digit. 120 rows
    // give 3.
    m_digits = int(QString::number(qMax(rows, 1)).size());
    m_list->viewport()->update();
    place();
}

void PretestListColumns::place()
{
    // Item text starts the style's text margin inside the list's viewport.
    const int margin =
        m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1;
    // Maps the text start into the strip's parent, then subtracts the strip's x to get a position
    // inside the strip.
    const int textLeft =
        m_list->viewport()->mapTo(m_header->parentWidget(), QPoint(margin, 0)).x() -
        m_header->x();
    const int charWidth = QFontMetrics(m_list->font()).horizontalAdvance(QLatin1Char('0'));
    // Skips the padded number and its dash (m_digits + 1 characters): with 8-pixel digits, 3
    // digits and textLeft 3, the ID label goes to 35 and the name label to 35 + 8 * 12 = 131.
    const int idColumn = textLeft + charWidth * (m_digits + 1);
    const int top = (m_header->height() - m_id->height()) / 2;
    m_id->move(idColumn, top);
    m_name->move(idColumn + charWidth * (kSsnWidth + 1), top);
}

bool PretestListColumns::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
        event->type() == QEvent::Show)
        place();
    return QObject::eventFilter(watched, event);
}
