#pragma once

// The review panes of the bank reconciliation screen and what places them: the cashbook pane
// (the period's postings as cards, with its header, totals and the selected posting), the
// comparison pane (the results by category), the summary line, the divider of the wide layout,
// and ReconciliationPanes, which shows the statement pane beside the cashbook (wide) or one pane
// at a time behind three tabs (narrow). Every pane draws from the screen's state in refresh()
// and reports the user's choices as signals; the screen calls the state.
//
//   auto *panes = new ReconciliationPanes(statementPane, cashbookPane, comparisonPane, this);
//   panes->arrange(wide);
//   panes->refresh(*state);   // after each change of the state

#include "reconciliation/services/reconciliation_records.h"

#include <QFrame>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class BusinessBankReconciliationScreenState;
class QLabel;
class QPushButton;
class QToolButton;
class ReconciliationCardList;

namespace ui {
class DropDown;
class ElidedLabel;
class StatePanel;
} // namespace ui

// The rows the cashbook pane shows: the period's postings, the cashbook side of each matched
// pair and the selected posting, oldest first. They replace what `rows` held (its memory is
// used again).
void cashbookPaneRows(const BusinessBankReconciliationScreenState &state, std::vector<ReconciliationEntry> &rows);

// A pane's frame: the header block, a thin divider, the body filling the rest.
class ReconciliationPanel : public QFrame {
    Q_OBJECT
public:
    ReconciliationPanel(const QString &name, QWidget *parent = nullptr);
    QWidget *header() const { return m_header; }
    void setBody(QWidget *body);

private:
    QWidget *m_header;
};

class CashbookPane : public ReconciliationPanel {
    Q_OBJECT
public:
    CashbookPane(const BusinessBankReconciliationScreenState *state, QWidget *parent = nullptr);

    // The narrow layout's form: always the list, without "Comparison results".
    void setForced(bool forced);
    void refresh();
    ReconciliationCardList *list() const { return m_list; }
    ui::StatePanel *body() const { return m_body; }

signals:
    void comparisonRequested();
    void reloadRequested();

private:
    void showSelected();

    const BusinessBankReconciliationScreenState *m_state;
    QLabel *m_title;
    QLabel *m_count;
    QPushButton *m_comparison;
    QPushButton *m_reload;
    QLabel *m_totals;
    ui::ElidedLabel *m_selected;
    ReconciliationCardList *m_list;
    ui::StatePanel *m_body;
    // The rows shown, shared with the list, and the next rows, made where the last ones before
    // them stood (a long list is not made in fresh memory at every change of the state).
    std::shared_ptr<std::vector<ReconciliationEntry>> m_rows;
    std::vector<ReconciliationEntry> m_next;
    std::optional<QString> m_selectedId;
    // The comparison's matched pairs by their ids (what marks a card "Matched"); none without one.
    std::optional<std::vector<std::pair<QString, QString>>> m_matched;
    quint64 m_revision = 0;          // the state's content revision the rows were made at
    bool m_selectionOnlyRow = false; // the selected posting is shown only because it is selected
    bool m_forced = false;
};

class ComparisonPane : public ReconciliationPanel {
    Q_OBJECT
public:
    ComparisonPane(const BusinessBankReconciliationScreenState *state, QWidget *parent = nullptr);

    void refresh();
    ReconciliationCardList *list() const { return m_list; }
    ui::DropDown *filter() const { return m_filter; }
    ui::StatePanel *body() const { return m_body; }

signals:
    void filterChosen(const QString &filter);
    void showCashbookRequested();

private:
    const BusinessBankReconciliationScreenState *m_state;
    ui::DropDown *m_filter;
    QPushButton *m_showCashbook;
    ReconciliationCardList *m_list;
    ui::StatePanel *m_body;
    // The comparison shown, shared with the list and copied into the same memory at each change.
    std::shared_ptr<ReconciliationResult> m_result;
    bool m_hasResult = false;
    QDate m_start;
    QDate m_end;
    std::optional<quint64> m_revision; // the state's content revision the cards were made at
};

// "Matched: 2", "Statement unmatched: 1", "Cashbook only: 3", "Suggestions: 0", wrapping.
class ReconciliationSummary : public QWidget {
    Q_OBJECT
public:
    explicit ReconciliationSummary(QWidget *parent = nullptr);
    void refresh(const BusinessBankReconciliationScreenState &state);
    QString text() const;

private:
    QLabel *m_matched;
    QLabel *m_unmatched;
    QLabel *m_cashbookOnly;
    QLabel *m_suggestions;
};

// The wide layout's divider: a drag handle; the pointer becomes the column-resize pointer.
class PaneDivider : public QWidget {
    Q_OBJECT
public:
    explicit PaneDivider(QWidget *parent = nullptr);
    QSize sizeHint() const override;

signals:
    // The mouse moved by dx since the last report, with the button held.
    void dragged(int dx);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<int> m_lastX;
};

class ReconciliationPanes : public QWidget {
    Q_OBJECT
public:
    ReconciliationPanes(QWidget *statement, CashbookPane *cashbook, ComparisonPane *comparison,
                        QWidget *parent = nullptr);

    void arrange(bool wide);
    bool isWide() const { return m_wide; }
    void refresh(const BusinessBankReconciliationScreenState &state);
    PaneDivider *divider() const { return m_divider; }
    QToolButton *tab(int index) const { return m_tabs[index]; }
    QList<QWidget *> tabStops() const;

signals:
    void tabChosen(int tab);
    void dividerDragged(int dx, int panesWidth);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QWidget *m_statement;
    CashbookPane *m_cashbook;
    ComparisonPane *m_comparison;
    PaneDivider *m_divider;
    QWidget *m_tabRow;
    QToolButton *m_tabs[3];
    bool m_wide = true;
    double m_ratio = 0.52;
    int m_tab = 0;
    bool m_showComparison = false;
};
