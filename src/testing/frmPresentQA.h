#pragma once

#include <QDialog>

#include <array>
#include <functional>

class KeepOnScreen;
class Presentation;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QMouseEvent;
class QSpacerItem;
class QStackedLayout;

// The client's test screen. It fills the screen and stays above other
// windows; it draws what presentation holds and hands it every key and
// click. Only the ways the test itself ends close it: the last answer or
// Shift+Alt+F10. Esc, the close box and Alt+F4 do nothing.
//
// The presentation must be loaded; the screen starts it (or takes it up
// where resumeAt says, see Presentation::resume) when first shown. Its
// result is Accepted when the test was completed and saved. While it runs,
// it returns itself to full screen whenever the window manager minimises it
// or takes its full-screen state away.
class frmPresentQA : public QDialog
{
    Q_OBJECT

public:
    explicit frmPresentQA(Presentation& presentation, QWidget* parent = nullptr);
    ~frmPresentQA() override;

    // Takes the test up at nextItem with the answers given, instead of
    // starting it, when the screen is first shown.
    void setResume(const std::array<int, 149>& answerCodes, int nextItem);

    // Asked when Shift+Alt+F10 is pressed: true lets the test be abandoned.
    // Abandoning is staff's to decide: without a check it is refused.
    void setAbandonCheck(std::function<bool()> check) { m_abandonCheck = std::move(check); }

    // Run when the test has ended with every item answered (saved or
    // not): the screen stays up as the lock page, which tells the client to
    // call staff, until lock returns. Without it the screen simply closes.
    void setLock(std::function<void()> lock) { m_lock = std::move(lock); }

    // Draws the presentation's state; called after every change.
    void render();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QKeyEvent* key);
    bool handleMouse(QObject* watched, QMouseEvent* mouse);
    // What the client sees (an instruction page or an item), to know when
    // it has changed.
    int shownPage() const;
    void afterAction();
    void watch(QWidget* widget);
    // A size for a display of full height, in proportion to this one.
    int scaled(int size) const;
    // The largest instruction font with which the whole page shows.
    void fitInstructions();
    void scrollInstructions(int key);
    void closeWith(int result);

    static constexpr int kInstructionPoints = 17;
    // The window's own text size, which the frame captions use.
    static constexpr int kScreenPoints = 16;

    Presentation& m_presentation;
    bool m_started = false;
    bool m_resume = false;
    std::array<int, 149> m_resumeCodes{};
    int m_resumeAt = 1;
    bool m_closing = false;
    std::function<bool()> m_abandonCheck;
    std::function<void()> m_lock;
    bool m_locked = false;
    // One answer per item seen: a click counts only once the page it was
    // made on is drawn, and not as the second click of a double click.
    int m_shown = 0;
    bool m_drawn = true;
    bool m_clicked = false;
    quint64 m_lastClick = 0;
    KeepOnScreen* m_keepOnScreen;
    double m_scale = 1.0;

    QStackedLayout* m_pages;
    QSpacerItem* m_raise;
    QGroupBox* m_fraInstructions;
    QPlainTextEdit* m_txtInstructions;
    QFrame* m_frQandA;
    QGroupBox* m_fraQuestions;
    QLabel* m_txtQuestion;
    QGroupBox* m_fraAnswer;
    std::array<QFrame*, 5> m_sspMenuChoice{};
    std::array<QPushButton*, 5> m_cmdMenuChoice{};
    std::array<QLabel*, 5> m_txtButtonText{};
    QLabel* m_msgPanel;
    QLabel* m_lockPage;
};
