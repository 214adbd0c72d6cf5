#pragma once

// The balances listing on screen, shared by the balances enquiry and the trial balance: the
// filter panel (range, Edate, account type buttons, and room for a screen's own controls), the
// error card and "Loading balances..." (the kit's state panel), "Creating PDF...", room for a
// screen's summary, the accounts of the page (a table in a wide window, cards in a narrow one,
// static placeholder rows while a reload runs) and the page bar. It shows a BalancesListingState
// and calls it; what differs between the two screens comes from the state's settings.
//
//   auto *view = new BalancesListingView(state, this);
//   view->filterPanel()->addControls(bank, {ok, clear, more});   // the trial balance's own
//   view->setSummary(summaryPanels);                              // shown while a report is on show
//   connect(view, &BalancesListingView::accountOpened, this, &Screen::openEnquiry);
//   view->setNarrow(width() < 700);

#include "enquiries/balances_listing_rows.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

class BalancesListingState;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace ui {
class CaptionedDateButton;
class CardList;
class CardModel;
class ChoiceChips;
class FieldBox;
class PageBar;
class ProgressRing;
class RecordTable;
class StatePanel;
} // namespace ui

// The filter panel: a head with a spinner, the range fields, the Edate and the type buttons.
class BalancesFilterPanel : public QFrame {
    Q_OBJECT
public:
    explicit BalancesFilterPanel(const BalancesListingState &state, QWidget *parent = nullptr);

    // A screen's own controls: one beside the Edate (the Bank field) and a row of buttons after
    // the type buttons ("OK", "Clear", "More").
    void addControls(QWidget *field, QList<QWidget *> buttons);
    void setNarrow(bool narrow);
    // Shows the state's texts, date, type and flags.
    void refresh();

    QLineEdit *fromEdit() const;
    QLineEdit *toEdit() const;
    ui::CaptionedDateButton *edateButton() const { return m_edate; }
    ui::ChoiceChips *typeButtons() const { return m_types; }
    // Wide, at least this wide: the fields, the type buttons and the screen's buttons on one
    // line; narrower, the type buttons and the screen's buttons take a second line.
    int oneLineWidth() const;
    bool isOneLine() const { return m_oneLine; }

    QSize minimumSizeHint() const override;

signals:
    void fromEdited(const QString &text);
    void toEdited(const QString &text);
    void enterPressed();
    void edateClicked();
    void typeChosen(const QString &value);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    // The width the fields (or the type buttons with the screen's buttons) take in a wide form.
    int fieldsWidth() const;
    int choicesWidth() const;

    const BalancesListingState &m_state;
    bool m_narrow = false;
    bool m_oneLine = true;
    QGridLayout *m_grid;
    ui::ProgressRing *m_ring;
    ui::FieldBox *m_from;
    ui::FieldBox *m_to;
    ui::CaptionedDateButton *m_edate;
    ui::ChoiceChips *m_types;
    QWidget *m_field = nullptr;
    QWidget *m_buttons = nullptr;
};

class BalancesListingView : public QWidget {
    Q_OBJECT
public:
    explicit BalancesListingView(BalancesListingState *state, QWidget *parent = nullptr);

    // Shown under the busy boxes while a report is on show (the trial balance's panels).
    void setSummary(QWidget *summary);
    void setNarrow(bool narrow);
    bool isNarrow() const { return m_narrow; }
    // The page scrolls vertically; the view moves it back to the top on a page change.
    void setScrollArea(QScrollArea *area) { m_scroll = area; }

    BalancesFilterPanel *filterPanel() const { return m_filters; }
    ui::StatePanel *statePanel() const { return m_panel; }
    QWidget *creatingPdfBox() const { return m_creating; }
    ui::RecordTable *table() const { return m_table; }
    ui::CardList *cards() const { return m_cards; }
    QWidget *placeholderRows() const { return m_shimmer; }
    ui::PageBar *pageBar() const { return m_pageBar; }
    // The card texts of the page as shown (tests, accessibility).
    QStringList cardTexts() const;

signals:
    // A row or card was chosen: its account number.
    void accountOpened(const QString &acno);

private:
    void refresh();
    void refreshAccounts();
    void openSlot(int slot);
    QString cardText(int row) const;
    void scrollToTop();
    void scrollToLeft();

    BalancesListingState *m_state;
    bool m_narrow = false;
    BalancesFilterPanel *m_filters;
    ui::StatePanel *m_panel;
    QWidget *m_creating;
    QWidget *m_summary = nullptr;
    QWidget *m_accounts;
    ui::RecordTable *m_table;
    ui::CardModel *m_cardModel;
    ui::CardList *m_cards;
    QWidget *m_shimmer;
    QLabel *m_progress;
    ui::PageBar *m_pageBar;
    QScrollArea *m_scroll = nullptr;
    // The page shown, and the place in it of each table row.
    balances_rows::Page m_page;
    QList<int> m_tableSlots;
    bool m_shownNarrow = false;
};
