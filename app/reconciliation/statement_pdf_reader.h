#pragma once

// StatementPdfReader: the statement's PDF beside the cashbook, with its page and zoom controls.
// A row 48 high (scrolling sideways when narrow) holds "Previous page", the counter "1 / 4",
// "Next page", "Zoom out", "Zoom in" and "Fit page width"; below it the viewer (ui::PdfPagesView,
// Qt PDF in a module loaded when the first reader is made) shows the document, loaded from a copy
// of its bytes, with the password set before loading. The reader holds no rules: the statement
// pane connects it to the screen's state.
//
//   auto *reader = new StatementPdfReader(this);
//   reader->setPosition(state->pdfCurrentPage(), state->pdfPageCount());
//   reader->open(bytes, password, viewKey);           // once the pages have been read
//   connect(reader, &StatementPdfReader::ready, state, [state](int pages) { state->viewerReady(true, pages); });
//   connect(reader, &StatementPdfReader::pageShown, state, &State::viewerPageChanged);
//   connect(reader, &StatementPdfReader::previousRequested, ...);   // the page buttons only ask
//   connect(state, &State::showPdfPage, reader, &StatementPdfReader::showPage);
//
// - While the import still reads the pages (setReadingPages(true)) only "Reading PDF pages..."
//   shows, without controls; while the viewer loads the document the same text shows under the
//   controls.
// - Zoom out, zoom in and "Fit page width" do nothing until the document is ready; the page
//   buttons always ask (the state keeps a page asked before ready for later).
// - A damaged document or a password it does not take shows a failure in the viewer's place
//   (failed(), failureText()) with the button "Show rows" (rowsRequested); nothing is thrown. So
//   does a viewer that cannot be made (its module missing or of another version): the reader
//   then shows the loading text until open(), and the failure from there, as for a damaged
//   document; the reason goes to the debug log.
// - The document is loaded on the UI thread (Qt PDF reads only the cross-reference table then);
//   the viewer draws its pages in the background.
// - Pages are counted from 1, here and in the viewer.

#include "core/ui/pdf_pages_views.h"

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QToolButton;
namespace ui {
class StatePanel;
}

// The row of page and zoom controls above the viewer.
class PdfPageBar : public QWidget {
    Q_OBJECT
public:
    explicit PdfPageBar(QWidget *parent = nullptr);

    // The counter: "page / count".
    void setPosition(int page, int count);
    QString counterText() const;
    QList<QWidget *> tabStops() const;

    static constexpr int kHeight = 48;

signals:
    void previousRequested();
    void nextRequested();
    void zoomOutRequested();
    void zoomInRequested();
    void fitWidthRequested();

private:
    QToolButton *m_previous;
    QLabel *m_counter;
    QToolButton *m_next;
    QToolButton *m_zoomOut;
    QToolButton *m_zoomIn;
    QToolButton *m_fitWidth;
};

class StatementPdfReader : public QWidget {
    Q_OBJECT
public:
    enum class Phase {
        Idle,         // nothing opened yet
        ReadingPages, // the import reads the pages: the text alone, no controls
        Loading,      // the viewer loads the document
        Ready,
        Failed,
    };

    // The viewer is made by makeView (the application's viewer module by default).
    explicit StatementPdfReader(QWidget *parent = nullptr, const ui::PdfPagesViewMaker &makeView = ui::pdfPagesViews());
    ~StatementPdfReader() override;

    static const QString kReadingText; // "Reading PDF pages..."
    // The failure shown when the viewer could not be made.
    static const QString kNoViewerText;

    // The import still reads the pages (true), or has ended (false).
    void setReadingPages(bool reading);
    // The counter's page and page count.
    void setPosition(int page, int count);
    // Loads the document (once per reader: a new document is a new reader). The password is
    // set before loading; none is an empty one.
    void open(const QByteArray &bytes, const std::optional<QString> &password, const QString &viewKey);

    Phase phase() const { return m_phase; }
    bool isReady() const { return m_phase == Phase::Ready; }
    const QString &viewKey() const { return m_viewKey; }
    QString failureText() const { return m_failure; }
    int pageCount() const;
    // The page the viewer shows, from 1 (0 before ready).
    int shownPage() const;
    // The viewer's zoom: its factor (1 is the page's own size), or whether it fits the width.
    qreal zoomFactor() const;
    bool fitsWidth() const;
    // The factor the pages are drawn at: the zoom factor, or the one that fits the width.
    qreal shownZoom() const;
    PdfPageBar *pageBar() const { return m_bar; }
    QList<QWidget *> tabStops() const;

    // The viewer shows that page (from 1, within the document); nothing before ready.
    void showPage(int page);
    // One zoom step down or up, or the counter's page at the zoom that fits its width; nothing
    // before ready.
    void zoomOut();
    void zoomIn();
    void fitWidth();

    // The zoom steps (factors of the page's own size), smallest first.
    static const QList<qreal> &zoomSteps();
    // The step after (up) or before (down) a factor, kept within the steps.
    static qreal nextZoom(qreal factor, bool up);

protected:
    void resizeEvent(QResizeEvent *event) override;

signals:
    // The document is loaded: its page count.
    void ready(int pageCount);
    // The document could not be opened (the reason is failureText()).
    void failed();
    // The viewer shows another page (from 1).
    void pageShown(int page);
    void previousRequested();
    void nextRequested();
    // The failure's "Show rows".
    void rowsRequested();

private:
    void onStatus();
    void setPhase(Phase phase);
    void zoomStep(bool up);

    Phase m_phase = Phase::Idle;
    QString m_viewKey;
    QString m_failure;
    bool m_opened = false;
    int m_page = 1;
    PdfPageBar *m_bar;
    QWidget *m_barRow;
    ui::StatePanel *m_panel;
    ui::PdfPagesView *m_view; // null when none could be made
};
