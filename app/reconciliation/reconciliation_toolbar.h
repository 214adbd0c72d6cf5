#pragma once

// The bank reconciliation screen's toolbar: its ten controls flowing left to right and wrapping
// (the cashbook, the import, the statement month, the period, load, compare, the export menu,
// the last report and the options menu), and the section that holds them: open and unlimited in
// the wide layout, the collapsible "Cashbook, import, compare and export" in the narrow one.
//
//   auto *toolbar = new ReconciliationToolbar(this);
//   connect(toolbar, &ReconciliationToolbar::compareRequested, ...);
//   toolbar->refresh(*state);              // after each change of the state
//   auto *section = new ReconciliationToolbarSection(toolbar, this);
//   section->arrange(wide, windowHeight, hasRows, shown);  // after each resize
//
// The toolbar only shows the state and reports the user's choices; the showing and enabling of
// each control is reconciliation_layout::controlState.

#include "reconciliation/reconciliation_layout.h"

#include <QDate>
#include <QWidget>

class BusinessBankReconciliationScreenState;
class QAction;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace ui {
class DropDown;
class FlowLayout;
} // namespace ui

class ReconciliationToolbar : public QWidget {
    Q_OBJECT
public:
    explicit ReconciliationToolbar(QWidget *parent = nullptr);

    void refresh(const BusinessBankReconciliationScreenState &state);
    // The control of that place (tests): the drop-downs' boxes, the buttons.
    QWidget *control(reconciliation_layout::Control control) const;
    QList<QWidget *> tabStops() const;
    // The menus' items (tests): the export menu's three, the options menu's three.
    QList<QAction *> exportItems() const;
    QList<QAction *> optionItems() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void cashbookChosen(ReconciliationCashbookSelection selection);
    void importRequested();
    void monthChosen(QDate month);
    void dateRequested(bool isStart);
    void loadRequested();
    void compareRequested();
    void exportRequested(ReconciliationReportFormat format);
    void openReportRequested();
    void signSwitched();
    void toleranceSwitched();
    void removeStatementRequested();

private:
    QWidget *labelled(const QString &label, QWidget *input);

    ui::FlowLayout *m_flow;
    ui::DropDown *m_cashbook;
    QWidget *m_cashbookBox;
    QPushButton *m_import;
    ui::DropDown *m_month;
    QWidget *m_monthBox;
    QPushButton *m_from;
    QPushButton *m_to;
    QPushButton *m_load;
    QPushButton *m_compare;
    QToolButton *m_export;
    QPushButton *m_openLast;
    QToolButton *m_options;
    QAction *m_sign;
    QAction *m_tolerance;
    QAction *m_clear;
    QList<QDate> m_months;
    QString m_automatic; // the automatic item's text shown
};

// Holds the toolbar: in the wide layout as it is; in the narrow one under a header that opens
// and closes it, scrolling within a quarter of the window's height (never over 190).
class ReconciliationToolbarSection : public QWidget {
    Q_OBJECT
public:
    ReconciliationToolbarSection(ReconciliationToolbar *toolbar, QWidget *parent = nullptr);

    // The first narrow arrangement of a shown screen (`shown`: it has its real size) decides
    // whether the section starts open (no statement rows and a window at least 700 high); after
    // that it keeps what the user chose.
    void arrange(bool wide, int windowHeight, bool hasStatementRows, bool shown);
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    QToolButton *header() const { return m_header; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyHeight();

    ReconciliationToolbar *m_toolbar;
    QToolButton *m_header;
    QScrollArea *m_scroll;
    bool m_wide = true;
    bool m_decided = false;
    bool m_open = true;
    int m_windowHeight = 0;
};
