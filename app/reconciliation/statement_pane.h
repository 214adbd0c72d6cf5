#pragma once

// StatementPane: the statement side of the bank reconciliation screen (the left pane of the wide
// layout, the "Statement" tab of the narrow one). Its header names the statement and holds the
// "PDF" / "Rows (n)" switch, "Add statement row", "Attach CSV/XLSX" and "Import notes"; its body
// is the PDF reader while the PDF is shown, else the review banner over the rows of the period.
// It is framed as the screen's other panes are (ReconciliationPanel). It draws from the screen's
// state and calls the state's operations; it redraws on changed().
//
//   auto *rows = new ReconciliationCardList(...);   // the statement entries as cards
//   auto *pane = new StatementPane(state, rows, this);
//
// - The pane takes `rows` into its "Rows" page (it becomes the list's parent) and shows the
//   period's statement rows in it, the selected one marked, keeping the list's scroll place; the
//   screen connects the cards' actions. Without a list (nullptr) the page holds the banner and
//   the empty text.
// - The rows' cards are made again only when the rows or what their shapes depend on changed (the
//   comparison's matches, a PDF held, the period); a new selection marks a card, any other
//   change only redraws them. While the PDF is shown the rows behind it are left as they are and
//   brought up to date when the rows show again.
// - The PDF reader is made afresh for each new PDF (a new view key) and each time the pane
//   switches from the rows back to the PDF, so a page asked for meanwhile is shown once the new
//   viewer is ready; a reader that goes tells the state its viewer is gone.
// - What the header and the banner show is StatementPaneView, worked out from the state alone.

#include "reconciliation/reconciliation_panes.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class BusinessBankReconciliationScreenState;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class ReconciliationCardList;
class StatementPdfReader;
namespace ui {
class ActionButton;
class ElidedLabel;
class OverlayDialog;
class StatePanel;
} // namespace ui

// What the statement pane shows for a state.
struct StatementPaneView {
    QString title;           // "Bank statement PDF" with a PDF held, else "Bank statement"
    QString subtitle;        // the PDF's name, else the statement file's; empty: no subtitle
    bool pdfHeld = false;    // the "PDF" toggle and "Attach CSV/XLSX" exist
    bool pdfShown = false;   // the body is the PDF reader (the "PDF" toggle pressed)
    QString rowsToggle;      // "Rows (n)", n the statement rows of the period
    bool idle = true;        // not busy: adding, attaching and approving are offered
    bool notesShown = false; // "Import notes" exists
    int rowsToCheck = 0;     // rows of the period that need review, whatever their direction
    QString bannerText;      // "3 PDF/import row(s) need checking"; empty: no banner
    bool noRows = true;      // the period holds no statement row: the empty text shows

    static StatementPaneView of(const BusinessBankReconciliationScreenState &state);
};

// The header: the title, the file's name and the row of controls (wrapping when narrow).
class StatementPaneHeader : public QWidget {
    Q_OBJECT
public:
    explicit StatementPaneHeader(QWidget *parent = nullptr);
    void showView(const StatementPaneView &view);
    QList<QWidget *> tabStops() const;

signals:
    void pdfRequested();
    void rowsRequested();
    void addRowRequested();
    void attachRequested();
    void notesRequested();

private:
    QLabel *m_title;
    ui::ElidedLabel *m_subtitle;
    QPushButton *m_pdf;
    QPushButton *m_rows;
    QToolButton *m_add;
    ui::ActionButton *m_attach;
    QToolButton *m_notes;
};

// The banner over the rows: how many rows need checking, and "Approve checked rows".
class StatementReviewBanner : public QFrame {
    Q_OBJECT
public:
    explicit StatementReviewBanner(QWidget *parent = nullptr);
    void showView(const StatementPaneView &view);
    ui::ActionButton *approveButton() const { return m_approve; }

signals:
    void approveRequested();

private:
    QLabel *m_text;
    ui::ActionButton *m_approve;
};

class StatementPane : public ReconciliationPanel {
    Q_OBJECT
public:
    StatementPane(BusinessBankReconciliationScreenState *state, ReconciliationCardList *rows,
                  QWidget *parent = nullptr);
    ~StatementPane() override;

    static const QString kEmptyText;

    StatementPaneHeader *paneHeader() const { return m_header; }
    StatementReviewBanner *banner() const { return m_banner; }
    // The PDF reader while the PDF shows, else nullptr.
    StatementPdfReader *reader() const { return m_reader; }
    ui::StatePanel *rowsPanel() const { return m_rowsPanel; }
    // The Tab order of the pane's controls, top to bottom.
    QList<QWidget *> tabStops() const;

    // "Statement import notes": the notes with an empty line between them, and "Close".
    static ui::OverlayDialog *importNotesDialog(QWidget *anchor, const QStringList &notes);

signals:
    // The controls changed (a reader came or went): the screen may set its Tab order again.
    void controlsChanged();

private:
    void redraw();
    void showRows();
    void showReader(const StatementPaneView &view);
    void dropReader();

    // The screen may end its state before its widgets.
    QPointer<BusinessBankReconciliationScreenState> m_state;
    ReconciliationCardList *m_rows;
    // What the rows list was last given: the period's rows (shared with the list) and what their
    // cards' shapes depend on. The next rows are made where the last ones before them stood.
    struct ShownRows {
        std::shared_ptr<std::vector<ReconciliationEntry>> rows;
        std::optional<std::vector<QString>> matched; // the matched statement ids; none without a result
        bool pdfHeld = false;
        QDate start;
        QDate end;
        std::optional<QString> selectedId;
        quint64 revision = 0; // the state's content revision they were looked at
    };
    ShownRows m_shown;
    std::vector<ReconciliationEntry> m_next;
    StatementPaneHeader *m_header;
    QStackedWidget *m_body;
    QWidget *m_rowsPage;
    StatementReviewBanner *m_banner;
    ui::StatePanel *m_rowsPanel;
    StatementPdfReader *m_reader = nullptr;
    QString m_readerKey;
};
