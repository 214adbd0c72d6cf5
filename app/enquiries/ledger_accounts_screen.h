#pragma once

// The ledger accounts: the user picks a period ("From", "To"), has the server generate every
// client account's ledger for it ("Generate"), reads the accounts one section each, and saves
// them as a PDF ("PDF", in the layout of the "PDF Layout" switch). While the report is made an
// overlay shows the progress; results and failures are told in a modal dialog with one "OK".

#include "core/ui/user_page.h"
#include "enquiries/ledger_sections.h"
#include "enquiries/services/ledger_accounts.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QWidget>
#include <memory>

class LedgerAccountsState;
class QLabel;
class QPushButton;
class QScrollArea;

namespace ui {
class CaptionedDateButton;
class CardList;
class CardModel;
class ChoiceChips;
class StatePanel;
} // namespace ui

// The period, the PDF layout switch and the "Generate" and "PDF" buttons.
class LedgerControls : public QFrame {
    Q_OBJECT
public:
    explicit LedgerControls(QWidget *parent = nullptr);
    void show(const LedgerAccountsState &state);

    ui::CaptionedDateButton *fromField() const { return m_from; }
    ui::CaptionedDateButton *toField() const { return m_to; }
    ui::ChoiceChips *layoutSwitch() const { return m_layout; }
    QPushButton *generateButton() const { return m_generate; }
    QPushButton *pdfButton() const { return m_pdf; }

signals:
    void fromClicked();
    void toClicked();
    void layoutChosen(bool horizontal);
    void generateClicked();
    void pdfClicked();

private:
    ui::CaptionedDateButton *m_from;
    ui::CaptionedDateButton *m_to;
    QWidget *m_layoutRow;
    ui::ChoiceChips *m_layout;
    QPushButton *m_generate;
    QPushButton *m_pdf;
};

// The card over the screen while a report is generated: "Generating Ledger", the progress text,
// "Please wait...".
class LedgerProgressOverlay : public QWidget {
    Q_OBJECT
public:
    explicit LedgerProgressOverlay(QWidget *parent);
    void setProgress(const QString &text);
    QString progress() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_progress;
};

class LedgerAccountsScreen : public QWidget, public UserPage {
    Q_OBJECT
public:
    LedgerAccountsScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);

    LedgerAccountsState *state() const { return m_state; }
    LedgerControls *controls() const { return m_controls; }
    ui::StatePanel *body() const { return m_body; }
    ui::CardList *sections() const { return m_list; }
    // The area that scrolls the sections sideways when the window is narrower than their lines.
    QScrollArea *sideways() const { return m_sideways; }
    // The edges of the lines' columns in the first card as it is laid out now.
    QList<int> columnEdges() const;
    LedgerProgressOverlay *overlay() const { return m_overlay; }

    QCoro::Task<void> _selectStartDate();
    QCoro::Task<void> _selectEndDate();
    // The modal message with one "OK"; completes when it is closed.
    QCoro::Task<void> _showMessage(QString title, QString text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    // Measures the lines' columns for the accounts on show in the list's font.
    void measureColumns();

    LedgerAccountsState *m_state;
    LedgerControls *m_controls;
    ui::StatePanel *m_body;
    QScrollArea *m_sideways;
    ui::CardModel *m_model;
    ui::CardList *m_list;
    LedgerSectionPainter *m_painter; // the list's
    LedgerProgressOverlay *m_overlay;
    // The accounts the list shows (the state's, shared).
    std::shared_ptr<const QList<LedgerAccount>> m_accounts;
    QList<LedgerSectionPainter::Card> m_cards; // the accounts' cards, in order
    LedgerSectionPainter::Columns m_columns;   // the widths their lines need
};
