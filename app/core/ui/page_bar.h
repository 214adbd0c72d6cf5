#pragma once

// ui::PageBar: the paging bar under a paged list: "First page", "Previous page", "Page p of n",
// "Next page", "Last page" and the row count ("120 transactions"), centred under a thin top
// border. Compact, it writes "p / n" and smaller buttons. The numbers are the ones the server
// answered; the bar only asks for a page (pageRequested) and never changes them itself.
//
//   auto *bar = new ui::PageBar(QStringLiteral(" transactions"), this);
//   connect(bar, &ui::PageBar::pageRequested, this, [this](qint64 page) { _loadReport(page); });
//   bar->setPages(report.page, report.totalPages, report.totalRows);
//   bar->setBusy(loading);                                // every button off while a page loads
//
// First and Previous are off when p < 2, Next and Last when p >= n, and all four while busy.

#include <QFrame>

class QLabel;
class QToolButton;

namespace ui {

class PageBar : public QFrame {
    Q_OBJECT
public:
    explicit PageBar(QString countSuffix = QStringLiteral(" rows"), QWidget *parent = nullptr);

    void setPages(qint64 page, qint64 pageCount, qint64 rowCount);
    void setBusy(bool busy);
    void setCompact(bool compact);
    void setCountSuffix(const QString &suffix);

    qint64 page() const { return m_page; }
    qint64 pageCount() const { return m_pages; }
    bool isCompact() const { return m_compact; }
    QString pageText() const;
    QString countText() const;

    QToolButton *firstButton() const { return m_first; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }

signals:
    void pageRequested(qint64 page);

private:
    void refresh();

    QString m_suffix;
    qint64 m_page = 0;
    qint64 m_pages = 0;
    qint64 m_rows = 0;
    bool m_busy = false;
    bool m_compact = false;
    QToolButton *m_first;
    QToolButton *m_previous;
    QToolButton *m_next;
    QToolButton *m_last;
    QLabel *m_pageLabel;
    QLabel *m_countLabel;
};

} // namespace ui
