#pragma once

// ui::CardList: a list of cards drawn by a painter (model/view, no widget per row), each card
// with its action buttons (Remove, TRANSFER, EMAIL and SMS REMINDER ...), and heading rows drawn
// without a card frame between them (date headings). The page keeps its rows in its own list and
// tells the CardModel how many there are; a CardPainter subclass draws row n from that list.
//
//   m_model = new ui::CardModel(this);
//   m_model->setText([this](int row) { return m_lines[row].summary(); }); // accessibility, tests
//   m_list = new ui::CardList(m_model, new LinePainter(this), this);
//   connect(m_list, &ui::CardList::actionTriggered, this, [this](int row, int action) { _act(row, action); });
//   connect(m_list, &ui::CardList::cardActivated, this, [this](int row) { _open(row); });
//   m_lines.append(line); m_model->setCount(m_lines.size());
//
// A painter with one action implements action() and actionRect(); one with several, actions()
// and actionRects() (one rectangle per action, in the same order). frame(row) may give a card its
// own outline and fill (a selected card, a card coloured by its status). A card whose painter says it
// activates (activates(row)) is a tap target of its own: a click outside its buttons emits
// cardActivated. A heading row (isHeading(row)) has no frame, no buttons and no keyboard stop.
//
// Keyboard: Up and Down move between the cards (over the headings), Left and Right between the
// current card's buttons; Enter or Space presses the button chosen, or with none chosen opens an
// activating card or presses its first button; Delete presses the card's danger button (its
// first button when it has none). A button is never pressed while the painter says it is
// disabled or busy. With fitToContents the list is as tall as its cards and leaves scrolling to
// the page around it. Loading, failure and empty states: put the list (and what goes with it)
// into a ui::StatePanel (core/ui/state_panel.h).

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QListView>
#include <functional>

namespace ui {

// Rows without data of their own: the page holds them. DisplayRole gives text(row).
class CardModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CardModel(QObject *parent = nullptr);

    void setText(std::function<QString(int row)> text) { m_text = std::move(text); }
    // The row count after the page's list changed; every card is drawn afresh.
    void setCount(int count);
    // Redraws every card (a row's state changed).
    void refresh();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    int m_count = 0;
    std::function<QString(int)> m_text;
};

// How a card looks. The list draws the card's frame and its buttons; the painter the rest.
class CardPainter {
public:
    struct Action {
        QString text;    // a text button ("TRANSFER"); empty with an icon: an icon button
        QString icon;    // core/ui/icons.h name (beside the text on a text button)
        QString tooltip; // also the accessible name of an icon button
        bool enabled = true;
        bool busy = false; // drawn with a ring and disabled ("TRANSFERRING...")
        bool danger = false;
        bool outlined = false; // a text button drawn outlined instead of filled

        bool isNone() const { return text.isEmpty() && icon.isEmpty(); }
        bool usable() const { return !isNone() && enabled && !busy; }
    };

    // A card's own frame: an invalid colour keeps the list's (the border, the surface).
    struct Frame {
        QColor outline;
        QColor fill;
        qreal outlineWidth = 1;
    };

    virtual ~CardPainter() = default;
    // The height of the card at that width (the card's own width, margins excluded).
    virtual int height(int row, int width) const = 0;
    // Draws the card's content into rect (the card's inside, padding included); a heading row's
    // rect is its whole row. The painter is clipped to the part of the card in view
    // (painter->clipBoundingRect()): a card taller than the view need draw only what lies there.
    virtual void paint(QPainter *painter, const QRect &rect, int row) const = 0;
    // The card's buttons, left to right; the default is action() when it is one.
    virtual QList<Action> actions(int row) const;
    // Where each button sits inside the card's rect, in the order of actions().
    virtual QList<QRect> actionRects(const QRect &rect, int row) const;
    // One button: its action (none when both text and icon are empty) and its place.
    virtual Action action(int) const { return {}; }
    virtual QRect actionRect(const QRect &, int) const { return {}; }
    // Whether the whole card is a tap target (cardActivated).
    virtual bool activates(int) const { return false; }
    // Whether the row is a heading between cards: drawn without a frame, never current.
    virtual bool isHeading(int) const { return false; }
    // The card's outline and fill; the focus outline of the current card stays the list's.
    virtual Frame frame(int) const { return {}; }
};

class CardList : public QListView {
    Q_OBJECT
public:
    // Takes the painter; the model stays the page's.
    CardList(CardModel *model, CardPainter *painter, QWidget *parent = nullptr);
    ~CardList() override;

    // The list is exactly as tall as its cards and never scrolls itself.
    void setFitToContents(bool fit);
    // Margins around each card (left/right, top/bottom).
    void setCardMargins(int horizontal, int vertical);
    // Blank room after the last card: the list scrolls that much further, so its last card can
    // be brought above a button floating over the list's lower edge.
    void setEndRoom(int pixels);

    // The card's frame and a button of it, in viewport coordinates (tests, accessibility); a
    // heading's frame is its whole row.
    QRect cardRect(int row) const;
    QRect actionRect(int row, int action = 0) const;
    // The button chosen with Left and Right on the current card (-1: none).
    int currentAction() const { return m_currentAction; }
    // Relayouts after something that changes the cards' heights (not their count).
    void relayout();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A card's button was pressed (action: its place in the painter's actions()).
    void actionTriggered(int row, int action);
    // An activating card was tapped outside its buttons, or opened with Enter.
    void cardActivated(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool viewportEvent(QEvent *event) override;
    void updateGeometries() override;

private:
    friend class CardDelegate;
    void trigger(int row, int action);
    // The button under a point of the viewport (-1: none), and the card under it.
    int actionAt(int row, const QPoint &pos) const;
    bool isHeading(int row) const;
    int contentHeight() const;

    CardPainter *m_painter;
    bool m_fit = false;
    int m_marginX = 0;
    int m_marginY = 4;
    int m_endRoom = 0;
    int m_pressedRow = -1;
    int m_pressedAction = -1;
    int m_hoverRow = -1;
    int m_hoverAction = -1;
    int m_currentAction = -1;
};

} // namespace ui
