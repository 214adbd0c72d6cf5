#pragma once

// ui::CardList: a list of cards drawn by a painter (model/view, no widget per row), each card
// with at most one action button (Remove, TRANSFER ...). The page keeps its rows in its own list
// and tells the CardModel how many there are; a CardPainter subclass draws row n from that list.
//
//   m_model = new ui::CardModel(this);
//   m_model->setText([this](int row) { return m_lines[row].summary(); }); // accessibility, tests
//   m_list = new ui::CardList(m_model, new LinePainter(this), this);
//   connect(m_list, &ui::CardList::actionTriggered, this, [this](int row) { _remove(row); });
//   m_lines.append(line); m_model->setCount(m_lines.size());
//
// A click on the action button, or Enter / Space / Delete on the current card, triggers it
// (never while the painter says the action is disabled). With fitToContents the list is as tall
// as its cards and leaves scrolling to the page around it.
//
// Cards that are themselves a choice (the accounts of a sheet) say so with setCardsActivate:
// a click on a card (outside its action button), and Enter or Space on the current card that
// has no action, emit activated(row).
//
//   m_list->setCardsActivate(true);
//   connect(m_list, &ui::CardList::activated, this, [this](int row) { _pick(row); });

#include <QAbstractListModel>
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

// How a card looks. The list draws the card's frame and its action button; the painter the rest.
class CardPainter {
public:
    struct Action {
        QString text;    // a text button ("TRANSFER"); empty with an icon: an icon button
        QString icon;    // core/ui/icons.h name
        QString tooltip; // also the accessible name of an icon button
        bool enabled = true;
        bool busy = false; // drawn with a ring and disabled ("TRANSFERRING...")
        bool danger = false;
    };

    virtual ~CardPainter() = default;
    // The height of the card at that width (the card's own width, margins excluded).
    virtual int height(int row, int width) const = 0;
    // Draws the card's content into rect (the card's inside, padding included).
    virtual void paint(QPainter *painter, const QRect &rect, int row) const = 0;
    // The action of the card; none when both text and icon are empty.
    virtual Action action(int row) const = 0;
    // Where the action button sits inside the card's rect.
    virtual QRect actionRect(const QRect &rect, int row) const = 0;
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
    // A card is a choice of its own: see activated().
    void setCardsActivate(bool activate);

    // The card's frame and its action button, in viewport coordinates (tests, accessibility).
    QRect cardRect(int row) const;
    QRect actionRect(int row) const;
    // Relayouts after something that changes the cards' heights (not their count).
    void relayout();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void actionTriggered(int row);
    // A card was chosen (setCardsActivate): clicked, or Enter / Space on it.
    void activated(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    friend class CardDelegate;
    void trigger(int row);
    int contentHeight() const;

    CardPainter *m_painter;
    bool m_fit = false;
    bool m_activate = false;
    int m_marginX = 0;
    int m_marginY = 4;
    int m_pressedRow = -1;
    int m_pressedCard = -1; // a card pressed outside its action (setCardsActivate)
    int m_hoverRow = -1;
};

} // namespace ui
